/*
 * Builds real torrent files for the tests. makeTorrent writes patterned content under a work
 * folder, describes the same relative paths to libtorrent, and lets it hash that content into a
 * bencoded torrent. v1HashOf and hasV1Hash then inspect such bytes in two independent ways. The
 * fixture lists and deeplyNested supply shared inputs, including a malformed one.
 */
#include "support/torrent_fixtures.h"

#include <libtorrent/bdecode.hpp>
#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/error_code.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/hasher.hpp>
#include <libtorrent/torrent_info.hpp>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace fixtures {

TempDir::TempDir() {
    std::random_device seed;
    // The folder name joins two random numbers; nothing checks whether that folder already exists.
    const auto name = "tavoli-torrent-" + std::to_string(seed()) + "-" + std::to_string(seed());
    m_path = fs::temp_directory_path() / name;
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Creates missing parent folders first and throws if the write fails.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string makeTorrent(const fs::path& work, const std::vector<FixtureFile>& files, TorrentKind kind,
                        int pieceSize) {
    const fs::path content = work / "content";
    lt::file_storage storage;
    int fill = 1;
    for (const FixtureFile& file : files) {
        std::string bytes(static_cast<size_t>(file.size), '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(fill)) & 0xff);
        ++fill;
        writeFile((content / fs::u8path(file.path)).string(), bytes);
        storage.add_file(file.path, file.size);
    }
    // Hybrid passes no flag, so libtorrent's default layout applies.
    lt::create_flags_t flags{};
    if (kind == TorrentKind::V1)
        flags = lt::create_torrent::v1_only;
    else if (kind == TorrentKind::V2Only)
        flags = lt::create_torrent::v2_only;
    lt::create_torrent torrent(storage, pieceSize, flags);
    torrent.set_creator("tavoli tests");
    // Reads the files just written under content back to hash them, so every path added to storage
    // must match a file written there.
    lt::set_piece_hashes(torrent, content.string());
    std::string bytes;
    lt::bencode(std::back_inserter(bytes), torrent.generate());
    return bytes;
}

std::string v1HashOf(const std::string& torrentBytes) {
    // Hash the bencoded info dictionary ourselves rather than asking torrent_info, so the
    // reader is checked against the definition of a v1 info hash.
    lt::error_code error;
    const lt::bdecode_node root = lt::bdecode(torrentBytes, error);
    if (error || root.type() != lt::bdecode_node::dict_t) return {};
    const lt::bdecode_node info = root.dict_find_dict("info");
    if (!info) return {};
    std::ostringstream hex;
    // data_section gives the info dictionary's bytes exactly as they appear in the file, so
    // nothing is re-encoded before hashing.
    hex << lt::hasher(info.data_section()).final();
    return hex.str();
}

bool hasV1Hash(const std::string& torrentBytes) {
    lt::error_code error;
    const lt::torrent_info info(
        lt::span<const char>(torrentBytes.data(), static_cast<long>(torrentBytes.size())), error,
        lt::from_span);
    return !error && info.info_hashes().has_v1();
}

std::vector<FixtureFile> singleFile() {
    return {{"单集电影.mkv", 40000}};
}

std::vector<FixtureFile> chineseSeries() {
    return {{"天龙八部/第01集.rmvb", 20000},
            {"天龙八部/第02集.rmvb", 21000},
            {"天龙八部/第03集 大结局.rmvb", 22000},
            {"天龙八部/字幕/说明.txt", 300}};
}

std::vector<FixtureFile> unalignedFiles() {
    return {{"合集/甲.avi", 20000}, {"合集/乙.avi", 5000}, {"合集/丙.avi", 17000}};
}

std::string deeplyNested(int depth) {
    // With depth 3 the info entry becomes "lllleee"… precisely "lll" followed by "eee", and a
    // final "e" closes the outer dictionary.
    return "d8:announce9:127.0.0.14:info" + std::string(static_cast<size_t>(depth), 'l') +
           std::string(static_cast<size_t>(depth), 'e') + "e";
}

}  // namespace fixtures
