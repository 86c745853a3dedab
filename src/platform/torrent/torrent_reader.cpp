#include "platform/torrent/torrent_reader.h"

#include <libtorrent/error_code.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/info_hash.hpp>
#include <libtorrent/torrent_info.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>

#include "web/diagnostics_log.h"

namespace torrent {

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

// The whole of a regular file of at most kMaxTorrentFileBytes; nullopt for anything else. The
// file is opened without blocking, so a named pipe or a device given as a torrent is refused at
// once instead of waiting for a writer that never comes.
std::optional<std::string> readRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    // Judged on what was opened, not on the name, which may have changed in between.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxTorrentFileBytes) {
        bytes.emplace();
        bytes->reserve(static_cast<size_t>(info.st_size));
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                bytes.reset();
                break;
            }
            if (got == 0) break;
            // A file that grows while it is read is still held to the cap.
            if (bytes->size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxTorrentFileBytes)) {
                bytes.reset();
                break;
            }
            bytes->append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

TorrentRecord readTorrentFile(const std::string& path) {
    if (path.empty()) return {};
    const std::optional<std::string> bytes = readRegularFile(path);
    if (!bytes) {
        web::logLine(web::LogArea::torrent, path + ": not a readable regular file of at most " +
                                           std::to_string(kMaxTorrentFileBytes) + " bytes");
        return {};
    }
    TorrentRecord record = readTorrentBytes(*bytes);
    if (record.infoHash.empty()) web::logLine(web::LogArea::torrent, path + ": not loaded");
    return record;
}

TorrentRecord readTorrentBytes(std::string_view bytes) {
    try {
        // The error-code constructor reports damaged files instead of throwing; it also caps
        // the bencode nesting depth and item count, so a hostile file cannot exhaust us.
        lt::error_code error;
        const lt::torrent_info info(lt::span<const char>(bytes.data(), static_cast<long>(bytes.size())),
                                    error, lt::from_span);
        if (error) {
            web::logLine(web::LogArea::torrent, "not a torrent: " + error.message());
            return {};
        }
        TorrentRecord record = recordOf(info);
        if (record.infoHash.empty()) web::logLine(web::LogArea::torrent, "no v1 info hash (a v2-only torrent)");
        return record;
    } catch (const std::exception& fault) {
        web::logLine(web::LogArea::torrent, std::string("failed: ") + fault.what());
        // Out of memory or a library fault on a hostile file: treat it like any damaged file.
        return {};
    }
}

}  // namespace torrent
