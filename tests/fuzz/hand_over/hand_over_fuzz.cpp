// The running program's reading of a later start's message, over any bytes: what it takes it can
// write back byte for byte, and each request is one the sender could have made.
#include "app/cli/command_line.h"
#include "fuzz/support/fuzz_check.h"

namespace {

// A file system of names, as stat sees it: no path is longer than PATH_MAX bytes.
cli::PathKind probe(const QString& path) {
    if (path.toUtf8().size() >= 4096) return cli::PathKind::Missing;
    if (path.endsWith(QStringLiteral(".torrent"))) return cli::PathKind::RegularFile;
    if (path.endsWith(QStringLiteral("dir"))) return cli::PathKind::Folder;
    return cli::PathKind::Missing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto requests = cli::decodeRequests(message, probe);
    if (!requests) return 0;
    FUZZ_CHECK(cli::encodeRequests(*requests) == message);
    for (const cli::OpenRequest& request : *requests) {
        FUZZ_CHECK(!request.text.isEmpty() && request.text.size() <= cli::kMaxArgumentLength);
        if (request.kind == cli::OpenKind::PlayAddress)
            FUZZ_CHECK(cli::isPlayAddress(request.text));
        else
            FUZZ_CHECK(probe(request.text) == cli::PathKind::RegularFile);
    }
    return 0;
}
