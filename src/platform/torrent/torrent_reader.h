#pragma once
// The BitTorrent metadata reader: the one place that knows libtorrent. The rest
// of the program sees a plain record of what it plays.
#include <string>
#include <string_view>
#include <vector>

namespace torrent {

struct TorrentRecord {
    // The v1 info hash as 40 lower-case hexadecimal digits; "" marks a file that is not a
    // valid torrent (unreadable, damaged, or v2-only, which has no v1 hash to play).
    std::string infoHash;
    // UTF-8 path of every file, in the torrent's own order (pad files included), so the
    // index of a name is the file index that "bt://" addresses use.
    std::vector<std::string> fileNames;
    // One flag per entry of fileNames: true for BEP 47 padding entries, which nobody plays
    // and which the playlist leaves out.
    std::vector<bool> padFiles;
};

// Real .torrent files are a few megabytes at most; anything larger is not one.
inline constexpr long long kMaxTorrentFileBytes = 32LL * 1024 * 1024;

// Parses the .torrent file at path (a file system path). Never throws and never blocks: a
// path that is not a regular file (a folder, a named pipe, a device), a file over
// kMaxTorrentFileBytes, or one that cannot be read or parsed gives a record with an empty
// infoHash and no files.
TorrentRecord readTorrentFile(const std::string& path);

// The same for a .torrent file already in memory.
TorrentRecord readTorrentBytes(std::string_view bytes);

}  // namespace torrent
