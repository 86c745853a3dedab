// A bounded mutation run over valid torrents: damaged metadata must give either an empty
// record or a consistent one, and never a crash (this test also runs under ASan/UBSan).
#include "platform/torrent/torrent_reader.h"
#include "support/torrent_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

using torrent::readTorrentBytes;
using torrent::readTorrentFile;
using torrent::TorrentRecord;

using fixtures::TorrentKind;

namespace {

// Pieces of bencode that steer mutations into the parser's deeper paths.
const char* const kTokens[] = {"d",
                               "l",
                               "e",
                               "i",
                               "0:",
                               "4:info",
                               "5:files",
                               "6:lengthi",
                               "4:pathl",
                               "12:piece length",
                               "6:pieces",
                               "i-1e",
                               "i99999999999999999999e",
                               "4:attr1:p",
                               "12:meta versioni2e",
                               "9:file tree",
                               "1:",
                               "ee",
                               "le"};

// Applies one to four random edits per call, driven only by its seed, so the seed printed in a
// failure message replays the same mutants.
class Mutator {
public:
    explicit Mutator(unsigned seed) : m_random(seed) {}

    // Takes the bytes by value, so the seed torrents stay unchanged; pick(4) is 0 to 3, giving 1
    // to 4 rounds.
    std::string mutate(std::string bytes) {
        const int rounds = 1 + pick(4);
        for (int i = 0; i < rounds; ++i) mutateOnce(bytes);
        return bytes;
    }

private:
    // Uniform in [0, bound - 1]; for example pick(8) chooses a bit from 0 to 7. Every caller
    // passes a bound of at least 1.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    // Gives 0 for an empty string, so pick is never called with a bound of 0. Otherwise the index
    // is below size, so an insertion always lands before an existing byte.
    size_t position(const std::string& bytes) {
        return bytes.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(bytes.size())));
    }

    // The seven edits are equally likely. Edits 0 and 1 overwrite a byte and so skip an empty
    // string, while cutting, erasing and inserting at index 0 work on an empty string.
    void mutateOnce(std::string& bytes) {
        const size_t at = position(bytes);
        switch (pick(7)) {
            case 0:  // flip one bit
                if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
                break;
            case 1:  // overwrite a byte with a digit or a bencode delimiter
                // The literal has 15 characters, so pick(15) reaches each of them and never its
                // terminating NUL.
                if (!bytes.empty()) bytes[at] = "0123456789:dlie"[pick(15)];
                break;
            case 2:  // cut the tail
                bytes.resize(at);
                break;
            case 3:  // drop a run of bytes
                // erase clamps the count to what remains, so a run near the end just removes the
                // tail.
                bytes.erase(at, static_cast<size_t>(1 + pick(16)));
                break;
            case 4:  // insert a bencode token
                bytes.insert(at, kTokens[pick(static_cast<int>(std::size(kTokens)))]);
                break;
            case 5:  // duplicate a run, as a broken download might
                // The copied run starts at its own random index, which is unrelated to the
                // insertion point; substr clamps its 1 to 64 byte length at the end of the string.
                bytes.insert(at, bytes.substr(position(bytes), static_cast<size_t>(1 + pick(64))));
                break;
            default:  // a random byte anywhere
                bytes.insert(at, 1, static_cast<char>(pick(256)));
                break;
        }
    }

    std::mt19937 m_random;
};

// An unset variable gives the fallback, but text that atof cannot parse gives 0.
double envNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

TEST(TorrentFuzzTest, MutatedTorrentsNeverCrashAndStayConsistent) {
    fixtures::TempDir dir;
    const std::vector<std::string> seeds{
        fixtures::makeTorrent(dir.path() / "a", fixtures::singleFile(), TorrentKind::V1),
        fixtures::makeTorrent(dir.path() / "b", fixtures::chineseSeries(), TorrentKind::V1),
        fixtures::makeTorrent(dir.path() / "c", fixtures::unalignedFiles(), TorrentKind::Hybrid),
        fixtures::makeTorrent(dir.path() / "d", fixtures::chineseSeries(), TorrentKind::V2Only),
    };
    const auto seed = static_cast<unsigned>(envNumber("TAVOLI_FUZZ_SEED", 20240531));
    const double seconds = envNumber("TAVOLI_FUZZ_SECONDS", 3.0);
    const int maxRuns = static_cast<int>(envNumber("TAVOLI_FUZZ_RUNS", 200000));
    Mutator mutator(seed);
    const std::string onDisk = dir.file("mutant.torrent");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);

    int runs = 0, accepted = 0, failures = 0;
    // Stops at whichever comes first: the run limit, the deadline or the tenth failure, which
    // keeps a broken reader from flooding the log.
    for (; runs < maxRuns && std::chrono::steady_clock::now() < deadline && failures < 10; ++runs) {
        // Cycles through the four seeds; for example run 5 mutates seeds[1].
        const std::string mutant = mutator.mutate(seeds[static_cast<size_t>(runs) % seeds.size()]);
        TorrentRecord record;
        // Runs 0, 16, 32 and so on overwrite the same file on disk each time.
        if (runs % 16 == 0) {  // now and then through the file path, as the program reads them
            fixtures::writeFile(onDisk, mutant);
            record = readTorrentFile(onDisk);
        } else {
            record = readTorrentBytes(mutant);
        }
        // An empty hash means the mutant was rejected, and a rejected torrent must list no files.
        if (record.infoHash.empty()) {
            if (!record.fileNames.empty() || !record.padFiles.empty()) {
                ADD_FAILURE() << "run " << runs << ": files listed for an invalid torrent";
                ++failures;
            }
            continue;
        }
        ++accepted;
        // An accepted mutant must carry the real v1 hash of its own bytes, and one pad flag per
        // name.
        if (record.infoHash != fixtures::v1HashOf(mutant) ||
            record.fileNames.size() != record.padFiles.size()) {
            ADD_FAILURE() << "run " << runs << " (seed " << seed << "): inconsistent record, hash "
                          << record.infoHash << ", " << record.fileNames.size() << " names, "
                          << record.padFiles.size() << " pad flags";
            ++failures;
        }
    }
    std::printf("fuzz: %d mutants, %d still valid, seed %u\n", runs, accepted, seed);
    // Guards against a deadline or environment setting so small that the test would pass without
    // testing anything.
    EXPECT_GT(runs, 100) << "the run was too short to mean anything";
}

}  // namespace
