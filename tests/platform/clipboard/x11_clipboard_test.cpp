// The X11 clipboard read on the test desktop's X server, against owners that are other
// connections: the text as the owner gives it, large texts in parts up to the cap, and owners
// that never answer, which must cost the event loop nothing.
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/clipboard/text_offer.h"
#include "platform/clipboard/x11_clipboard_source.h"
#include "platform/clipboard/x11_test_owner.h"

using clipboard::ClipboardSource;
using clipboard::kMaxTextBytes;
using clipboard::X11ClipboardSource;
using x11test::ClipboardOwner;
using Behaviour = x11test::ClipboardOwner::Behaviour;

Q_DECLARE_METATYPE(Behaviour)

namespace {

// Counts the event loop's turns: the longest gap between two ticks of a 20 ms timer.
class LoopWatch {
public:
    LoopWatch() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longestGap = std::max(m_longestGap, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestGap() const { return m_longestGap; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGap = 0;
};

std::string partedText(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('A' + (i / 1000 + i) % 26);
    return text;
}

}  // namespace

class X11ClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_source = X11ClipboardSource::open();
        QVERIFY(m_source);
    }
    void cleanup() { m_source.reset(); }

    void textIsReadAsTheOwnerGivesIt_data();
    void textIsReadAsTheOwnerGivesIt();
    void nothingIsAskedOfTheOwnerWhileReadingIsOff();
    void silentOwnerCostsTheLoopNothing();
    void largeTextInPartsIsReadWhole();
    void endlessPartsStopAtTheCap();

private:
    // Reads with reading switched on and waits for the text.
    QString readNextChange(ClipboardOwner& owner) {
        QSignalSpy changed(m_source.get(), &ClipboardSource::changed);
        owner.takeClipboard();
        if (!changed.wait(10000)) return QStringLiteral("(no change seen)");
        return m_source->text();
    }

    std::unique_ptr<ClipboardSource> m_source;
};

void X11ClipboardTest::textIsReadAsTheOwnerGivesIt_data() {
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QString>("read");
    QTest::newRow("utf-8") << Behaviour::Answers << QByteArray("magnet:?xt=urn:btih:AB 影视 ✓")
                           << QStringLiteral("magnet:?xt=urn:btih:AB 影视 ✓");
    QTest::newRow("latin-1 only") << Behaviour::AnswersLatin1 << QByteArray("caf\xe9")
                                  << QStringLiteral("café");
    QTest::newRow("no text") << Behaviour::OffersNoText << QByteArray("hidden") << QString();
    QTest::newRow("empty text") << Behaviour::Answers << QByteArray() << QString();
    QTest::newRow("in parts") << Behaviour::InParts << QByteArray("http://h/parted.rmvb")
                              << QStringLiteral("http://h/parted.rmvb");
}

void X11ClipboardTest::textIsReadAsTheOwnerGivesIt() {
    QFETCH(Behaviour, behaviour);
    QFETCH(QByteArray, given);
    QFETCH(QString, read);
    ClipboardOwner owner(behaviour, given.toStdString(), 7);
    m_source->setReading(true);
    QTRY_COMPARE(m_source->isReading(), true);
    QCOMPARE(readNextChange(owner), read);
}

void X11ClipboardTest::nothingIsAskedOfTheOwnerWhileReadingIsOff() {
    ClipboardOwner owner(Behaviour::Answers, "asked for only when wanted");
    owner.takeClipboard();
    QTest::qWait(300);
    QCOMPARE(owner.requests(), 0);

    // 地址's focus rule asks once; then nothing more until the next change.
    QString got;
    bool answered = false;
    auto ask = [&]() -> QCoro::Task<> {
        got = co_await m_source->currentText();
        answered = true;
    };
    ask();
    QTRY_VERIFY(answered);
    QCOMPARE(got, QStringLiteral("asked for only when wanted"));
    const int asked = owner.requests();
    QVERIFY(asked >= 1);
    answered = false;
    ask();
    QTRY_VERIFY(answered);
    QCOMPARE(owner.requests(), asked);
}

void X11ClipboardTest::silentOwnerCostsTheLoopNothing() {
    m_source->setReading(true);
    ClipboardOwner answering(Behaviour::Answers, "before");
    QCOMPARE(readNextChange(answering), QStringLiteral("before"));

    LoopWatch loop;
    ClipboardOwner silent(Behaviour::Silent);
    QElapsedTimer clock;
    clock.start();
    // The read is given up after about a second, as no text; the loop turned all along.
    QCOMPARE(readNextChange(silent), QString());
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(silent.requests() >= 1);

    // Asked while the owner is silent: answered, not hung.
    bool answered = false;
    QString got = QStringLiteral("unset");
    silent.takeClipboard();
    auto ask = [&]() -> QCoro::Task<> {
        got = co_await m_source->currentText();
        answered = true;
    };
    ask();
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
    QCOMPARE(got, QString());
    QVERIFY2(loop.longestGap() < 250, qPrintable(QString::number(loop.longestGap())));

    // The next real copy is read as usual.
    ClipboardOwner next(Behaviour::Answers, "http://h/after.rmvb");
    QCOMPARE(readNextChange(next), QStringLiteral("http://h/after.rmvb"));
    QVERIFY2(loop.longestGap() < 250, qPrintable(QString::number(loop.longestGap())));
}

void X11ClipboardTest::largeTextInPartsIsReadWhole() {
    const std::string text = partedText(3 * 1000 * 1000 + 17);
    ClipboardOwner owner(Behaviour::InParts, text, 256 * 1024);
    m_source->setReading(true);
    QCOMPARE(readNextChange(owner).toStdString(), text);
}

void X11ClipboardTest::endlessPartsStopAtTheCap() {
    ClipboardOwner owner(Behaviour::EndlessParts, "", 256 * 1024);
    m_source->setReading(true);
    const QString text = readNextChange(owner);
    QCOMPARE(static_cast<size_t>(text.size()), kMaxTextBytes);
    // Nothing past the cap is asked for.
    const size_t sent = owner.bytesSent();
    QTest::qWait(300);
    QCOMPARE(owner.bytesSent(), sent);
    QVERIFY(sent <= kMaxTextBytes + 256 * 1024);
}

QTEST_GUILESS_MAIN(X11ClipboardTest)

#include "x11_clipboard_test.moc"
