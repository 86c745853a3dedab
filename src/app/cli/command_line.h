#pragma once
// The command line: `tavoli [ADDRESS|FILE]...`. Each argument is a local .torrent file
// (a path or a file:// URL), imported and played as the B T button does, or a play
// address, written into 地址 and played as 播放 does. Anything else is refused before
// anything changes. The same requests travel to an instance already running, so their
// wire form and its check live here too.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cli {

enum class OpenKind { PlayAddress, TorrentFile };

struct OpenRequest {
    OpenKind kind;
    QString text;  // the address as given, or the torrent's absolute, clean path
    // A torrent whose path is no text in the locale's encoding: the path's bytes, by which the
    // file is opened (text then only shows it). Empty for every other request.
    QByteArray fileName = {};
    bool operator==(const OpenRequest&) const = default;
};

enum class PathKind { Missing, RegularFile, Folder, Other };
// What is at an absolute path; the real one is probePath, tests give a table.
using PathProbe = std::function<PathKind(const QString& absolutePath)>;
PathKind probePath(const QString& absolutePath);
PathKind probePathBytes(const QByteArray& absolutePath);

// The program's arguments as the system gave them. One that is no text in the locale's
// encoding (a file name in another one) comes as a file:// URL of its bytes, so it can still
// name its file; workingDirectory is the bytes of the folder a relative one is taken from.
QStringList argumentsOf(int argc, char* argv[], const QByteArray& workingDirectory);

struct CommandLine {
    enum class Outcome { Open, ShowHelp, ShowVersion, Refuse };
    Outcome outcome = Outcome::Open;
    QList<OpenRequest> requests;  // Open: in the order given, possibly none
    QString text;                 // the help, the version line, or why an argument was refused
};

// The address box holds at most this many characters, and so does one argument.
inline constexpr qsizetype kMaxArgumentLength = 32767;

// At most this many arguments at once: the running program's queue holds no more.
inline constexpr qsizetype kMaxRequests = 1000;

// A later start's requests travel as one message of at most this many bytes; longer
// command lines are refused.
inline constexpr qsizetype kMaxMessageSize = 16 * 1024 * 1024;

// arguments as the program was given them, the program first, without Qt's own options. Relative
// paths are taken from workingDirectory. Reads nothing but what probe says.
CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory,
                             const PathProbe& probe);

// The arguments without the options Qt's application object takes for itself (-platform,
// -style, -reverse, ...), so they can be judged before that object exists.
QStringList withoutQtOptions(const QStringList& arguments);

// Whether the play rules play this text: one of the play prefixes, or a BitTorrent info
// hash of 40 hexadecimal digits, bare or with "/" and a one- or two-digit file index.
bool isPlayAddress(const QString& text);

// The message a second start sends to the running instance, a length-framed list of values,
// and its strict reading there: a message that is malformed, or whose requests the sender could not have made
// (a relative path, a folder, an address that does not play), gives nothing.
QByteArray encodeRequests(const QList<OpenRequest>& requests);
std::optional<QList<OpenRequest>> decodeRequests(const QByteArray& message, const PathProbe& probe);

}  // namespace cli
