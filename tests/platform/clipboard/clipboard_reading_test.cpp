// Reading the clipboard without the UI thread ever waiting on its owner: which offered type is
// asked for, the cap, the pipe a copying program writes into (blocking writers, endless writers,
// silent ones), and when the clipboard is read at all.
#include <fcntl.h>
#include <unistd.h>

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include "platform/clipboard/pipe_reader.h"
#include "platform/clipboard/text_offer.h"
#include "support/fake_clipboard.h"

using clipboard::CappedText;
using clipboard::chooseTextType;
using clipboard::kMaxTextBytes;
using clipboard::PipeReader;
using testsupport::FakeClipboard;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// A text whose every byte says where it is, so a cut in the wrong place shows.
std::string patternedText(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return text;
}

// The pipe as the Wayland reader hands it out, and a reader on its read end.
struct OfferPipe {
    OfferPipe(std::chrono::milliseconds idle = std::chrono::seconds(5)) {
        if (!clipboard::openTextPipe(readEnd, writeEnd)) qFatal("no pipe");
        reader = std::make_unique<PipeReader>(readEnd, idle);
        QObject::connect(reader.get(), &PipeReader::finished, [this](const QByteArray& bytes) {
            text = bytes.toStdString();
            finished = true;
        });
    }
    ~OfferPipe() {
        if (writeEnd >= 0) close(writeEnd);
    }
    int readEnd = -1;
    int writeEnd = -1;
    std::unique_ptr<PipeReader> reader;
    std::string text;
    bool finished = false;
};

}  // namespace

class ClipboardReadingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The writers here are threads of this process: a closed read end must not kill it.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void chooseTextTypeTakesTheBestTextOffered_data();
    void chooseTextTypeTakesTheBestTextOffered();
    void cappedTextKeepsTheFirstBytesOnly();
    void blockingWriterWritesItsWholeText();
    void blockingWriterPastTheCapGivesTheTextUpToIt();
    void endlessWriterIsReadOnlyUpToTheCap();
    void silentWriterGivesNoText();

    void changesAreNotReadWhileReadingIsOff();
    void readingOnReadsEveryChange();
    void askedTextAnswersFromTheEventLoop();
    void changeDuringAReadIsWhatIsAnswered();
    void waitEndsWhenTheSourceGoes();
};

void ClipboardReadingTest::chooseTextTypeTakesTheBestTextOffered_data() {
    QTest::addColumn<std::vector<std::string>>("offered");
    QTest::addColumn<QString>("chosen");
    using V = std::vector<std::string>;
    QTest::newRow("nothing") << V{} << QString();
    QTest::newRow("no text") << V{"image/png", "text/html"} << QString();
    QTest::newRow("utf-8 first whatever the order")
        << V{"STRING", "text/plain", "text/plain;charset=utf-8", "UTF8_STRING"}
        << QStringLiteral("text/plain;charset=utf-8");
    QTest::newRow("x11 names") << V{"TEXT", "UTF8_STRING", "STRING"} << QStringLiteral("UTF8_STRING");
    QTest::newRow("plain") << V{"text/html", "text/plain"} << QStringLiteral("text/plain");
    QTest::newRow("latin-1 last") << V{"STRING"} << QStringLiteral("STRING");
    QTest::newRow("near misses") << V{"text/plain ", "utf8_string", "", "text/plain;charset=utf-16"}
                                 << QString();
}

void ClipboardReadingTest::chooseTextTypeTakesTheBestTextOffered() {
    QFETCH(std::vector<std::string>, offered);
    QFETCH(QString, chosen);
    const auto type = chooseTextType(offered);
    QCOMPARE(type ? QString::fromStdString(*type) : QString(), chosen);
}

void ClipboardReadingTest::cappedTextKeepsTheFirstBytesOnly() {
    const std::string text = patternedText(100);
    CappedText capped(40);
    capped.append(std::string_view(text).substr(0, 30));
    QVERIFY(!capped.full());
    capped.append(std::string_view(text).substr(30, 30));  // crosses the cap
    QVERIFY(capped.full());
    capped.append(std::string_view(text).substr(60));
    QCOMPARE(capped.bytes(), text.substr(0, 40));

    CappedText empty(0);
    QVERIFY(empty.full());
    empty.append("abc");
    QCOMPARE(empty.bytes(), std::string());
}

// A copying program that writes its text in one blocking write, as many do: it must get a
// blocking end, or its write is cut at the pipe's size.
void ClipboardReadingTest::blockingWriterWritesItsWholeText() {
    OfferPipe pipe;
    QVERIFY(!(fcntl(pipe.writeEnd, F_GETFL) & O_NONBLOCK));
    QVERIFY(fcntl(pipe.readEnd, F_GETFL) & O_NONBLOCK);
    QVERIFY(fcntl(pipe.writeEnd, F_GETFD) & FD_CLOEXEC);

    const std::string text = patternedText(4 * 1024 * 1024);
    ssize_t written = -1;
    std::thread writer([&, fd = std::exchange(pipe.writeEnd, -1)] {
        written = write(fd, text.data(), text.size());
        close(fd);
    });
    QTRY_VERIFY_WITH_TIMEOUT(pipe.finished, 20000);
    writer.join();
    QCOMPARE(written, static_cast<ssize_t>(text.size()));
    QVERIFY(pipe.text == text);
}

