// One running program per user, over a real local socket in a private temporary folder:
// a message is handed over whole and answered only once taken, a hostile caller is dropped,
// a crashed program's socket does not block the next start, and a start never listens
// beside a live program.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>

#include "platform/single_instance/single_instance.h"

using single_instance::SingleInstance;

namespace {

// What the running program took, in order.
struct Taken {
    QList<QByteArray> messages;
    void listenOn(SingleInstance& running) {
        running.setReceiver([this](const QByteArray& message) {
            messages.append(message);
            return true;
        });
    }
};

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

    void secondStartHandsItsMessageOver_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("an address") << "tavoli-open/2\nP" + QByteArray(40, 'A');
        QTest::newRow("1.2 MB") << QByteArray(1200 * 1000, 'x');
        QTest::newRow("at the limit") << QByteArray(SingleInstance::kMaxMessageSize, 'y');
    }
    void secondStartHandsItsMessageOver() {
        QFETCH(QByteArray, message);
        SingleInstance running(m_path);
        QCOMPARE(running.start("first"), SingleInstance::Role::First);
        QVERIFY(running.isListening());
        // The answer comes only once the message is taken: the sender is still waiting then.
        std::atomic<bool> answered = false;
        bool answeredBeforeTaken = false;
        QList<QByteArray> taken;
        running.setReceiver([&](const QByteArray& received) {
            answeredBeforeTaken = answered;
            taken.append(received);
            return true;
        });
        QSignalSpy takenSignal(&running, &SingleInstance::messageTaken);

        // The second start blocks in start(), so it runs on its own thread while this one serves.
        SingleInstance::Role role = SingleInstance::Role::First;
        std::unique_ptr<QThread> second(QThread::create([&] {
            role = SingleInstance(m_path).start(message);
            answered = true;
        }));
        second->start();
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 20000);
        QCOMPARE(role, SingleInstance::Role::HandedOver);
        QCOMPARE(taken.size(), 1);
        QVERIFY(taken.at(0) == message);
        QVERIFY(!answeredBeforeTaken);
        QCOMPARE(takenSignal.size(), 1);
    }

    void aMessageTheProgramRefusesEndsTheStartWithRefused() {
        SingleInstance running(m_path);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        running.setReceiver([](const QByteArray&) { return false; });
        QSignalSpy takenSignal(&running, &SingleInstance::messageTaken);
        SingleInstance::Role role = SingleInstance::Role::First;
        std::unique_ptr<QThread> second(QThread::create([&] { role = SingleInstance(m_path).start("x"); }));
        second->start();
        QTRY_VERIFY(second->isFinished());
        QCOMPARE(role, SingleInstance::Role::Refused);
        QCOMPARE(takenSignal.size(), 0);
    }

    void aMessageOverTheLimitIsNeverSentNorListenedFor() {
        SingleInstance tooLarge(m_path);
        QCOMPARE(tooLarge.start(QByteArray(SingleInstance::kMaxMessageSize + 1, 'x')),
                 SingleInstance::Role::TooLarge);
        QVERIFY(!tooLarge.isListening());
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // A sender that gave up waiting told its user that nothing arrived; what it sent is not taken.
    void aSenderThatHungUpIsNotTaken() {
        SingleInstance running(m_path);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        Taken taken;
        taken.listenOn(running);
        {
            QLocalSocket caller;
            caller.connectToServer(m_path);
            QVERIFY(caller.waitForConnected(2000));
            caller.write(lengthHeader(5) + "given");
            caller.waitForBytesWritten(2000);
            caller.abort();  // before the running program has read a byte of it
        }
        std::unique_ptr<QThread> second(QThread::create([&] { SingleInstance(m_path).start("after"); }));
        second->start();
        QTRY_VERIFY(second->isFinished());
        QCOMPARE(taken.messages, QList<QByteArray>{"after"});
    }

    // The running program's socket file is gone (a cleaner emptied the runtime folder): a later
    // start cannot reach it, yet it holds the lock, so nobody else listens beside it.
    void aLiveProgramKeepsItsPlaceWhenItsSocketCannotBeReached() {
        SingleInstance running(m_path);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        QVERIFY(QFile::remove(m_path));
        SingleInstance::Role role = SingleInstance::Role::First;
        bool secondListens = true;
        std::unique_ptr<QThread> second(QThread::create([&] {
            SingleInstance later(m_path);
            role = later.start("x", 500);
            secondListens = later.isListening();
        }));
        second->start();
        QTRY_VERIFY(second->isFinished());
        QCOMPARE(role, SingleInstance::Role::NoAnswer);
        QVERIFY(!secondListens);
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // Four starts at the same moment: one listens, the other three hand over to it.
    void simultaneousStartsMakeOneListener() {
        QList<SingleInstance::Role> roles(4, SingleInstance::Role::NoAnswer);
        std::atomic<int> taken = 0;
        std::atomic<SingleInstance*> listener = nullptr;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                auto start = std::make_unique<SingleInstance>(m_path);
                start->setReceiver([&](const QByteArray&) { return ++taken, true; });
                roles[i] = start->start(QByteArray::number(i));
                if (roles[i] != SingleInstance::Role::First) return;
                start->moveToThread(QCoreApplication::instance()->thread());  // serves on the test's thread
                listener = start.release();
            }));
        }
        for (auto& thread : threads) thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(threads.begin(), threads.end(),
                                             [](const auto& thread) { return thread->isFinished(); }),
                                 20000);
        std::unique_ptr<SingleInstance> running(listener.load());
        QCOMPARE(roles.count(SingleInstance::Role::First), 1);
        QCOMPARE(roles.count(SingleInstance::Role::HandedOver), 3);
        QCOMPARE(taken.load(), 3);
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
        Taken taken;
        taken.listenOn(running);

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
        QTRY_VERIFY(second->isFinished());
        QCOMPARE(taken.messages, QList<QByteArray>{"hello"});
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
