#include "platform/torrent_reader.h"

#include <libtorrent/error_code.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/info_hash.hpp>
#include <libtorrent/torrent_info.hpp>

#include <exception>

namespace {

std::string toHex(const lt::sha1_hash& hash) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(hash.size() * 2);
    for (const char byte : hash) {
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 0x0f];
    }
    return text;
}

TorrentRecord recordOf(const lt::torrent_info& info) {
    TorrentRecord record;
    // A v2-only torrent has no v1 hash, and both the magnet and the "bt://" forms need one.
    // The generic info_hash() would hand back a truncated v2 hash here, so ask for v1 itself.
    if (!info.info_hashes().has_v1()) return record;
    const lt::file_storage& files = info.files();
    const int count = files.num_files();
    record.fileNames.reserve(static_cast<size_t>(count));
    record.padFiles.reserve(static_cast<size_t>(count));
    for (const lt::file_index_t index : files.file_range()) {
        record.fileNames.push_back(files.file_path(index));
        record.padFiles.push_back(files.pad_file_at(index));
    }
    record.infoHash = toHex(info.info_hashes().v1);
    return record;
}

}  // namespace

TorrentRecord ReadTorrentFile(const std::string& path) {
    if (path.empty()) return {};
    try {
        // The error-code constructor reports damaged files instead of throwing; it also caps
        // the file size and the bencode nesting depth, so a hostile file cannot exhaust us.
        lt::error_code error;
        const lt::torrent_info info(path, error);
        if (error) return {};
        return recordOf(info);
    } catch (const std::exception&) {
        // Out of memory or a library fault on a hostile file: treat it like any damaged file.
        return {};
    }
}

TorrentRecord ReadTorrentBytes(std::string_view bytes) {
    try {
        lt::error_code error;
        const lt::torrent_info info(lt::span<const char>(bytes.data(), static_cast<long>(bytes.size())),
                                    error, lt::from_span);
        if (error) return {};
        return recordOf(info);
    } catch (const std::exception&) {
        return {};
    }
}
