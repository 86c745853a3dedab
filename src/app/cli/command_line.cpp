#include "app/cli/command_line.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>

#include "app/play/play_rules.h"
#include "platform/qt_text/qt_text.h"

namespace cli {
namespace {

// The message: this header, then per request its kind, its length (4 bytes, big-endian) and
// its text in UTF-8. Lengths, not separators: a value may hold any character.
const QByteArray kMessageHeader = "tavoli-open/2\n";
constexpr char kPlayTag = 'P';
constexpr char kTorrentTag = 'T';
constexpr char kTorrentBytesTag = 'B';  // a torrent's path as bytes that are no UTF-8
constexpr qsizetype kValueHeaderSize = 5;

// C0 and C1 controls, delete, and the line and paragraph separators: each ends a line, or
// worse, for somebody who reads the text.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool hasControlCharacter(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (isControl(c)) return true;
    return false;
}

// A control character in the value a text stands for once its percent escapes are decoded:
// "%0A" in a link is a line break to whoever decodes it, "%C2%85" (UTF-8) a next-line. Bytes
// that are no UTF-8 (GBK escapes, say) stand for no control.
bool hasEscapedControlCharacter(const QString& text) {
    const QByteArray decoded = QByteArray::fromPercentEncoding(text.toUtf8());
    for (char c : decoded)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return hasControlCharacter(QString::fromUtf8(decoded));
}

// What a received value must be whatever its kind: a text the sender could have accepted.
bool isSafeValue(const QString& text) {
    return !text.isEmpty() && text.size() <= kMaxArgumentLength && !hasControlCharacter(text);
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
        if (isControl(c.unicode())) c = u'?';
    return u'"' + text + (argument.size() > 120 ? QStringLiteral("…\"") : QStringLiteral("\""));
}

// Whether the bytes are text in the locale's encoding, coming back unchanged from it.
bool isText(const QByteArray& bytes) {
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// An absolute path's bytes with "." and ".." steps and doubled slashes taken out.
QByteArray cleanPathBytes(const QByteArray& path) {
    QList<QByteArray> kept;
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || step == ".") continue;
        if (step == "..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(step);
    }
    return '/' + kept.join('/');
}

bool hasControlByte(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// A file:// URL's local path as the bytes it names, or nothing when it names no local file.
std::optional<QByteArray> localPathOf(const QString& argument) {
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    // "file://localhost/a" is "/a", not a network path
    if (!url.host().isEmpty() && url.host().compare(u"localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/')) return std::nullopt;
    return path;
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
        // The path is what the URL decodes to, and only that is judged: "%0A" or "%00" in it
        // would be a line break or the end of the name.
        const std::optional<QByteArray> bytes = localPathOf(argument);
        if (!bytes) return refuse(QStringLiteral("not a local file"));
        if (hasControlByte(*bytes) || (isText(*bytes) && hasControlCharacter(QFile::decodeName(*bytes))))
            return refuse(QStringLiteral("its path contains control characters"));
        if (!isText(*bytes)) {
            // Named in another encoding than the locale's: found and opened by its bytes.
            const QByteArray clean = cleanPathBytes(*bytes);
            switch (probePathBytes(clean)) {
                case PathKind::RegularFile:
                    return {OpenRequest{OpenKind::TorrentFile, QFile::decodeName(clean), clean}, {}};
                case PathKind::Folder:
                    return refuse(QStringLiteral("a folder, not a .torrent file"));
                case PathKind::Other:
                    return refuse(QStringLiteral("not a regular file"));
                case PathKind::Missing:
                    return refuse(QStringLiteral("no such file"));
            }
        }
        path = QDir::cleanPath(QFile::decodeName(*bytes));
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
    if (!isFileUrl && isPlayAddress(argument)) {
        if (hasEscapedControlCharacter(argument))
            return refuse(QStringLiteral("contains control characters once its escapes are decoded"));
        const std::optional<QString> playable = qt_text::playableAddress(argument);
        if (!playable)
            return refuse(
                QStringLiteral("holds characters the player page cannot take (GBK has no room for "
                               "them); only http and ftp addresses carry them, escaped"));
        if (playable->size() > kMaxArgumentLength) return refuse(QStringLiteral("longer than any address"));
        return {OpenRequest{OpenKind::PlayAddress, *playable}, {}};
    }
    if (isFileUrl || argument.endsWith(u".torrent", Qt::CaseInsensitive))
        return refuse(QStringLiteral("no such file"));
    return refuse(
        QStringLiteral("neither a .torrent file nor a play address "
                       "(magnet, ed2k, thunder, http, ftp, bt, or a BitTorrent info hash)"));
}

}  // namespace

PathKind probePath(const QString& absolutePath) {
    return probePathBytes(QFile::encodeName(absolutePath));
}

PathKind probePathBytes(const QByteArray& absolutePath) {
    // stat, not open: opening a pipe would wait for a writer.
    struct stat info {};
    if (::stat(absolutePath.constData(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

bool isPlayAddress(const QString& text) {
    for (std::string_view prefix : play::kPlayPrefixes)
        if (text.startsWith(QLatin1StringView(prefix.data(), static_cast<qsizetype>(prefix.size()))))
            return true;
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
    if (parser.positionalArguments().size() > kMaxRequests) {
        result.outcome = CommandLine::Outcome::Refuse;
        result.text = QStringLiteral("more than %1 addresses and files at once").arg(kMaxRequests);
        return result;
    }
    qsizetype messageSize = kMessageHeader.size();
    for (const QString& argument : parser.positionalArguments()) {
        Classified classified = classify(argument, workingDirectory, probe);
        if (classified.request) {
            messageSize += kValueHeaderSize + classified.request->text.toUtf8().size();
            if (messageSize > kMaxMessageSize)
                classified = {std::nullopt, QStringLiteral("the arguments are too long to hand over: "
                                                           "more than %1 MiB together")
                                                .arg(kMaxMessageSize / (1024 * 1024))};
        }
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

QStringList argumentsOf(int argc, char* argv[], const QByteArray& workingDirectory) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (i == 0 || isText(bytes)) {
            arguments << QFile::decodeName(bytes);
            continue;
        }
        const QByteArray absolute = bytes.startsWith('/') ? bytes : workingDirectory + '/' + bytes;
        arguments << QStringLiteral("file://") + QString::fromLatin1(absolute.toPercentEncoding("/"));
    }
    return arguments;
}

QStringList withoutQtOptions(const QStringList& arguments) {
    // The options QGuiApplication and QApplication take out of the command line themselves.
    static const QStringList withValue = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowicon",
                                          "icon",
                                          "qwindowtitle",
                                          "title",
                                          "session",
                                          "display",
                                          "name",
                                          "style",
                                          "stylesheet"};
    static const QStringList alone = {"reverse", "widgetcount", "testability", "nograb", "dograb"};
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--") {
            kept += arguments.mid(i);  // everything after it is an address or a file
            break;
        }
        if (!argument.startsWith(u'-')) {
            kept += argument;
            continue;
        }
        const QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const QString bare = name.left(equals).toString();
        if (alone.contains(bare) || bare == u"qmljsdebugger" || (equals > 0 && withValue.contains(bare)))
            continue;
        if (withValue.contains(bare) && i + 1 < arguments.size()) {
            ++i;  // its value
            continue;
        }
        kept += argument;
    }
    return kept;
}

QByteArray encodeRequests(const QList<OpenRequest>& requests) {
    QByteArray message = kMessageHeader;
    for (const OpenRequest& request : requests) {
        QByteArray text = request.text.toUtf8();
        QByteArray valueHeader(kValueHeaderSize, '\0');
        valueHeader[0] = request.kind == OpenKind::PlayAddress ? kPlayTag : kTorrentTag;
        if (!request.fileName.isEmpty()) {
            valueHeader[0] = kTorrentBytesTag;
            text = request.fileName;
        }
        qToBigEndian<quint32>(static_cast<quint32>(text.size()), valueHeader.data() + 1);
        message += valueHeader + text;
    }
    return message;
}

std::optional<QList<OpenRequest>> decodeRequests(const QByteArray& message, const PathProbe& probe) {
    if (!message.startsWith(kMessageHeader)) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QList<OpenRequest> requests;  // none: a start without arguments only brings the window forward
    qsizetype at = kMessageHeader.size();
    while (at < message.size()) {
        if (message.size() - at < kValueHeaderSize) return std::nullopt;
        const char tag = message[at];
        const quint32 length = qFromBigEndian<quint32>(message.constData() + at + 1);
        at += kValueHeaderSize;
        if (length > static_cast<quint32>(message.size() - at)) return std::nullopt;
        const QByteArray bytes = message.mid(at, length);
        at += length;
        if (tag == kTorrentBytesTag) {
            // What the sender could have sent: an absolute, clean path that is no text and
            // names a regular file.
            if (bytes.size() > kMaxArgumentLength || isText(bytes) || hasControlByte(bytes) ||
                !bytes.startsWith('/') || cleanPathBytes(bytes) != bytes ||
                probePathBytes(bytes) != PathKind::RegularFile)
                return std::nullopt;
            requests.append({OpenKind::TorrentFile, QFile::decodeName(bytes), bytes});
            continue;
        }
        const QString text = utf8.decode(bytes);
        if (utf8.hasError() || !isSafeValue(text)) return std::nullopt;
        if (tag == kPlayTag && isPlayAddress(text) && !hasEscapedControlCharacter(text) &&
            qt_text::playableAddress(text) == text) {
            requests.append({OpenKind::PlayAddress, text});
        } else if (tag == kTorrentTag && QDir::isAbsolutePath(text) && QDir::cleanPath(text) == text &&
                   probe(text) == PathKind::RegularFile) {
            requests.append({OpenKind::TorrentFile, text});
        } else {
            return std::nullopt;
        }
    }
    return requests;
}

}  // namespace cli
