// The clipboard watch's rules without a window or a real clipboard: which copies are offered,
// when the clipboard is read at all, and what switching the watch on takes as already there.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/shell/clipboard_watch.h"
#include "app/shell/window_roles.h"
#include "support/fake_clipboard.h"

using shell::ClipboardWatch;
using testsupport::FakeClipboard;

namespace {

const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");

// What the window shows of the watch: the switch 监控 and the copy 复制2.
struct WatchViewStandIn : shell::ClipboardWatchView {
    bool shownOn = false;
    QString latest;
    void showWatchOn(bool on) override { shownOn = on; }
    QString latestCopy() const override { return latest; }
    void setLatestCopy(const QString& text) override { latest = text; }
};

// The watch over a stand-in of its view and a stand-in clipboard.
struct Watch {
    explicit Watch(FakeClipboard::Answer answer = FakeClipboard::Answer::AtOnce)
        : clipboard(new FakeClipboard(answer)),
          watch(std::unique_ptr<clipboard::ClipboardSource>(clipboard), view),
          poll(*watch.findChild<QTimer*>(QStringLiteral("时钟2"))) {
        QObject::connect(&watch, &ClipboardWatch::playableTextCopied,
                         [this](const QString& text) { offers << text; });
    }
    // Another program copies; returns once the poll that follows has run.
    bool copy(const QString& text) {
        clipboard->copy(text);
        return pollDone();
    }
    bool pollDone() {
        return QTest::qWaitFor([this] { return !poll.isActive(); }, 2000);
    }

    WatchViewStandIn view;
    FakeClipboard* clipboard;  // the watch's
    ClipboardWatch watch;
    QTimer& poll;  // 时钟2, the watch's
    QStringList offers;
};

}  // namespace

class ClipboardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void everyPlayPrefixIsOffered_data();
    void everyPlayPrefixIsOffered();
    void aTextIsOfferedOnceUntilAnotherIsCopied_data();
    void aTextIsOfferedOnceUntilAnotherIsCopied();
    void watchOffReadsNothingAndSwitchingOnOffersNothingAlreadyThere();
    void copyDuringTheSwitchOnReadIsOffered();
    void monitorSwitchesTheWatchAndItsReading();
};

void ClipboardRulesTest::everyPlayPrefixIsOffered_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offered");
    QTest::newRow("http") << QStringLiteral("http://h/a.rmvb") << true;
    QTest::newRow("ftp") << QStringLiteral("ftp://h/a.rmvb") << true;
    QTest::newRow("thunder") << QStringLiteral("thunder://QUFodA==") << true;
    QTest::newRow("ed2k") << QStringLiteral("ed2k://|file|a.rmvb|1|H|/") << true;
    QTest::newRow("magnet") << kMagnet << true;
    QTest::newRow("bt") << QStringLiteral("bt://0123456789ABCDEF0123456789ABCDEF01234567/1") << true;
    QTest::newRow("xlpan") << QStringLiteral("xlpan:abc") << true;
    QTest::newRow("ip proxy") << QStringLiteral("ip代理 127.0.0.1:8080") << true;
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://h/a.rmvb") << false;
    QTest::newRow("leading space") << QStringLiteral(" http://h/a.rmvb") << false;
    QTest::newRow("bare hash") << QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567") << false;
    QTest::newRow("prefix cut short") << QStringLiteral("magnet:?x") << false;
    QTest::newRow("plain words") << QStringLiteral("看电影 http://h/a.rmvb") << false;
}

void ClipboardRulesTest::everyPlayPrefixIsOffered() {
    QFETCH(QString, text);
    QFETCH(bool, offered);
    Watch w;
    w.watch.setOn(true);
    QVERIFY(w.pollDone());
    QVERIFY(w.copy(text));
    QCOMPARE(w.view.latest, text);
    QCOMPARE(w.offers, offered ? QStringList{text} : QStringList{});
}

void ClipboardRulesTest::aTextIsOfferedOnceUntilAnotherIsCopied_data() {
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("offers");
    const QString a = QStringLiteral("http://h/a.rmvb");
    const QString b = QStringLiteral("ftp://h/b.mkv");
    const QString words = QStringLiteral("plain words");
    QTest::newRow("same text twice") << QStringList{a, a} << QStringList{a};
    QTest::newRow("another text between") << QStringList{a, words, a} << QStringList{a, a};
    QTest::newRow("two addresses") << QStringList{a, b, a} << QStringList{a, b, a};
    // A window without the focus may see the clipboard empty, then the same text again.
    QTest::newRow("emptied between") << QStringList{a, QString(), a} << QStringList{a};
    QTest::newRow("empty then another") << QStringList{a, QString(), words, a} << QStringList{a, a};
}

void ClipboardRulesTest::aTextIsOfferedOnceUntilAnotherIsCopied() {
    QFETCH(QStringList, copies);
    QFETCH(QStringList, offers);
    Watch w;
    w.watch.setOn(true);
    QVERIFY(w.pollDone());
    for (const QString& text : copies) QVERIFY(w.copy(text));
    QCOMPARE(w.offers, offers);
}

void ClipboardRulesTest::watchOffReadsNothingAndSwitchingOnOffersNothingAlreadyThere() {
    Watch w;
    QVERIFY(w.copy(kMagnet));
    QVERIFY(w.copy(QStringLiteral("http://h/there.rmvb")));
    QCOMPARE(w.clipboard->reads(), 0);  // its owner is never asked while the watch is off
    QCOMPARE(w.view.latest, QString());

    w.watch.setOn(true);
    QCOMPARE(w.clipboard->reads(), 1);
    QVERIFY(w.pollDone());
    QCOMPARE(w.view.latest, QStringLiteral("http://h/there.rmvb"));
    QCOMPARE(w.offers, QStringList{});

    QVERIFY(w.copy(kMagnet));
    QCOMPARE(w.offers, QStringList{kMagnet});

    // Off again: copies go unread, and what came meanwhile is not offered on switching on.
    w.watch.setOn(false);
    QVERIFY(w.copy(QStringLiteral("ftp://h/meanwhile.mkv")));
    QCOMPARE(w.clipboard->reads(), 2);
    w.watch.setOn(true);
    QVERIFY(w.pollDone());
    QCOMPARE(w.view.latest, QStringLiteral("ftp://h/meanwhile.mkv"));
    QCOMPARE(w.offers, QStringList{kMagnet});
}

void ClipboardRulesTest::copyDuringTheSwitchOnReadIsOffered() {
    Watch w(FakeClipboard::Answer::WhenTold);
    w.clipboard->copy(QStringLiteral("already there"));
    w.watch.setOn(true);  // its read is slow to come
    w.clipboard->copy(QStringLiteral("http://h/new.rmvb"));
    w.clipboard->answer();
    QVERIFY(w.pollDone());
    QCOMPARE(w.offers, QStringList{QStringLiteral("http://h/new.rmvb")});
}

// 监控 toggles the watch; what the window shows of it follows (the window's captions are its own).
void ClipboardRulesTest::monitorSwitchesTheWatchAndItsReading() {
    Watch w;
    w.view.shownOn = true;
    w.watch.setOn(false);
    QVERIFY(!w.view.shownOn);
    w.watch.toggle();
    QVERIFY(w.watch.isOn());
    QVERIFY(w.clipboard->isReading());
    QVERIFY(w.view.shownOn);
    w.watch.toggle();
    QVERIFY(!w.watch.isOn());
    QVERIFY(!w.clipboard->isReading());
    QVERIFY(!w.view.shownOn);
}

QTEST_MAIN(ClipboardRulesTest)

#include "clipboard_rules_test.moc"
