/*
 * Checks the torrent reader on fixture torrents of each kind (single-file and multi-file v1,
 * hybrid, v2-only) read both from a file and from bytes. Each test builds its torrent with the
 * fixtures, saves it in the test's temporary folder through save(), reads it back and compares the
 * hash with fixtures::v1HashOf over the same bytes and the names with the fixture's. Damaged,
 * missing, non-regular and oversized inputs must give an empty record, and none of them may leave
 * the reader blocked.
 */
#include "platform/torrent/torrent_reader.h"
#include "support/torrent_fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

using torrent::readTorrentBytes;
using torrent::readTorrentFile;
using torrent::TorrentRecord;

using fixtures::TorrentKind;

namespace {

bool isLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Indexes padFiles by the index into fileNames, so it needs both lists to be the same length;
// callers assert that first. For example, names [甲, .pad/0, 乙] with flags [false, true, false]
// give [甲, 乙].
std::vector<std::string> playable(const TorrentRecord& record) {
    std::vector<std::string> names;
    for (size_t i = 0; i < record.fileNames.size(); ++i)
        if (!record.padFiles[i]) names.push_back(record.fileNames[i]);
    return names;
}

class TorrentReaderTest : public ::testing::Test {
protected:
    // Returns the full path so the test can hand it straight to readTorrentFile; the file goes
    // away with m_dir when the fixture ends.
    std::string save(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir.file(name);
        fixtures::writeFile(path, bytes);
        return path;
    }
    fixtures::TempDir m_dir;
};

TEST_F(TorrentReaderTest, SingleFileTorrentGivesItsHashAndName) {
    const std::string bytes =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::singleFile(), TorrentKind::V1);
    const TorrentRecord record = readTorrentFile(save("单集.torrent", bytes));
    // A v1 info hash is a 20-byte SHA-1 digest, so its hex form is 40 characters.
    EXPECT_EQ(record.infoHash.size(), 40u);
    EXPECT_TRUE(isLowerHex(record.infoHash)) << record.infoHash;
    EXPECT_EQ(record.infoHash, fixtures::v1HashOf(bytes));
    EXPECT_EQ(record.fileNames, std::vector<std::string>{"单集电影.mkv"});
    EXPECT_EQ(record.padFiles, std::vector<bool>{false});
}

TEST_F(TorrentReaderTest, MultiFileTorrentKeepsTheTorrentsOrderAndChineseNames) {
    const std::string bytes =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::chineseSeries(), TorrentKind::V1);
    const TorrentRecord record = readTorrentFile(save("series.torrent", bytes));
    EXPECT_EQ(record.infoHash, fixtures::v1HashOf(bytes));
    const std::vector<std::string> expected{"天龙八部/第01集.rmvb", "天龙八部/第02集.rmvb",
                                            "天龙八部/第03集 大结局.rmvb", "天龙八部/字幕/说明.txt"};
    EXPECT_EQ(record.fileNames, expected);
    EXPECT_EQ(record.padFiles.size(), record.fileNames.size());
    // A plain v1 fixture has no padding, so no entry may be flagged.
    EXPECT_EQ(std::count(record.padFiles.begin(), record.padFiles.end(), true), 0);
}

// A hybrid torrent carries both hashes; the program must use the real v1 hash, not the
// v2 hash cut to 20 bytes, and must be able to leave the padding entries out.
TEST_F(TorrentReaderTest, HybridTorrentGivesTheV1HashAndFlagsPadFiles) {
    const std::string bytes =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::unalignedFiles(), TorrentKind::Hybrid);
    const TorrentRecord record = readTorrentFile(save("hybrid.torrent", bytes));
    // ASSERT rather than EXPECT, because the lines below index padFiles by positions in fileNames.
    ASSERT_EQ(record.infoHash, fixtures::v1HashOf(bytes));
    ASSERT_EQ(record.padFiles.size(), record.fileNames.size());
    EXPECT_GT(std::count(record.padFiles.begin(), record.padFiles.end(), true), 0)
        << "unaligned files in a hybrid torrent should be padded";
    std::vector<std::string> names = playable(record);
    // Both lists are sorted, so only the set of playable names is compared here, not their order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"合集/甲.avi", "合集/乙.avi", "合集/丙.avi"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // Pad files sit between real files, so a real file's index is its place in the full list.
    for (size_t i = 0; i < record.fileNames.size(); ++i) {
        if (record.padFiles[i]) {
            // Every flagged entry must carry ".pad" in its name.
            EXPECT_NE(record.fileNames[i].find(".pad"), std::string::npos) << record.fileNames[i];
        }
    }
}

