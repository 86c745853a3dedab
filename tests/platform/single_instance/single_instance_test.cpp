// One running program per user, over a real local socket in a private temporary folder:
// a message is handed over whole and answered only once taken, a hostile caller is dropped,
// a crashed program's socket does not block the next start, and a start never listens
// beside a live program.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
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

    // A flood of callers that never finish: past the bound each newcomer is cut off at once,
    // and an honest start that meets the flood gets in once the idle ones time out.
    void callersPastTheBoundAreCutOff() {
        SingleInstance running(m_path);
        running.setReceiveTimeout(1500);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        Taken taken;
        taken.listenOn(running);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (qsizetype i = 0; i < SingleInstance::kMaxUnfinishedConnections; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(m_path);
            QVERIFY(idle.back()->waitForConnected(2000));
            idle.back()->write(lengthHeader(100) + "abc");
            idle.back()->flush();
        }
        QTest::qWait(200);
        QLocalSocket oneTooMany;
        oneTooMany.connectToServer(m_path);
        QVERIFY(oneTooMany.waitForConnected(2000));
        QTRY_COMPARE_WITH_TIMEOUT(oneTooMany.state(), QLocalSocket::UnconnectedState, 1000);
        for (const auto& socket : idle) QCOMPARE(socket->state(), QLocalSocket::ConnectedState);

        SingleInstance::Role role = SingleInstance::Role::First;
        std::unique_ptr<QThread> honest(
            QThread::create([&] { role = SingleInstance(m_path).start("hello"); }));
        honest->start();
        QTRY_VERIFY_WITH_TIMEOUT(honest->isFinished(), 12000);
        QCOMPARE(role, SingleInstance::Role::HandedOver);
        QCOMPARE(taken.messages, QList<QByteArray>{"hello"});
    }

    // Unfinished messages of the largest size hold at most the bound: the sender that goes past
    // it is cut off, the others are still served.
    void bytesPastTheBoundAreCutOff() {
        SingleInstance running(m_path);
        QCOMPARE(running.start({}), SingleInstance::Role::First);
        Taken taken;
        taken.listenOn(running);
        const qsizetype part = SingleInstance::kMaxBufferedBytes / 3 + 1;
        std::vector<std::unique_ptr<QLocalSocket>> senders;
        for (int i = 0; i < 4; ++i) {
            senders.push_back(std::make_unique<QLocalSocket>());
            senders.back()->connectToServer(m_path);
            QVERIFY(senders.back()->waitForConnected(2000));
            senders.back()->write(lengthHeader(SingleInstance::kMaxMessageSize) + QByteArray(part, 'x'));
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(senders.begin(), senders.end(),
                                               [](const auto& socket) {
                                                   return socket->state() == QLocalSocket::UnconnectedState;
                                               }) >= 2,
                                 5000);
        QTest::qWait(200);
        qsizetype connected = 0;
        for (const auto& socket : senders) connected += socket->state() == QLocalSocket::ConnectedState;
        QCOMPARE(connected, 2);
        QVERIFY(taken.messages.isEmpty());
    }

    // At quit the listener stops and lets the lock go: a start waiting for an answer then, and
    // any start after, becomes the running program instead of ending without one.
    void aStartDuringTheQuitBecomesTheRunningProgram() {
        auto running = std::make_unique<SingleInstance>(m_path);
        QCOMPARE(running->start({}), SingleInstance::Role::First);
        Taken taken;
        taken.listenOn(*running);
        SingleInstance::Role role = SingleInstance::Role::NoAnswer;
        bool listens = false;
        std::unique_ptr<SingleInstance> next;
        std::unique_ptr<QThread> waiting(QThread::create([&] {
            next = std::make_unique<SingleInstance>(m_path);
            role = next->start("during the quit");
            listens = next->isListening();
            next->moveToThread(QCoreApplication::instance()->thread());
        }));
        waiting->start();
        QThread::msleep(500);  // the quitting program's loop has ended: nobody reads the message
        running->stopListening();
        QVERIFY(!running->isListening());
        QTRY_VERIFY_WITH_TIMEOUT(waiting->isFinished(), 5000);
        QCOMPARE(role, SingleInstance::Role::First);
        QVERIFY(listens);
        QVERIFY(taken.messages.isEmpty());
        running.reset();  // the old program's end removes nothing of the new one's
        QVERIFY(QFileInfo::exists(m_path));
        Taken takenByNext;
        takenByNext.listenOn(*next);
        std::unique_ptr<QThread> after(
            QThread::create([&] { role = SingleInstance(m_path).start("after"); }));
        after->start();
        QTRY_VERIFY(after->isFinished());
        QCOMPARE(role, SingleInstance::Role::HandedOver);
        QCOMPARE(takenByNext.messages, QList<QByteArray>{"after"});
    }

    // The system binds no socket path longer than 107 bytes: such a start runs alone, holding
    // no lock, and so does every later one, at once.
    void aSocketPathTooLongToBindRunsAloneAndBlocksNobody() {
        QString folder = m_dir->path();
        while (QFile::encodeName(folder).size() < 110) folder += "/影视影视影视";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/io.github.tavoli.Tavoli.socket";
        SingleInstance first(path);
        QCOMPARE(first.start("x"), SingleInstance::Role::First);
        QVERIFY(!first.isListening());
        QElapsedTimer clock;
        clock.start();
        SingleInstance later(path);
        QCOMPARE(later.start("y"), SingleInstance::Role::First);
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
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
