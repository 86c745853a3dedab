// One running program per user, over a real local socket in a private temporary folder:
// a message is handed over whole, a hostile caller is dropped, a crashed program's socket
// does not block the next start.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "platform/single_instance/single_instance.h"

using single_instance::SingleInstance;

namespace {

QByteArray lengthHeader(quint32 length) {
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(length, header.data());
    return header;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath("io.github.tavoli.Tavoli.socket");
    }

    void secondStartHandsItsMessageOver() {
        SingleInstance running(m_path);
        QCOMPARE(running.start("first"), SingleInstance::Role::First);
        QVERIFY(running.isListening());
        QSignalSpy received(&running, &SingleInstance::messageReceived);

        // The second start blocks in start(), so it runs on its own thread while this one serves.
        const QByteArray message = "tavoli-open/1\nplay magnet:?xt=urn:btih:" + QByteArray(40, 'A') + "\n";
        SingleInstance::Role role = SingleInstance::Role::First;
        std::unique_ptr<QThread> second(
            QThread::create([&] { role = SingleInstance(m_path).start(message); }));
        second->start();
        QTRY_VERIFY(second->isFinished());
        QCOMPARE(role, SingleInstance::Role::HandedOver);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), message);
    }

    void socketIsTheUsersAlone() {
        SingleInstance running(m_path);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        const QFileInfo socket(m_path);
        QVERIFY(socket.exists());
        QCOMPARE(socket.ownerId(), ::getuid());
        QCOMPARE(socket.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void socketLeftByACrashIsTakenOver() {
        // A bound socket file with nobody listening, as a killed program leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(m_path).constData(), sizeof address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(m_path));

        SingleInstance next(m_path);
        QCOMPARE(next.start("x", 2000), SingleInstance::Role::First);
        QVERIFY(next.isListening());
    }

    void badCallersAreDropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("over the limit") << lengthHeader(SingleInstance::kMaxMessageSize + 1) + "x";
        QTest::newRow("a huge length") << lengthHeader(0xFFFFFFFFu);
        QTest::newRow("more than announced") << lengthHeader(3) + "abcdef";
        QTest::newRow("less than announced, then silence") << lengthHeader(100) + "abc";
        QTest::newRow("half a header") << QByteArray("\0\0", 2);
    }
    void badCallersAreDropped() {
        QFETCH(QByteArray, bytes);
        SingleInstance running(m_path);
        running.setReceiveTimeout(300);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        QSignalSpy received(&running, &SingleInstance::messageReceived);

        QLocalSocket caller;
        caller.connectToServer(m_path);
        QVERIFY(caller.waitForConnected(2000));
        caller.write(bytes);
        caller.flush();
        // The program hangs up on it, within the receive time-out at the latest...
        QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, 3000);
        QCOMPARE(caller.readAll(), QByteArray());
        // ...and still serves the next, honest start.
        std::unique_ptr<QThread> second(QThread::create([&] { SingleInstance(m_path).start("hello"); }));
        second->start();
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("hello"));
        QTRY_VERIFY(second->isFinished());
    }

    void noRuntimeFolderRunsAlone() {
        SingleInstance alone{QString()};
        QCOMPARE(alone.start("x"), SingleInstance::Role::First);
        QVERIFY(!alone.isListening());
    }

    void closingRemovesTheSocket() {
        {
            SingleInstance running(m_path);
            QCOMPARE(running.start({}), SingleInstance::Role::First);
            QVERIFY(QFileInfo::exists(m_path));
        }
        QVERIFY(!QFileInfo::exists(m_path));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
