// The command line over any arguments (the input's zero bytes separate them): what it opens
// reaches a running program unchanged through the hand-over message.
#include <QDir>

#include "app/cli/command_line.h"
#include "fuzz/support/fuzz_check.h"

namespace {

// A file system of names, as stat sees it: no path is longer than PATH_MAX bytes.
cli::PathKind probe(const QString& path) {
    if (path.toUtf8().size() >= 4096) return cli::PathKind::Missing;
    if (path.endsWith(QStringLiteral(".torrent"))) return cli::PathKind::RegularFile;
    if (path.endsWith(QStringLiteral("dir"))) return cli::PathKind::Folder;
    if (path.endsWith(QStringLiteral("fifo"))) return cli::PathKind::Other;
    return cli::PathKind::Missing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList arguments{QStringLiteral("tavoli")};
    for (const QByteArray& part :
         QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0'))
        arguments.append(QString::fromUtf8(part));

    const cli::CommandLine line =
        cli::parseCommandLine(cli::withoutQtOptions(arguments), QStringLiteral("/home/user/下载"), probe);
    if (line.outcome != cli::CommandLine::Outcome::Open) {
        FUZZ_CHECK(line.requests.isEmpty());
        FUZZ_CHECK(!line.text.isEmpty());
        return 0;
    }
    for (const cli::OpenRequest& request : line.requests) {
        if (request.kind == cli::OpenKind::PlayAddress) {
            FUZZ_CHECK(cli::isPlayAddress(request.text));
        } else {
            FUZZ_CHECK(QDir::isAbsolutePath(request.text) && QDir::cleanPath(request.text) == request.text);
            FUZZ_CHECK(probe(request.text) == cli::PathKind::RegularFile);
        }
    }
    // A later start hands exactly these requests over.
    const auto handedOver = cli::decodeRequests(cli::encodeRequests(line.requests), probe);
    FUZZ_CHECK(handedOver.has_value());
    FUZZ_CHECK(*handedOver == line.requests);
    return 0;
}