void ClipboardReadingTest::blockingWriterPastTheCapGivesTheTextUpToIt() {
    OfferPipe pipe;
    const std::string text = patternedText(20 * 1000 * 1000);
    std::thread writer([&, fd = std::exchange(pipe.writeEnd, -1)] {
        (void)!write(fd, text.data(), text.size());  // broken off when the reader has enough
        close(fd);
    });
    QTRY_VERIFY_WITH_TIMEOUT(pipe.finished, 20000);
    writer.join();
    QCOMPARE(pipe.text.size(), kMaxTextBytes);
    QVERIFY(pipe.text == text.substr(0, kMaxTextBytes));
}

void ClipboardReadingTest::endlessWriterIsReadOnlyUpToTheCap() {
    OfferPipe pipe;
    std::atomic<size_t> written{0};
    std::thread writer([&, fd = std::exchange(pipe.writeEnd, -1)] {
        const std::string chunk = patternedText(65536);
        for (;;) {
            const ssize_t n = write(fd, chunk.data(), chunk.size());
            if (n <= 0) break;  // the reader has closed its end
            written += static_cast<size_t>(n);
        }
        close(fd);
    });
    QTRY_VERIFY_WITH_TIMEOUT(pipe.finished, 20000);
    writer.join();  // ends only because the reader stopped
    QCOMPARE(pipe.text.size(), kMaxTextBytes);
    const std::string chunk = patternedText(65536);
    QVERIFY(pipe.text.substr(0, 65536) == chunk);
    QVERIFY(pipe.text.substr(kMaxTextBytes - 65536) == chunk);
    QVERIFY(written.load() < kMaxTextBytes + 2 * 1024 * 1024);  // what sat in the pipe, no more
}

void ClipboardReadingTest::silentWriterGivesNoText() {
    OfferPipe pipe(std::chrono::milliseconds(200));
    QVERIFY(write(pipe.writeEnd, "half", 4) == 4);  // then nothing, and the end stays open
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(pipe.finished);
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(pipe.text, std::string());
}

void ClipboardReadingTest::changesAreNotReadWhileReadingIsOff() {
    FakeClipboard fake;
    QSignalSpy changed(&fake, &clipboard::ClipboardSource::changed);
    fake.copy(QStringLiteral("a"));
    fake.copy(QStringLiteral("b"));
    QCOMPARE(fake.reads(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fake.text(), QString());

    fake.setReading(true);  // reads what is there now
    QCOMPARE(fake.reads(), 1);
    QCOMPARE(fake.text(), QStringLiteral("b"));
    fake.setReading(false);
    fake.copy(QStringLiteral("c"));
    QCOMPARE(fake.reads(), 1);
    QCOMPARE(fake.text(), QStringLiteral("b"));
}

void ClipboardReadingTest::readingOnReadsEveryChange() {
    FakeClipboard fake;
    fake.setReading(true);
    QSignalSpy changed(&fake, &clipboard::ClipboardSource::changed);
    for (const char* text : {"x", "y", "y", ""}) fake.copy(QString::fromLatin1(text));
    QCOMPARE(fake.reads(), 5);
    QCOMPARE(changed.count(), 4);  // the same text copied again is read again
    QCOMPARE(fake.text(), QString());
}

void ClipboardReadingTest::askedTextAnswersFromTheEventLoop() {
    FakeClipboard fake;
    fake.copy(QStringLiteral("first"));
    QString got = QStringLiteral("unset");
    int resumed = 0;
    auto ask = [&]() -> QCoro::Task<> {
        got = co_await fake.currentText();
        ++resumed;
    };
    ask();
    // Answered by the clipboard at once, but the asker goes on only from the event loop.
    QCOMPARE(resumed, 0);
    QCOMPARE(fake.reads(), 1);
    QTRY_COMPARE(resumed, 1);
    QCOMPARE(got, QStringLiteral("first"));

    // Unchanged since: the text read is the answer, nothing is asked of the owner.
    ask();
    QTRY_COMPARE(resumed, 2);
    QCOMPARE(fake.reads(), 1);
    fake.copy(QStringLiteral("second"));
    QCOMPARE(fake.reads(), 1);  // reading is off: the change is only noted
    ask();
    QTRY_COMPARE(resumed, 3);
    QCOMPARE(got, QStringLiteral("second"));
    QCOMPARE(fake.reads(), 2);
    QTest::qWait(50);
    QCOMPARE(resumed, 3);  // once each
}

void ClipboardReadingTest::changeDuringAReadIsWhatIsAnswered() {
    FakeClipboard fake(FakeClipboard::Answer::WhenTold);
    fake.copy(QStringLiteral("old"));
    QString got;
    int resumed = 0;
    auto ask = [&]() -> QCoro::Task<> {
        got = co_await fake.currentText();
        ++resumed;
    };
    ask();
    ask();  // a second asker joins the read under way
    QCOMPARE(fake.reads(), 1);
    fake.copy(QStringLiteral("new"));  // the older read is replaced
    QCOMPARE(fake.reads(), 2);
    fake.answer();
    QTRY_COMPARE(resumed, 2);
    QCOMPARE(got, QStringLiteral("new"));
    QCOMPARE(fake.text(), QStringLiteral("new"));
}

void ClipboardReadingTest::waitEndsWhenTheSourceGoes() {
    auto fake = std::make_unique<FakeClipboard>(FakeClipboard::Answer::WhenTold);
    fake->copy(QStringLiteral("never answered"));
    QString got = QStringLiteral("unset");
    int resumed = 0;
    auto ask = [&]() -> QCoro::Task<> {
        got = co_await fake->currentText();
        ++resumed;
    };
    ask();
    fake.reset();
    QCOMPARE(resumed, 0);
    QTRY_COMPARE(resumed, 1);
    QCOMPARE(got, QString());
}

QTEST_GUILESS_MAIN(ClipboardReadingTest)

#include "clipboard_reading_test.moc"