TEST_F(TorrentReaderTest, V2OnlyTorrentHasNoPlayableHash) {
    const std::string bytes =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::chineseSeries(), TorrentKind::V2Only);
    // Without this check a fixture that still carried a v1 hash would test the fixture rather than
    // the reader.
    ASSERT_FALSE(fixtures::hasV1Hash(bytes)) << "the fixture should really be v2-only";
    const TorrentRecord record = readTorrentFile(save("v2.torrent", bytes));
    EXPECT_EQ(record.infoHash, "");
    EXPECT_TRUE(record.fileNames.empty());
}

TEST_F(TorrentReaderTest, BytesAndFileGiveTheSameRecord) {
    const std::string bytes =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::unalignedFiles(), TorrentKind::Hybrid);
    const TorrentRecord fromFile = readTorrentFile(save("same.torrent", bytes));
    // The two entry points must agree on hash, names and pad flags for the same bytes.
    const TorrentRecord fromBytes = readTorrentBytes(bytes);
    EXPECT_EQ(fromBytes.infoHash, fromFile.infoHash);
    EXPECT_EQ(fromBytes.fileNames, fromFile.fileNames);
    EXPECT_EQ(fromBytes.padFiles, fromFile.padFiles);
}

TEST_F(TorrentReaderTest, DamagedOrMissingFilesGiveAnEmptyRecord) {
    const std::string valid =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::chineseSeries(), TorrentKind::V1);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case must be refused: the 100000-level nesting must not exhaust the parser's stack, and
    // the last dictionary has an info entry with neither a length nor a files list.
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"last byte cut", valid.substr(0, valid.size() - 1)},
        {"plain text", "这不是种子，只是一段普通的文字。\nplain text\n"},
        {"empty", ""},
        {"deeply nested", fixtures::deeplyNested(100000)},
        {"dictionary without info", "d8:announce9:127.0.0.1e"},
        {"info without files", "d4:infod4:name1:a12:piece lengthi16384e6:pieces0:ee"},
    };
    for (const Case& c : cases) {
        const TorrentRecord record = readTorrentFile(save(std::string(c.name) + ".torrent", c.bytes));
        EXPECT_EQ(record.infoHash, "") << "case: " << c.name;
        EXPECT_TRUE(record.fileNames.empty()) << "case: " << c.name;
        // The same bytes go through readTorrentBytes too, since either entry point must refuse
        // them.
        EXPECT_EQ(readTorrentBytes(c.bytes).infoHash, "") << "case (bytes): " << c.name;
    }
    // An empty path, a missing file and a folder must all be refused without an exception.
    EXPECT_EQ(readTorrentFile("").infoHash, "");
    EXPECT_EQ(readTorrentFile(m_dir.file("no such file.torrent")).infoHash, "");
    EXPECT_EQ(readTorrentFile(m_dir.path().string()).infoHash, "") << "a folder is not a torrent";
}

// Things that are not regular files must be refused at once: reading a named pipe with no writer
// would block the program for good.
TEST_F(TorrentReaderTest, NonRegularOrOversizedFilesAreRefusedAtOnce) {
    const std::string valid =
        fixtures::makeTorrent(m_dir.path() / "a", fixtures::singleFile(), TorrentKind::V1);
    const std::string fifo = m_dir.file("pipe.torrent");
    // Opening a FIFO for reading blocks until some writer opens it, which is the hang this test
    // guards against.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_dir.file("x.torrent");
    std::filesystem::create_directory(folder);
    // Sparse: costs no disk, reads as zero bytes past the valid torrent at its start.
    const std::string huge = save("huge.torrent", valid);
    // Extending by one byte past the cap makes the file just too large, while its start is still a
    // valid torrent.
    ASSERT_EQ(truncate(huge.c_str(), torrent::kMaxTorrentFileBytes + 1), 0);
    const std::string atCap = save("at-cap.torrent", valid);
    ASSERT_EQ(truncate(atCap.c_str(), torrent::kMaxTorrentFileBytes), 0);

    for (const std::string& path : {fifo, folder, std::string("/dev/zero"), huge}) {
        // Reading on its own thread lets a hang show up as a 5-second timeout instead of stopping
        // the whole test.
        auto reading = std::async(std::launch::async, [path] { return readTorrentFile(path); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Give the blocked reader its writer so the test can end, then fail.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            FAIL() << path << " blocked the reader";
        }
        EXPECT_EQ(reading.get().infoHash, "") << path;
    }
    // A file right at the cap is still read (what follows the torrent is ignored).
    EXPECT_EQ(readTorrentFile(atCap).infoHash, fixtures::v1HashOf(valid));
}

}  // namespace
