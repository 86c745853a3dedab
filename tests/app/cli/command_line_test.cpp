// The command line as one table: what each argument becomes, and what is refused with
// nothing opened; then the message a second start sends, read back strictly.
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdio>

#include "app/cli/command_line.h"

using cli::CommandLine;
using cli::OpenKind;
using cli::OpenRequest;
using cli::PathKind;

namespace {

// Forty hex digits in mixed case, so a row shows that a hash is accepted in either letter case.
const QString kHash = QStringLiteral("0123456789ABCDEFabcdef0123456789abcdef01");
// Several rows add "&dn=..." parameters after this magnet.
const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:") + kHash;

// The file system the table sees, working folder /home/user.
PathKind fakeProbe(const QString& path) {
    // Holds a folder named dir.torrent, a pipe reported as Other, and a file whose name holds a
    // literal "%0A", so that rows can be decided by the kind of file rather than by its name.
    static const QMap<QString, PathKind> files = {
        {"/home/user/film.torrent", PathKind::RegularFile}, {"/home/other/a.torrent", PathKind::RegularFile},
        {"/srv/影视/片.torrent", PathKind::RegularFile},    {"/srv/no-suffix", PathKind::RegularFile},
        {"/home/user/thunder", PathKind::RegularFile},      {"/home/user/Films", PathKind::Folder},
        {"/d/ok.torrent", PathKind::RegularFile},           {"/d/a%0Ab.torrent", PathKind::RegularFile},
        {"/home/user/dir.torrent", PathKind::Folder},       {"/tmp/pipe.torrent", PathKind::Other},
    };
    // The lookup is by exact string, so the parser must hand over absolute, cleaned paths:
    // "../other/./a.torrent" only hits once it has become "/home/other/a.torrent".
    return files.value(path, PathKind::Missing);
}

// "P:" + address or "T:" + path per request, so rows read as text.
QStringList described(const QList<OpenRequest>& requests) {
    QStringList out;
    // Both kinds show r.text, the address or the absolute path.
    for (const OpenRequest& r : requests) out << (r.kind == OpenKind::PlayAddress ? "P:" : "T:") + r.text;
    return out;
}

}  // namespace

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name
// without that suffix.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // The version row expects "tavoli 2.8.1\n", which is built from these two values.
    void initTestCase() {
        QCoreApplication::setApplicationName("tavoli");
        QCoreApplication::setApplicationVersion("2.8.1");
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("opened");  // empty for a refusal
        QTest::addColumn<QString>("refusal");     // a part of the message, empty when nothing is refused

        // The hash followed by a one-digit and a two-digit decimal index; row "hash with a letter
        // index" shows that a letter after "/" is refused.
        const QString hex42 = kHash + "/7", hex43 = kHash + "/12";
        // No arguments gives Open with an empty request list, not a refusal.
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "";
        QTest::newRow("magnet") << QStringList{kMagnet} << QStringList{"P:" + kMagnet} << "";
        QTest::newRow("long magnet") << QStringList{kMagnet + "&dn=x"}
                                     << QStringList{"P:" + kMagnet + "&dn=x"} << "";
        // Each of these six prefixes opens as a play address, with its text kept as typed.
        QTest::newRow("every prefix") << QStringList{"ed2k://|file|a.rmvb|1|X|/",
                                                     "thunder://QUFodHRw",
                                                     "http://h/a.mp4",
                                                     "ftp://h/a.avi",
                                                     "bt://" + kHash + "/3",
                                                     "xlpan://x"}
                                      << QStringList{"P:ed2k://|file|a.rmvb|1|X|/",
                                                     "P:thunder://QUFodHRw",
                                                     "P:http://h/a.mp4",
                                                     "P:ftp://h/a.avi",
                                                     "P:bt://" + kHash + "/3",
                                                     "P:xlpan://x"}
                                      << "";
        QTest::newRow("bare hashes") << QStringList{kHash, hex42, hex43}
                                     << QStringList{"P:" + kHash, "P:" + hex42, "P:" + hex43} << "";
        // A relative name is resolved against the working folder passed to parseCommandLine.
        QTest::newRow("torrent in the working folder")
            << QStringList{"film.torrent"} << QStringList{"T:/home/user/film.torrent"} << "";
        QTest::newRow("relative with ..")
            << QStringList{"../other/./a.torrent"} << QStringList{"T:/home/other/a.torrent"} << "";
        // The escapes in a file URL are decoded into the path, and the result must match the
        // probe's entry exactly.
        QTest::newRow("file url, escaped Chinese")
            << QStringList{"file:///srv/%E5%BD%B1%E8%A7%86/%E7%89%87.torrent"}
            << QStringList{"T:/srv/影视/片.torrent"} << "";
        // A "localhost" host counts as local; any other host is refused, as the "remote file url"
        // row shows.
        QTest::newRow("file url, localhost") << QStringList{"file://localhost/home/user/film.torrent"}
                                             << QStringList{"T:/home/user/film.torrent"} << "";
        // An existing regular file opens whatever its suffix; judging its contents is left to the
        // import.
        QTest::newRow("any file, the import judges it")
            << QStringList{"/srv/no-suffix"} << QStringList{"T:/srv/no-suffix"} << "";
        // The working folder holds a regular file called "thunder", so the argument opens as that
        // file.
        QTest::newRow("a file wins over a prefix")
            << QStringList{"thunder"} << QStringList{"T:/home/user/thunder"} << "";
        // Requests keep the order of the command line, whatever their kind.
        QTest::newRow("order kept") << QStringList{"film.torrent", kMagnet}
                                    << QStringList{"T:/home/user/film.torrent", "P:" + kMagnet} << "";

        // A ".torrent" suffix does not excuse a file that is missing.
        QTest::newRow("missing torrent") << QStringList{"gone.torrent"} << QStringList{} << "no such file";
        QTest::newRow("missing file url") << QStringList{"file:///gone"} << QStringList{} << "no such file";
        QTest::newRow("remote file url")
            << QStringList{"file://otherhost/home/user/film.torrent"} << QStringList{} << "not a local file";
        // "file:" followed by a relative path, with no "//", is refused as not local.
        QTest::newRow("relative file url")
            << QStringList{"file:film.torrent"} << QStringList{} << "not a local file";
        QTest::newRow("folder") << QStringList{"Films"} << QStringList{} << "a folder";
        // The probe's answer wins over the suffix: a folder is refused even when its name ends in
        // .torrent.
        QTest::newRow("folder named .torrent") << QStringList{"dir.torrent"} << QStringList{} << "a folder";
        QTest::newRow("pipe") << QStringList{"/tmp/pipe.torrent"} << QStringList{} << "not a regular file";
        // https is not among the play prefixes; the next row shows that scheme matching is
        // case-sensitive too.
        QTest::newRow("https does not play") << QStringList{"https://h/a.mp4"} << QStringList{}
                                             << "neither a .torrent file nor a play address";
        QTest::newRow("upper-case scheme") << QStringList{"HTTP://h/a.mp4"} << QStringList{} << "neither";
        // Arguments are not trimmed, so one leading space makes the magnet unknown.
        QTest::newRow("leading space") << QStringList{" " + kMagnet} << QStringList{} << "neither";
        // Forty characters alone do not make a hash; every one must be a hex digit.
        QTest::newRow("40 letters that are no hash")
            << QStringList{QString(40, 'z')} << QStringList{} << "neither";
        QTest::newRow("hash with a letter index") << QStringList{kHash + "/x"} << QStringList{} << "neither";
        QTest::newRow("empty") << QStringList{""} << QStringList{} << "an empty argument";
        // Raw control characters are refused, a trailing newline and an ESC alike.
        QTest::newRow("newline") << QStringList{kMagnet + "\n"} << QStringList{} << "control characters";
        QTest::newRow("escape sequence")
            << QStringList{"http://h/\x1b[2J"} << QStringList{} << "control characters";
        // 40,009 characters; the row checks only that the refusal mentions a length limit.
        QTest::newRow("huge") << QStringList{"http://h/" + QString(40000, 'a')} << QStringList{}
                              << "longer than";
        // A file URL is judged by the path it decodes to, an address by its decoded text: a
        // line break or a zero byte there could end a name or start another request.
        QTest::newRow("file url smuggling a line break")
            << QStringList{"file:///d/ok.torrent%0Aplay%20" + kMagnet} << QStringList{}
            << "control characters";
        // A file URL whose escapes decode to a zero byte is refused.
        QTest::newRow("file url cut by a zero byte")
            << QStringList{"file:///d/ok.torrent%00.txt"} << QStringList{} << "control characters";
        QTest::newRow("file url with an escaped escape")
            << QStringList{"file:///d/ok.torrent%1B%5B2J"} << QStringList{} << "control characters";
        QTest::newRow("address with an escaped line break")
            << QStringList{"http://h/a.mp4%0D%0Aplay%20" + kMagnet} << QStringList{} << "control characters";
        QTest::newRow("magnet with an escaped zero byte")
            << QStringList{kMagnet + "&dn=a%00b"} << QStringList{} << "control characters";
        // C1 controls and the line and paragraph separators are controls too, raw or escaped
        // in UTF-8; bytes that are no UTF-8 (a GBK escape) stand for no control.
        QTest::newRow("raw next-line (C1)") << QStringList{"http://h/a" + QString(QChar(0x85)) + "b.mp4"}
                                            << QStringList{} << "control characters";
        QTest::newRow("raw line separator") << QStringList{kMagnet + "&dn=a" + QString(QChar(0x2028))}
                                            << QStringList{} << "control characters";
        QTest::newRow("raw paragraph separator")
            << QStringList{"ed2k://|file|a" + QString(QChar(0x2029)) + ".rmvb|1|X|/"} << QStringList{}
            << "control characters";
        QTest::newRow("escaped next-line")
            << QStringList{"http://h/a%C2%85b.mp4"} << QStringList{} << "control characters";
        QTest::newRow("escaped C1, lower-case hex")
            << QStringList{kMagnet + "&dn=%c2%9b"} << QStringList{} << "control characters";
        QTest::newRow("escaped line separator")
            << QStringList{"http://h/a%E2%80%A8b.mp4"} << QStringList{} << "control characters";
        QTest::newRow("file url with an escaped paragraph separator")
            << QStringList{"file:///d/ok.torrent%E2%80%A9"} << QStringList{} << "control characters";
        // These escaped bytes do not form UTF-8, so the %85 among them is not read as the
        // next-line control and the address passes unchanged.
        QTest::newRow("a GBK escape is no control")
            << QStringList{"http://h/%C4%E3%85.mp4"} << QStringList{"P:http://h/%C4%E3%85.mp4"} << "";
        // Text GBK cannot hold: escaped as UTF-8 in http and ftp addresses, as browsers send it;
        // refused in other kinds, which have no escaped form of it.
        QTest::newRow("Korean in an http address")
            << QStringList{"http://a/한국.mp4"} << QStringList{"P:http://a/%ED%95%9C%EA%B5%AD.mp4"} << "";
        QTest::newRow("emoji and a right-to-left mark in an ftp address")
            << QStringList{"ftp://a/😀\u200F.avi"} << QStringList{"P:ftp://a/%F0%9F%98%80%E2%80%8F.avi"} << "";
        // Text that GBK can hold is kept raw and not escaped.
        QTest::newRow("Chinese GBK holds stays as it is")
            << QStringList{"http://a/影视天龙.mp4"} << QStringList{"P:http://a/影视天龙.mp4"} << "";
        // An ed2k name has no escaped form, so text GBK cannot hold is refused with a message
        // naming GBK.
        QTest::newRow("emoji in an ed2k name")
            << QStringList{"ed2k://|file|😀.rmvb|1|X|/"} << QStringList{} << "GBK";
        QTest::newRow("right-to-left mark in a magnet name")
            << QStringList{kMagnet + "&dn=a\u200Fb"} << QStringList{} << "GBK";
        QTest::newRow("Korean in a thunder link") << QStringList{"thunder://한"} << QStringList{} << "GBK";
        // Each of the 100 Korean characters becomes nine characters of escapes, so 32,109
        // characters grow to 32,909 and are refused, while longCommandLines accepts a
        // 32,009-character address.
        QTest::newRow("escaping past the longest address")
            << QStringList{"http://h/" + QString(32000, 'a') + QString(100, QChar(0xD55C))} << QStringList{}
            << "longer than";
        // A plain path is not a URL: its "%0A" stays literal and matches the probe's entry as
        // written.
        QTest::newRow("a percent sign in a file name is a percent sign")
            << QStringList{"/d/a%0Ab.torrent"} << QStringList{"T:/d/a%0Ab.torrent"} << "";
        // An address that is already escaped passes as given; escaped UTF-8 Chinese holds no
        // control.
        QTest::newRow("escaped Chinese in an address")
            << QStringList{"ed2k://|file|%E5%BD%B1.rmvb|1|X|/"}
            << QStringList{"P:ed2k://|file|%E5%BD%B1.rmvb|1|X|/"} << "";
        // withoutQtOptions strips Qt's own options, including the value "xcb" that belongs to
        // -platform, before parsing starts.
        QTest::newRow("Qt's own options are Qt's")
            << QStringList{"-platform", "xcb", "--style=fusion", "-reverse", kMagnet}
            << QStringList{"P:" + kMagnet} << "";
        // One unknown argument refuses the whole line, and the message quotes it.
        QTest::newRow("one bad refuses all")
            << QStringList{kMagnet, "nonsense"} << QStringList{} << "\"nonsense\"";
        // An unknown dash option refuses the line even though a valid magnet follows it.
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate", kMagnet} << QStringList{} << "frobnicate";
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, opened);
        QFETCH(QString, refusal);
        // The program name is put in front because both calls expect an argv-style list that
        // starts with it.
        const CommandLine parsed = cli::parseCommandLine(
            cli::withoutQtOptions(QStringList{"tavoli"} + arguments), "/home/user", fakeProbe);
        if (refusal.isEmpty()) {
            QCOMPARE(parsed.outcome, CommandLine::Outcome::Open);
            QCOMPARE(described(parsed.requests), opened);
        } else {
            // A refusal carries no requests at all, not even the arguments that would have opened.
            QCOMPARE(parsed.outcome, CommandLine::Outcome::Refuse);
            QVERIFY(parsed.requests.isEmpty());
            QVERIFY2(parsed.text.contains(refusal), qPrintable(parsed.text));
            // This holds even for rows whose argument held a newline or ESC, so the message must
            // not echo such characters raw; it also stays under 400 characters after the
            // 40,009-character argument.
            QVERIFY2(!parsed.text.contains('\n') && !parsed.text.contains('\x1b'), "one printable line");
            QVERIFY(parsed.text.size() < 400);
        }
    }

    void helpAndVersion() {
        // Help wins over the magnet that follows it, and nothing is opened.
        for (const char* option : {"--help", "-h", "--help-all"}) {
            const CommandLine parsed = cli::parseCommandLine({"tavoli", option, kMagnet}, "/", fakeProbe);
            QCOMPARE(parsed.outcome, CommandLine::Outcome::ShowHelp);
            QVERIFY(parsed.text.contains("ADDRESS|FILE"));
            QVERIFY(parsed.text.startsWith("Usage: "));
            // The usage text has the program's own name in it, not a placeholder.
            QVERIFY(!parsed.text.contains("<executable_name>"));
            QVERIFY(parsed.requests.isEmpty());
        }
        for (const char* option : {"--version", "-v"}) {
            const CommandLine parsed = cli::parseCommandLine({"tavoli", option}, "/", fakeProbe);
            QCOMPARE(parsed.outcome, CommandLine::Outcome::ShowVersion);
            // The version text is the application name and version set in initTestCase, ending in
            // a newline.
            QCOMPARE(parsed.text, QString("tavoli 2.8.1\n"));
        }
    }

    // Any command line either travels whole or is refused, however long it is.
    void longCommandLines() {
        // 32,009 characters, short enough to be accepted on its own.
        const QString longAddress = "http://h/" + QString(32000, 'a');
        const QStringList many(40, longAddress);  // 1.28 MB
        CommandLine parsed = cli::parseCommandLine(QStringList{"tavoli"} + many, "/", fakeProbe);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Open);
        QCOMPARE(parsed.requests.size(), 40);
        // The encoded message exceeds 1 MiB, so a command line of that size must still travel
        // whole.
        QVERIFY(cli::encodeRequests(parsed.requests).size() > 1024 * 1024);
        // decodeRequests probes every path again, using the probe passed to it.
        QCOMPARE(cli::decodeRequests(cli::encodeRequests(parsed.requests), fakeProbe), parsed.requests);

        // One copy more than fits, so the total exceeds kMaxMessageSize: (max / length + 1) ×
        // length > max.
        const QStringList tooLong(cli::kMaxMessageSize / longAddress.size() + 1, longAddress);
        parsed = cli::parseCommandLine(QStringList{"tavoli"} + tooLong, "/", fakeProbe);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Refuse);
        QVERIFY2(parsed.text.contains("too long to hand over"), qPrintable(parsed.text));

        // As many as the running program's queue holds, and not one more.
        const QStringList most(cli::kMaxRequests, kMagnet);
        parsed = cli::parseCommandLine(QStringList{"tavoli"} + most, "/", fakeProbe);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Open);
        QCOMPARE(parsed.requests.size(), cli::kMaxRequests);
        // One request over kMaxRequests is refused whole; the message names 1000 as the limit.
        parsed = cli::parseCommandLine(QStringList{"tavoli"} + most + QStringList{kMagnet}, "/", fakeProbe);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Refuse);
        QVERIFY(parsed.requests.isEmpty());
        QVERIFY2(parsed.text.contains("more than 1000"), qPrintable(parsed.text));
    }

    // Chinese paths, a literal "%0A" in a file name and raw Chinese in an ed2k name all survive
    // the round trip.
    void messageRoundTrip() {
        const QList<OpenRequest> requests = {{OpenKind::TorrentFile, "/srv/影视/片.torrent"},
                                             {OpenKind::PlayAddress, kMagnet},
                                             {OpenKind::TorrentFile, "/d/a%0Ab.torrent"},
                                             {OpenKind::PlayAddress, "ed2k://|file|影.rmvb|1|X|/"}};
        QCOMPARE(cli::decodeRequests(cli::encodeRequests(requests), fakeProbe), requests);
        // An empty list must decode to an empty list, which is not the same as the empty optional
        // that means failure.
        QCOMPARE(cli::decodeRequests(cli::encodeRequests({}), fakeProbe), QList<OpenRequest>{});
    }

    void malformedMessages_data() {
        QTest::addColumn<QByteArray>("message");
        // Version 2 format: the header line, then records of one kind byte, a four-byte big-endian
        // length and that many bytes.
        const QByteArray header = "tavoli-open/2\n";
        const auto value = [](char kind, const QByteArray& text) {
            QByteArray length(4, '\0');
            qToBigEndian<quint32>(static_cast<quint32>(text.size()), length.data());
            return kind + length + text;
        };
        const QByteArray magnet = kMagnet.toUtf8();
        QTest::newRow("empty") << QByteArray();
        // The older line-based form is refused outright.
        QTest::newRow("older header") << QByteArray("tavoli-open/1\nplay " + magnet + "\n");
        // The last byte is cut off, so the length claims more bytes than are present.
        QTest::newRow("cut short") << header + value('P', magnet).chopped(1);
        // A trailing kind byte followed by only two of its four length bytes.
        QTest::newRow("half a length") << header + value('P', magnet) + "P\0\0";
        // A length far past the end of the message.
        QTest::newRow("length past the end") << header + "P\x7F\xFF\xFF\xFF" + magnet;
        QTest::newRow("unknown kind") << header + value('R', "/bin/sh");
        QTest::newRow("empty value") << header + value('P', "");
        // The decoder repeats the command line's checks: play prefixes, absolute clean paths, and
        // the probe's verdict.
        QTest::newRow("address that does not play") << header + value('P', "https://h/a");
        QTest::newRow("relative path") << header + value('T', "film.torrent");
        // An absolute path containing ".." is refused rather than cleaned, since the parser only
        // sends cleaned paths.
        QTest::newRow("unclean path") << header + value('T', "/home/user/../user/film.torrent");
        QTest::newRow("folder") << header + value('T', "/home/user/Films");
        QTest::newRow("pipe") << header + value('T', "/tmp/pipe.torrent");
        QTest::newRow("missing file") << header + value('T', "/home/user/gone.torrent");
        QTest::newRow("control character") << header + value('P', magnet + "\r");
        QTest::newRow("line break in a path") << header + value('T', "/d/ok.torrent\nplay");
        // The explicit size of 15 keeps the zero byte and the "x" after it, which a plain C-string
        // constructor would drop.
        QTest::newRow("zero byte in a path") << header + value('T', QByteArray("/d/ok.torrent\0x", 15));
        QTest::newRow("escaped line break in an address") << header + value('P', magnet + "%0A");
        QTest::newRow("escaped next-line in an address") << header + value('P', "http://h/%C2%85");
        QTest::newRow("line separator in an address") << header + value('P', "http://h/\xE2\x80\xA8");
        QTest::newRow("next-line in a path") << header + value('T', "/d/ok.torrent\xC2\x85");
        // The sender escapes such text in an http address and refuses it elsewhere.
        QTest::newRow("unescaped Korean in an http address") << header + value('P', "http://a/\xED\x95\x9C");
        QTest::newRow("emoji in an ed2k name") << header + value('P', "ed2k://|file|\xF0\x9F\x98\x80|1|X|/");
        QTest::newRow("bad UTF-8") << header + value('P', "http://h/\xC3\x28");
        // One bad record fails the whole message; the good record before it is not kept.
        QTest::newRow("one bad value spoils all") << header + value('P', magnet) + value('P', "nonsense");
        // About 40,000 bytes, past the address length limit that the command line also enforces.
        QTest::newRow("too long an address") << header + value('P', "http://" + QByteArray(40000, 'a'));
    }
    void malformedMessages() {
        QFETCH(QByteArray, message);
        // Every row must fail as an empty optional, never as a shorter list.
        QVERIFY(!cli::decodeRequests(message, fakeProbe).has_value());
    }

    // A .torrent named in another encoding than the locale's (UTF-8 here): found and opened by
    // its bytes, from the command line and through the hand-over.
    void aFileNameThatIsNoTextIsOpenedByItsBytes() {
        // The folder and the file made below are removed when `dir` goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        // The name holds bytes that are not UTF-8, so it cannot be represented as text in this
        // locale.
        const QByteArray name = folder + "/x\xff\xb0.torrent";
        {
            // The file is made under a plain name, because QFile takes a QString, which cannot
            // carry those bytes.
            QFile file(QFile::decodeName(folder) + "/placeholder");
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // ::rename works on raw bytes, so it gives the file its name that is no text.
        QVERIFY(::rename(QFile::encodeName(dir.path() + "/placeholder").constData(), name.constData()) == 0);

        // A relative form, the absolute form, and a missing name that also holds a byte that is
        // not UTF-8.
        QByteArray relative = "x\xff\xb0.torrent", absolute = name, missing = folder + "/y\xff.torrent";
        // Raw argv pointers, as main receives them; argumentsOf keeps their bytes.
        char* argv[] = {const_cast<char*>("tavoli"), relative.data(), absolute.data()};
        // The real probePath is used here, so the file system decides what exists.
        CommandLine parsed = cli::parseCommandLine(cli::argumentsOf(3, argv, folder),
                                                   QFile::decodeName(folder), cli::probePath);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Open);
        QCOMPARE(parsed.requests.size(), 2);
        for (const OpenRequest& request : parsed.requests) {
            QCOMPARE(request.kind, OpenKind::TorrentFile);
            // Both forms resolve to the same bytes, compared through fileName rather than through
            // text.
            QCOMPARE(request.fileName, name);
        }
        QCOMPARE(cli::decodeRequests(cli::encodeRequests(parsed.requests), cli::probePath), parsed.requests);

        char* missingArgv[] = {const_cast<char*>("tavoli"), missing.data()};
        // A missing name made of such bytes is still refused as "no such file".
        parsed = cli::parseCommandLine(cli::argumentsOf(2, missingArgv, folder), "/", cli::probePath);
        QCOMPARE(parsed.outcome, CommandLine::Outcome::Refuse);
        QVERIFY2(parsed.text.contains("no such file"), qPrintable(parsed.text));

        // What a sender could not have sent is refused whole.
        const auto message = [](const QByteArray& path) {
            QByteArray length(4, '\0');
            qToBigEndian<quint32>(static_cast<quint32>(path.size()), length.data());
            return "tavoli-open/2\nB" + length + path;
        };
        QVERIFY(cli::decodeRequests(message(name), cli::probePath).has_value());
        // A relative name, "/./", a doubled slash, a missing file and a trailing newline are
        // refused, and so is the test executable, although it is an existing regular file.
        for (const QByteArray& bad : {QByteArray("x\xff\xb0.torrent"), folder + "/./x\xff\xb0.torrent",
                                      folder + "//x\xff\xb0.torrent", missing, name + "\n",
                                      QFile::encodeName(QCoreApplication::applicationFilePath())})
            QVERIFY2(!cli::decodeRequests(message(bad), cli::probePath).has_value(), bad.constData());
    }

    // Runs the real probe against paths every run has: the test binary, its folder, /dev/null and
    // a name that does not exist.
    void realProbe() {
        QCOMPARE(cli::probePath(QCoreApplication::applicationFilePath()), PathKind::RegularFile);
        QCOMPARE(cli::probePath(QCoreApplication::applicationDirPath()), PathKind::Folder);
        QCOMPARE(cli::probePath("/dev/null"), PathKind::Other);
        QCOMPARE(cli::probePath(QCoreApplication::applicationDirPath() + "/gone"), PathKind::Missing);
    }
};

// Supplies main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
