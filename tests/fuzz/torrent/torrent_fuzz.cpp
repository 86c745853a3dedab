// The .torrent reader over any bytes: a record has a 40-digit hash or none, and one pad flag per file.
#include "fuzz/support/fuzz_check.h"
#include "platform/torrent/torrent_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const torrent::TorrentRecord record = torrent::readTorrentBytes(fuzz::bytesOf(data, size));
    if (record.infoHash.empty()) {
        FUZZ_CHECK(record.fileNames.empty() && record.padFiles.empty());
        return 0;
    }
    FUZZ_CHECK(record.infoHash.size() == 40);
    FUZZ_CHECK(record.infoHash.find_first_not_of("0123456789abcdef") == std::string::npos);
    FUZZ_CHECK(record.padFiles.size() == record.fileNames.size());
    for (const std::string& name : record.fileNames) FUZZ_CHECK(fuzz::isValidUtf8(name));
    return 0;
}
