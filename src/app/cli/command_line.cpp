#include "app/cli/command_line.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace cli {
namespace {

const QByteArray kMessageHeader = "tavoli-open/1\n";
const QByteArray kPlayTag = "play ";
const QByteArray kTorrentTag = "torrent ";

bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

bool isHex(QStringView text) {
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

bool isDigits(QStringView text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return !text.isEmpty();
}

// The argument as the refusal shows it: one line, not too long.
QString shown(const QString& argument) {
    QString text = argument.left(120);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = u'?';
    return u'"' + text + (argument.size() > 120 ? QStringLiteral("…\"") : QStringLiteral("\""));
}

// A file:// URL as a local path, or the empty text when it names no local file.
QString localPathOf(const QString& argument) {
    QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) return {};
    if (!url.host().isEmpty() && url.host().compare(u"localhost", Qt::CaseInsensitive) != 0) return {};
    url.setHost(QString());  // "file://localhost/a" is "/a", not a network path
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

struct Classified {
    std::optional<OpenRequest> request;
    QString refusal;
};

Classified classify(const QString& argument, const QString& workingDirectory, const PathProbe& probe) {
    const auto refuse = [&](const QString& why) {
        return Classified{std::nullopt, shown(argument) + QStringLiteral(": ") + why};
    };
    if (argument.isEmpty()) return refuse(QStringLiteral("an empty argument"));
    if (argument.size() > kMaxArgumentLength) return refuse(QStringLiteral("longer than any address"));
    if (hasControlCharacter(argument)) return refuse(QStringLiteral("contains control characters"));

    const bool isFileUrl = argument.startsWith(u"file:", Qt::CaseInsensitive);
    QString path;
    if (isFileUrl) {
        path = localPathOf(argument);
        if (path.isEmpty()) return refuse(QStringLiteral("not a local file"));
    } else {
        path = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument));
    }

    switch (probe(path)) {
        case PathKind::RegularFile:
            return {OpenRequest{OpenKind::TorrentFile, path}, {}};
        case PathKind::Folder:
            return refuse(QStringLiteral("a folder, not a .torrent file"));
        case PathKind::Other:
            return refuse(QStringLiteral("not a regular file"));
        case PathKind::Missing:
            break;
    }
    if (!isFileUrl && isPlayAddress(argument)) return {OpenRequest{OpenKind::PlayAddress, argument}, {}};
    if (isFileUrl || argument.endsWith(u".torrent", Qt::CaseInsensitive))
        return refuse(QStringLiteral("no such file"));
    return refuse(
        QStringLiteral("neither a .torrent file nor a play address "
                       "(magnet, ed2k, thunder, http, ftp, bt, or a BitTorrent info hash)"));
}

}  // namespace

PathKind probePath(const QString& absolutePath) {
    // stat, not open: opening a pipe would wait for a writer.
    struct stat info {};
    if (::stat(QFile::encodeName(absolutePath).constData(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

bool isPlayAddress(const QString& text) {
    static const char* const prefixes[] = {
        "http://", "ftp://", "thunder", "ed2k:", "magnet:?xt", "bt://", "xlpan:"};
    for (const char* prefix : prefixes)
        if (text.startsWith(QLatin1StringView(prefix))) return true;
    const QStringView hash = QStringView(text).left(40);
    if (text.size() < 40 || !isHex(hash)) return false;
    if (text.size() == 40) return true;
    return (text.size() == 42 || text.size() == 43) && text[40] == u'/' &&
           isDigits(QStringView(text).mid(41));
}

CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory,
                             const PathProbe& probe) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays film addresses and .torrent files through the cloud player page.\n"
                       "A program already running for this user is handed the arguments."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("ADDRESS|FILE"),
        QStringLiteral("A .torrent file (path or file:// URL), or a magnet, ed2k, thunder, http, ftp or bt "
                       "address, or a BitTorrent info hash."),
        QStringLiteral("[ADDRESS|FILE...]"));

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.outcome = CommandLine::Outcome::Refuse;
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.outcome = CommandLine::Outcome::ShowHelp;
        // Before the application object exists (a start without a display) Qt cannot name
        // the program itself.
        result.text = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                QFileInfo(arguments.value(0)).fileName());
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = CommandLine::Outcome::ShowVersion;
        result.text =
            QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return result;
    }
    for (const QString& argument : parser.positionalArguments()) {
        Classified classified = classify(argument, workingDirectory, probe);
        if (!classified.request) {
            result.outcome = CommandLine::Outcome::Refuse;
            result.requests.clear();
            result.text = classified.refusal;
            return result;
        }
        result.requests.append(*classified.request);
    }
    return result;
}

QByteArray encodeRequests(const QList<OpenRequest>& requests) {
    QByteArray message = kMessageHeader;
    for (const OpenRequest& request : requests) {
        message += request.kind == OpenKind::PlayAddress ? kPlayTag : kTorrentTag;
        message += request.text.toUtf8();
        message += '\n';
    }
    return message;
}

std::optional<QList<OpenRequest>> decodeRequests(const QByteArray& message, const PathProbe& probe) {
    if (!message.startsWith(kMessageHeader) || !message.endsWith('\n')) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QList<OpenRequest> requests;
    const QByteArray body = message.mid(kMessageHeader.size());
    if (body.isEmpty()) return requests;  // a start without arguments: only show the window
    for (const QByteArray& line : body.chopped(1).split('\n')) {
        const bool play = line.startsWith(kPlayTag);
        if (!play && !line.startsWith(kTorrentTag)) return std::nullopt;
        const QString text = utf8.decode(line.mid(play ? kPlayTag.size() : kTorrentTag.size()));
        if (utf8.hasError() || text.isEmpty() || text.size() > kMaxArgumentLength ||
            hasControlCharacter(text))
            return std::nullopt;
        if (play && !isPlayAddress(text)) return std::nullopt;
        if (!play && (!QDir::isAbsolutePath(text) || QDir::cleanPath(text) != text ||
                      probe(text) != PathKind::RegularFile))
            return std::nullopt;
        requests.append({play ? OpenKind::PlayAddress : OpenKind::TorrentFile, text});
    }
    return requests;
}

}  // namespace cli
