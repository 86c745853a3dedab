// The installed program's own process, started as a file manager or web browser starts it:
// arguments of the first start play once start-up has finished, a later start hands its
// arguments over and ends with 0, a bad argument ends with 2 and a message (without a display
// too), a hostile message on the socket is dropped while the program keeps serving, and a quit
// at the moment of a hand-over loses nothing its sender was told had arrived.
#include <linux/sockios.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#include "app/cli/command_line.h"
#include "app/shell/torrent_controller.h"
#include "catalogue/history/history_store.h"
#include "demo_site/demo_site.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/demo_endpoints.h"
#include "support/settings_file.h"
#include "support/torrent_fixtures.h"

using history::HistoryRecord;
using history::HistoryStore;
using shell::magnetAddress;

using Lines = std::vector<std::string>;

namespace {

const std::string kFirstMagnet = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
const std::string kSecondMagnet = "magnet:?xt=urn:btih:89ABCDEF0123456789ABCDEF0123456789ABCDEF";
constexpr int kArrival = 30000;

// Bytes written to a local socket that its reader has not read yet.
int unreadBytes(int fd) {
    int bytes = -1;
    return ::ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

QByteArray framed(const QByteArray& message) {
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(message.size()), frame.data());
    return frame + message;
}

}  // namespace

class SecondStartTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    fixtures::TempDir m_files;
    std::unique_ptr<QTemporaryDir> m_programDir;  // beside the build's program, so a hard link works
    QString m_program, m_home, m_socket;
    QProcess m_first;
    std::string m_torrentPath, m_torrentHash;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home);
        env.insert("XDG_CONFIG_HOME", m_home + "/.config");
        env.insert("XDG_DATA_HOME", m_home + "/.local/share");
        env.insert("XDG_CACHE_HOME", m_home + "/.cache");
        env.insert("XDG_RUNTIME_DIR", m_home + "/run");
        env.insert("QT_LOGGING_RULES", "tavoli.startup.debug=true");
        return env;
    }

    // A later start: it must end by itself, quickly; returns its exit code and stderr.
    std::pair<int, QString> startAgain(const QStringList& arguments) {
        return startWith(environment(), arguments);
    }
    std::pair<int, QString> startWith(const QProcessEnvironment& env, const QStringList& arguments) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(m_program, arguments);
        if (!second.waitForFinished(15000)) {
            second.kill();
            second.waitForFinished();
            return {-1, "did not end"};
        }
        return {second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2,
                QString::fromLocal8Bit(second.readAllStandardError())};
    }

    Lines history() {
        HistoryStore store;
        store.open(QDir(m_programDir->path()).filePath("bflb.edb").toStdString());
        Lines lines;
        for (const HistoryRecord& r : store.records()) lines.push_back(r.name + " | " + r.address);
        return lines;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_site.start());
        m_programDir =
            std::make_unique<QTemporaryDir>(QDir(TAVOLI_BUILD_DIR).filePath("second-start-XXXXXX"));
        QVERIFY(m_programDir->isValid());
        // The program keeps its history next to itself: a link of its own keeps the build's clean.
        m_program = QDir(m_programDir->path()).filePath("tavoli");
        if (::link(TAVOLI_PROGRAM, QFile::encodeName(m_program).constData()) != 0)
            QVERIFY(QFile::copy(TAVOLI_PROGRAM, m_program));
        // The program module is loaded from beside the executable.
        const QString module = QDir(m_programDir->path()).filePath(QStringLiteral("libtavoli-program.so"));
        if (::link(TAVOLI_PROGRAM_MODULE, QFile::encodeName(module).constData()) != 0)
            QVERIFY(QFile::copy(TAVOLI_PROGRAM_MODULE, module));
        m_home = QString::fromStdString(m_files.file("home"));
        QVERIFY(testsupport::writeSettingsFile(m_home.toStdString() + "/.config",
                                               testsupport::endpointsOf(m_site)));
        QVERIFY(QDir().mkpath(m_home + "/run"));
        QVERIFY(
            QFile::setPermissions(m_home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_socket = m_home + "/run/io.github.tavoli.Tavoli.socket";

        const std::string bytes = fixtures::makeTorrent(m_files.path() / "work", fixtures::chineseSeries(),
                                                        fixtures::TorrentKind::V1);
        m_torrentPath = m_files.file("天龙八部.torrent");
        fixtures::writeFile(m_torrentPath, bytes);
        m_torrentHash = fixtures::v1HashOf(bytes);
        // A file whose name goes on after a line break: its file URL once smuggled a second
        // request into the hand-over.
        fixtures::writeFile(m_torrentPath + "\nplay " + kSecondMagnet, bytes);

        m_first.setProcessEnvironment(environment());
        m_first.start(m_program, {QString::fromStdString(kFirstMagnet)});
        QVERIFY(m_first.waitForStarted());
    }

    void cleanupTestCase() {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.terminate();
            if (!m_first.waitForFinished(10000)) {
                m_first.kill();
                m_first.waitForFinished();
            }
        }
    }

    void firstStartPlaysItsArgumentAfterStartUp() {
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kFirstMagnet}, kArrival);
        QTRY_COMPARE_WITH_TIMEOUT(history(), Lines{kFirstMagnet + " | " + kFirstMagnet}, kArrival);
        QVERIFY(QFileInfo::exists(m_socket));
        // The launcher on the desktop starts this copy of the program, not the build's.
        QFile launcher(m_home + "/Desktop/Tavoli影视盒.desktop");
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        QVERIFY(
            launcher.readAll().contains("\nExec=" + desktop::quoteExecArgument(m_program).toUtf8() + "\n"));
    }

    void laterStartWithAMagnetHandsItOver() {
        m_site.clearRecords();
        const auto [code, errors] = startAgain({QString::fromStdString(kSecondMagnet)});
        QCOMPARE(code, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kSecondMagnet}, kArrival);
        QTRY_COMPARE_WITH_TIMEOUT(history().back(), kSecondMagnet + " | " + kSecondMagnet, kArrival);
        QCOMPARE(m_first.state(), QProcess::Running);
    }

    // Text GBK cannot hold reaches the player as the browser would send it, never as "?".
    void laterStartWithAnAddressOutsideGbkHandsItOverEscaped() {
        m_site.clearRecords();
        const auto [code, errors] = startAgain({"http://h/한국영화.rmvb"});
        QVERIFY2(code == 0, qPrintable(errors));
        const std::string escaped = "http://h/%ED%95%9C%EA%B5%AD%EC%98%81%ED%99%94.rmvb";
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{escaped}, kArrival);
        QTRY_COMPARE_WITH_TIMEOUT(history().back().substr(history().back().find(" | ") + 3), escaped,
                                  kArrival);
    }

    void laterStartWithATorrentFileHandsItOver() {
        m_site.clearRecords();
        const size_t recorded = history().size();
        // A relative path, as a shell passes it: the later start resolves it in its own folder.
        QProcess second;
        second.setProcessEnvironment(environment());
        second.setWorkingDirectory(QString::fromStdString(m_files.path().string()));
        second.start(m_program, {"天龙八部.torrent"});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{magnetAddress(m_torrentHash)}, kArrival);
        QCOMPARE(history().size(), recorded);  // as B T: submitted, not recorded
    }

    void badArgumentEndsWithTwoAndChangesNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nonsense") << QStringList{"nonsense"} << "\"nonsense\"";
        QTest::newRow("a folder") << QStringList{"/tmp"} << "a folder";
        QTest::newRow("good and bad")
            << QStringList{QString::fromStdString(kSecondMagnet), "https://h/a"} << "https";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
        // A file URL is judged by the path it decodes to: these once smuggled a second request
        // into the hand-over, or cut the name short at the zero byte.
        const QString okTorrent =
            QUrl::fromLocalFile(QString::fromStdString(m_torrentPath)).toString(QUrl::FullyEncoded);
        QTest::newRow("file URL smuggling a line break")
            << QStringList{okTorrent +
                           "%0Aplay%20magnet:%3Fxt=urn:btih:" + QString::fromStdString(kSecondMagnet).mid(20)}
            << "control characters";
        QTest::newRow("file URL cut by a zero byte")
            << QStringList{okTorrent + "%00.txt"} << "control characters";
        QTest::newRow("escaped next-line") << QStringList{"http://h/a%C2%85b.rmvb"} << "control characters";
        QTest::newRow("emoji in an ed2k name") << QStringList{"ed2k://|file|😀.rmvb|1|X|/"} << "GBK";
    }
    void badArgumentEndsWithTwoAndChangesNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        m_site.clearRecords();
        const auto [code, errors] = startAgain(arguments);
        QCOMPARE(code, 2);
        QVERIFY2(errors.contains("tavoli: ") && errors.contains(message), qPrintable(errors));
        // The same as a first start, with no program running for it (a runtime folder of its
        // own), and without a display: refused before anything needs one.
        QProcessEnvironment alone = environment();
        alone.insert("XDG_RUNTIME_DIR", m_home + "/run-alone");
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) alone.remove(display);
        QVERIFY(QDir().mkpath(m_home + "/run-alone"));
        QFile::setPermissions(m_home + "/run-alone", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto [firstCode, firstErrors] = startWith(alone, arguments);
        QCOMPARE(firstCode, 2);
        QVERIFY2(firstErrors.contains("tavoli: ") && firstErrors.contains(message), qPrintable(firstErrors));
        QVERIFY(!QFileInfo::exists(m_home + "/run-alone/io.github.tavoli.Tavoli.socket"));
        // Nothing reached the running program: a good start after it is the only play.
        QCOMPARE(startAgain({"http://h/after.rmvb"}).first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{"http://h/after.rmvb"}, kArrival);
    }

    void hostileSocketMessagesAreDropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("over-long") << framed(QByteArray(2 * 1024 * 1024, 'a'));
        QTest::newRow("not ours") << framed("GET / HTTP/1.1\r\n\r\n");
        QTest::newRow("bad request") << framed("tavoli-open/1\nplay " + QByteArray(kSecondMagnet.c_str()) +
                                               "\nrun /bin/sh\n");
        QTest::newRow("path that is no file") << framed("tavoli-open/1\ntorrent /dev/zero\n");
    }
    void hostileSocketMessagesAreDropped() {
        QFETCH(QByteArray, bytes);
        m_site.clearRecords();
        QLocalSocket caller;
        caller.connectToServer(m_socket);
        QVERIFY(caller.waitForConnected(5000));
        caller.write(bytes);
        caller.waitForBytesWritten(5000);
        QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(m_first.state(), QProcess::Running);
        QCOMPARE(startAgain({"http://h/after.rmvb"}).first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{"http://h/after.rmvb"}, kArrival);
    }

    // More than a megabyte of arguments travels to the running program like any other.
    void largeArgumentsReachTheRunningProgram() {
        QStringList addresses;
        for (int i = 0; i < 38; ++i) addresses << QString("http://h/%1/").arg(i) + QString(32000, 'a');
        const auto [code, errors] = startAgain(addresses);  // 1.2 MB
        QVERIFY2(code == 0, qPrintable(errors));
        QCOMPARE(m_first.state(), QProcess::Running);
        // Each plays in turn and is recorded (the demo site refuses such long links itself).
        // The history is read once per look: the program may be writing it between two reads.
        const auto lastRecordedAddress = [this] {
            const Lines recorded = history();
            if (recorded.empty()) return QString();
            const std::string& last = recorded.back();
            const size_t bar = last.find(" | ");
            return bar == std::string::npos ? QString() : QString::fromStdString(last.substr(bar + 3));
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastRecordedAddress(), addresses.back(), 120000);
    }

    // Last but one: the running program is killed, and its socket file stays behind.
    void startAfterACrashBecomesTheRunningProgram() {
        m_first.kill();
        QVERIFY(m_first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(m_socket));
        m_site.clearRecords();

        m_first.start(m_program, {QString::fromStdString(kSecondMagnet)});
        QVERIFY(m_first.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kSecondMagnet}, kArrival);
        QCOMPARE(m_first.state(), QProcess::Running);
        QCOMPARE(startAgain({"http://h/after.rmvb"}).first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), (Lines{kSecondMagnet, "http://h/after.rmvb"}),
                                  kArrival);
    }

    // Last: the running program gets SIGTERM at the very moment a later start's message is
    // complete. It has read all of the message but its last byte; then, while it is stopped,
    // the signal and that byte arrive, so it finds both at once when it goes on. If the sender
    // is told "taken", the request is the program's: it runs, and is recorded in the history,
    // on the way out.
    void quitAtTheMomentOfDeliveryLosesNothingTaken() {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_socket), kArrival);
        const QString address = "http://h/at-the-quit.rmvb";
        const QByteArray frame = framed(cli::encodeRequests({{cli::OpenKind::PlayAddress, address}}));
        QLocalSocket caller;
        caller.connectToServer(m_socket);
        QVERIFY(caller.waitForConnected(5000));
        caller.write(frame.chopped(1));
        QVERIFY(caller.waitForBytesWritten(5000));
        // Nothing left in the socket: the program has read what was sent.
        const int fd = static_cast<int>(caller.socketDescriptor());
        QTRY_VERIFY_WITH_TIMEOUT(unreadBytes(fd) == 0, kArrival);

        const pid_t pid = static_cast<pid_t>(m_first.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        caller.write(frame.right(1));
        QVERIFY(caller.waitForBytesWritten(5000));
        QCOMPARE(::kill(pid, SIGCONT), 0);

        QByteArray answer;
        while (answer.size() < 2 && (caller.bytesAvailable() > 0 || caller.waitForReadyRead(10000)))
            answer += caller.read(2 - answer.size());
        QVERIFY(m_first.waitForFinished(30000));
        qInfo() << "answer:" << answer;
        if (answer != "ok") return;  // not taken: the later start reports a failure
        const Lines recorded = history();
        QVERIFY(!recorded.empty());
        QCOMPARE(recorded.back(), "at-the-quit.rmvb | " + address.toStdString());
    }
};

QTEST_GUILESS_MAIN(SecondStartTest)
#include "second_start_test.moc"
