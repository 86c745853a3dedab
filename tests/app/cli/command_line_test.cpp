// The command line as one table: what each argument becomes, and what is refused with
// nothing opened; then the message a second start sends, read back strictly.
#include <QCoreApplication>
#include <QMap>
#include <QTest>

#include "app/cli/command_line.h"

using cli::CommandLine;
using cli::OpenKind;
using cli::OpenRequest;
using cli::PathKind;

namespace {

const QString kHash = QStringLiteral("0123456789ABCDEFabcdef0123456789abcdef01");
const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:") + kHash;

// The file system the table sees, working folder /home/user.
PathKind fakeProbe(const QString& path) {
    static const QMap<QString, PathKind> files = {
        {"/home/user/film.torrent", PathKind::RegularFile}, {"/home/other/a.torrent", PathKind::RegularFile},
        {"/srv/影视/片.torrent", PathKind::RegularFile},    {"/srv/no-suffix", PathKind::RegularFile},
        {"/home/user/thunder", PathKind::RegularFile},      {"/home/user/Films", PathKind::Folder},
        {"/home/user/dir.torrent", PathKind::Folder},       {"/tmp/pipe.torrent", PathKind::Other},
    };
    return files.value(path, PathKind::Missing);
}

// "P:" + address or "T:" + path per request, so rows read as text.
QStringList described(const QList<OpenRequest>& requests) {
    QStringList out;
    for (const OpenRequest& r : requests) out << (r.kind == OpenKind::PlayAddress ? "P:" : "T:") + r.text;
    return out;
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("tavoli");
        QCoreApplication::setApplicationVersion("2.8.1");
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("opened");  // empty for a refusal
        QTest::addColumn<QString>("refusal");     // a part of the message, empty when nothing is refused

        const QString hex42 = kHash + "/7", hex43 = kHash + "/12";
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "";
        QTest::newRow("magnet") << QStringList{kMagnet} << QStringList{"P:" + kMagnet} << "";
        QTest::newRow("long magnet") << QStringList{kMagnet + "&dn=x"}
                                     << QStringList{"P:" + kMagnet + "&dn=x"} << "";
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
        QTest::newRow("torrent in the working folder")
            << QStringList{"film.torrent"} << QStringList{"T:/home/user/film.torrent"} << "";
        QTest::newRow("relative with ..")
            << QStringList{"../other/./a.torrent"} << QStringList{"T:/home/other/a.torrent"} << "";
        QTest::newRow("file url, escaped Chinese")
            << QStringList{"file:///srv/%E5%BD%B1%E8%A7%86/%E7%89%87.torrent"}
            << QStringList{"T:/srv/影视/片.torrent"} << "";
        QTest::newRow("file url, localhost") << QStringList{"file://localhost/home/user/film.torrent"}
                                             << QStringList{"T:/home/user/film.torrent"} << "";
        QTest::newRow("any file, the import judges it")
            << QStringList{"/srv/no-suffix"} << QStringList{"T:/srv/no-suffix"} << "";
        QTest::newRow("a file wins over a prefix")
            << QStringList{"thunder"} << QStringList{"T:/home/user/thunder"} << "";
        QTest::newRow("order kept") << QStringList{"film.torrent", kMagnet}
                                    << QStringList{"T:/home/user/film.torrent", "P:" + kMagnet} << "";

        QTest::newRow("missing torrent") << QStringList{"gone.torrent"} << QStringList{} << "no such file";
        QTest::newRow("missing file url") << QStringList{"file:///gone"} << QStringList{} << "no such file";
        QTest::newRow("remote file url")
            << QStringList{"file://otherhost/home/user/film.torrent"} << QStringList{} << "not a local file";
        QTest::newRow("relative file url")
            << QStringList{"file:film.torrent"} << QStringList{} << "not a local file";
        QTest::newRow("folder") << QStringList{"Films"} << QStringList{} << "a folder";
        QTest::newRow("folder named .torrent") << QStringList{"dir.torrent"} << QStringList{} << "a folder";
        QTest::newRow("pipe") << QStringList{"/tmp/pipe.torrent"} << QStringList{} << "not a regular file";
        QTest::newRow("https does not play") << QStringList{"https://h/a.mp4"} << QStringList{}
                                             << "neither a .torrent file nor a play address";
        QTest::newRow("upper-case scheme") << QStringList{"HTTP://h/a.mp4"} << QStringList{} << "neither";
        QTest::newRow("leading space") << QStringList{" " + kMagnet} << QStringList{} << "neither";
        QTest::newRow("40 letters that are no hash")
            << QStringList{QString(40, 'z')} << QStringList{} << "neither";
        QTest::newRow("hash with a letter index") << QStringList{kHash + "/x"} << QStringList{} << "neither";
        QTest::newRow("empty") << QStringList{""} << QStringList{} << "an empty argument";
        QTest::newRow("newline") << QStringList{kMagnet + "\n"} << QStringList{} << "control characters";
        QTest::newRow("escape sequence")
            << QStringList{"http://h/\x1b[2J"} << QStringList{} << "control characters";
        QTest::newRow("huge") << QStringList{"http://h/" + QString(40000, 'a')} << QStringList{}
                              << "longer than";
        QTest::newRow("one bad refuses all")
            << QStringList{kMagnet, "nonsense"} << QStringList{} << "\"nonsense\"";
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate", kMagnet} << QStringList{} << "frobnicate";
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, opened);
        QFETCH(QString, refusal);
        const CommandLine parsed =
            cli::parseCommandLine(QStringList{"tavoli"} + arguments, "/home/user", fakeProbe);
        if (refusal.isEmpty()) {
            QCOMPARE(parsed.outcome, CommandLine::Outcome::Open);
            QCOMPARE(described(parsed.requests), opened);
        } else {
            QCOMPARE(parsed.outcome, CommandLine::Outcome::Refuse);
            QVERIFY(parsed.requests.isEmpty());
            QVERIFY2(parsed.text.contains(refusal), qPrintable(parsed.text));
            QVERIFY2(!parsed.text.contains('\n') && !parsed.text.contains('\x1b'), "one printable line");
            QVERIFY(parsed.text.size() < 400);
        }
    }

    void helpAndVersion() {
        for (const char* option : {"--help", "-h", "--help-all"}) {
            const CommandLine parsed = cli::parseCommandLine({"tavoli", option, kMagnet}, "/", fakeProbe);
            QCOMPARE(parsed.outcome, CommandLine::Outcome::ShowHelp);
            QVERIFY(parsed.text.contains("ADDRESS|FILE"));
            QVERIFY(parsed.text.startsWith("Usage: "));
            QVERIFY(!parsed.text.contains("<executable_name>"));
            QVERIFY(parsed.requests.isEmpty());
        }
        for (const char* option : {"--version", "-v"}) {
            const CommandLine parsed = cli::parseCommandLine({"tavoli", option}, "/", fakeProbe);
            QCOMPARE(parsed.outcome, CommandLine::Outcome::ShowVersion);
            QCOMPARE(parsed.text, QString("tavoli 2.8.1\n"));
        }
    }

    void messageRoundTrip() {
        const QList<OpenRequest> requests = {{OpenKind::TorrentFile, "/srv/影视/片.torrent"},
                                             {OpenKind::PlayAddress, kMagnet},
                                             {OpenKind::PlayAddress, "ed2k://|file|影.rmvb|1|X|/"}};
        QCOMPARE(cli::decodeRequests(cli::encodeRequests(requests), fakeProbe), requests);
        QCOMPARE(cli::decodeRequests(cli::encodeRequests({}), fakeProbe), QList<OpenRequest>{});
    }

    void malformedMessages_data() {
        QTest::addColumn<QByteArray>("message");
        const QByteArray header = "tavoli-open/1\n";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other header") << QByteArray("tavoli-open/2\nplay " + kMagnet.toUtf8() + "\n");
        QTest::newRow("no final newline") << header + "play " + kMagnet.toUtf8();
        QTest::newRow("unknown tag") << header + "run /bin/sh\n";
        QTest::newRow("empty line") << header + "\n";
        QTest::newRow("address that does not play") << header + "play https://h/a\n";
        QTest::newRow("empty address") << header + "play \n";
        QTest::newRow("relative path") << header + "torrent film.torrent\n";
        QTest::newRow("unclean path") << header + "torrent /home/user/../user/film.torrent\n";
        QTest::newRow("folder") << header + "torrent /home/user/Films\n";
        QTest::newRow("pipe") << header + "torrent /tmp/pipe.torrent\n";
        QTest::newRow("missing file") << header + "torrent /home/user/gone.torrent\n";
        QTest::newRow("control character") << header + "play " + kMagnet.toUtf8() + "\r\n";
        QTest::newRow("bad UTF-8") << header + "play http://h/\xC3\x28\n";
        QTest::newRow("one bad line spoils all") << header + "play " + kMagnet.toUtf8() + "\nplay nonsense\n";
        QTest::newRow("too long an address") << header + "play http://" + QByteArray(40000, 'a') + "\n";
    }
    void malformedMessages() {
        QFETCH(QByteArray, message);
        QVERIFY(!cli::decodeRequests(message, fakeProbe).has_value());
    }

    void realProbe() {
        QCOMPARE(cli::probePath(QCoreApplication::applicationFilePath()), PathKind::RegularFile);
        QCOMPARE(cli::probePath(QCoreApplication::applicationDirPath()), PathKind::Folder);
        QCOMPARE(cli::probePath("/dev/null"), PathKind::Other);
        QCOMPARE(cli::probePath(QCoreApplication::applicationDirPath() + "/gone"), PathKind::Missing);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
