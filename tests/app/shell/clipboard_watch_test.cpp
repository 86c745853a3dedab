// The clipboard watch and the copy prompt in the real main window: which copied
// texts prompt, what the prompt's buttons do, and a clipboard owner that never answers.
// Which texts are offered, rule by rule, is in clipboard_rules_test.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "app/session/player_session.h"
#include "app/shell/clipboard_watch.h"
#include "app/shell/copy_prompt.h"
#include "app/shell/play_controller.h"
#include "platform/clipboard/x11_test_owner.h"
#include "platform/qt_text/qt_text.h"
#include "play_fixture.h"
#include "support/gui_test.h"
#include "support/window_units.h"

using shell::CopyPrompt;
using shell::PlayController;

using playtest::setClipboard;
using testsupport::unit;

namespace {

const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");

int openPrompts() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CopyPrompt*>(w) && w->isVisible()) ++n;
    return n;
}

}  // namespace

class ClipboardWatchTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // A play of the case before may still be waiting for the page to send it.
        QTRY_VERIFY_WITH_TIMEOUT(!m.program->session().busy(), 20000);
        closePrompt();
        play().setClipboardWatch(true);
        setClipboard(QStringLiteral("nothing to play"));
        waitForPoll(QStringLiteral("nothing to play"));
        m.site.clearRecords();
    }

    void sameTextTwicePromptsOnce();
    void anotherTextThenTheFirstPromptsAgain();
    void watchOffPromptsNothingAndSwitchingOnKeepsQuiet();
    void monitorButtonToggles();
    void secondTextWhilePromptOpenDoesNotStack();
    void promptLooksAsItShould();
    void cancelClosesThePrompt();
    void playFromThePromptRunsItsSteps();
    void keysOnThePromptPressTheFocusedButton();
    void focusingTheAddressBoxTakesTheClipboard();
    void silentOwnerLeavesTheWindowAnswering();

private:
    PlayController& play() { return m.program->play(); }
    CopyPrompt* prompt() { return play().copyPrompt(); }
    // Waits until the poll has put text into 复制2 and the poll has gone back to sleep.
    void waitForPoll(const QString& text) {
        QTRY_COMPARE(unit<QLineEdit>(m.window, "复制2")->text(), text);
        QTRY_VERIFY(!play().clipboardWatch().findChild<QTimer*>(QStringLiteral("时钟2"))->isActive());
    }
    void closePrompt() {
        if (prompt()) prompt()->close();
        QTRY_COMPARE(openPrompts(), 0);
        QTRY_VERIFY(!prompt());  // destroyed, not only hidden
    }

    playtest::PlayFixture m;
};

void ClipboardWatchTest::sameTextTwicePromptsOnce() {
    setClipboard(kMagnet);
    QTRY_VERIFY(prompt());
    closePrompt();
    setClipboard(kMagnet);
    waitForPoll(kMagnet);
    QVERIFY(!prompt());
}

void ClipboardWatchTest::anotherTextThenTheFirstPromptsAgain() {
    setClipboard(QStringLiteral("http://h/a.rmvb"));
    QTRY_VERIFY(prompt());
    closePrompt();
    setClipboard(QStringLiteral("plain words"));
    waitForPoll(QStringLiteral("plain words"));
    QVERIFY(!prompt());
    setClipboard(QStringLiteral("http://h/a.rmvb"));
    QTRY_VERIFY(prompt());
}

void ClipboardWatchTest::watchOffPromptsNothingAndSwitchingOnKeepsQuiet() {
    play().setClipboardWatch(false);
    setClipboard(kMagnet);
    // While the watch is off the clipboard is not even read.
    QTest::qWait(500);
    QVERIFY(!prompt());
    QCOMPARE(unit<QLineEdit>(m.window, "复制2")->text(), QStringLiteral("nothing to play"));

    // Switching on reads what is already there, without offering it.
    QTest::mouseClick(unit<QPushButton>(m.window, "监控"), Qt::LeftButton);
    QCOMPARE(unit<QPushButton>(m.window, "监控")->text(), QStringLiteral("监控开"));
    waitForPoll(kMagnet);
    QVERIFY(!prompt());
    setClipboard(QStringLiteral("plain words"));
    waitForPoll(QStringLiteral("plain words"));
    QVERIFY(!prompt());

    setClipboard(QStringLiteral("ftp://h/b.mkv"));
    QTRY_VERIFY(prompt());
}

void ClipboardWatchTest::monitorButtonToggles() {
    QPushButton* monitor = unit<QPushButton>(m.window, "监控");
    QCOMPARE(monitor->text(), QStringLiteral("监控开"));
    QTest::mouseClick(monitor, Qt::LeftButton);
    QCOMPARE(monitor->text(), QStringLiteral("监控关"));
    QTest::mouseClick(monitor, Qt::LeftButton);
    QCOMPARE(monitor->text(), QStringLiteral("监控开"));
    QVERIFY(play().clipboardWatch().isOn());
}

void ClipboardWatchTest::secondTextWhilePromptOpenDoesNotStack() {
    setClipboard(QStringLiteral("http://h/first.rmvb"));
    QTRY_VERIFY(prompt());
    CopyPrompt* first = prompt();
    setClipboard(QStringLiteral("http://h/second.rmvb"));
    waitForPoll(QStringLiteral("http://h/second.rmvb"));
    QCOMPARE(openPrompts(), 1);
    QCOMPARE(prompt(), first);
}

void ClipboardWatchTest::promptLooksAsItShould() {
    setClipboard(QStringLiteral("http://h/look.rmvb"));
    QTRY_VERIFY(prompt());
    CopyPrompt* p = prompt();
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(p->windowTitle(), QStringLiteral("Tavoli影视盒-v2.9稳定版"));
    QTRY_COMPARE(p->frameGeometry().size(), QSize(350, 127));  // once the window manager has framed it
    QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(p->isModal());
    QVERIFY(!p->styleSheet().isEmpty());  // skinned

    auto* label = p->findChild<QLabel*>(QStringLiteral("透明标签1"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("您已经复制看可以播放的地址，请确定是否播放！！"));
    QCOMPARE(label->geometry(), QRect(40, -8, 256, 56));
    auto* playButton = p->findChild<QPushButton*>(QStringLiteral("播放1"));
    QVERIFY(playButton);
    QCOMPARE(playButton->text(), QStringLiteral("播 放"));
    QCOMPARE(playButton->geometry(), QRect(64, 48, 80, 32));
    auto* cancel = p->findChild<QPushButton*>(QStringLiteral("按钮2"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("取 消"));
    QCOMPARE(cancel->geometry(), QRect(192, 48, 72, 32));
}

void ClipboardWatchTest::cancelClosesThePrompt() {
    setClipboard(QStringLiteral("http://h/cancel.rmvb"));
    QTRY_VERIFY(prompt());
    QPointer<CopyPrompt> p = prompt();
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("typed"));
    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!p);  // destroyed
    QCOMPARE(unit<QLineEdit>(m.window, "地址")->text(), QStringLiteral("typed"));
    QVERIFY(m.site.submissions().empty());
}

void ClipboardWatchTest::playFromThePromptRunsItsSteps() {
    const QString address = QStringLiteral("http://h/dir/prompted.rmvb");
    m.window->hide();  // sitting in the tray
    unit<QComboBox>(m.window, "组合框1")->setEditText(QStringLiteral("old playlist"));
    setClipboard(address);
    QTRY_VERIFY(prompt());
    QPointer<CopyPrompt> p = prompt();
    QTest::mouseClick(p->playButton(), Qt::LeftButton);

    QTRY_VERIFY(!p);
    QVERIFY(m.window->isVisible());
    QCOMPARE(unit<QComboBox>(m.window, "组合框1")->currentText(), QStringLiteral("BT播放列表……        "));
    QCOMPARE(unit<QLineEdit>(m.window, "地址")->text(), address);
    QVERIFY(!unit<QWebEngineView>(m.window, "网络电视1")->isVisible());
    // The side browser's load and the record follow the submission's sending.
    QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m.window, "网络电视1")->url().toString().toStdString(),
                              m.site.cloudPageUrl(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m.historyLines().back(), "prompted.rmvb | " + address.toStdString(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), std::vector<std::string>{address.toStdString()}, 20000);
}

// Enter and Space press the button that has the focus, as in every dialog: 播 放 has it when
// the prompt opens; Tab moves it to 取 消.
void ClipboardWatchTest::keysOnThePromptPressTheFocusedButton() {
    const QString address = QStringLiteral("http://h/entered.rmvb");
    setClipboard(address);
    QTRY_VERIFY(prompt());
    QPointer<CopyPrompt> p = prompt();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QTRY_COMPARE(QApplication::focusWidget(), p->playButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!p);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), std::vector<std::string>{address.toStdString()}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m.historyLines().back(), "entered.rmvb | " + address.toStdString(), 20000);

    m.site.clearRecords();
    const size_t recorded = m.historyLines().size();
    setClipboard(QStringLiteral("http://h/spaced.rmvb"));
    QTRY_VERIFY(prompt());
    p = prompt();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QTRY_COMPARE(QApplication::focusWidget(), p->playButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p->cancelButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(!p);
    // A play afterwards is the only one to arrive: the cancelled address never did.
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://h/after.rmvb"));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), std::vector<std::string>{"http://h/after.rmvb"}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m.historyLines().size(), recorded + 1, 20000);
}

void ClipboardWatchTest::focusingTheAddressBoxTakesTheClipboard() {
    QLineEdit* box = unit<QLineEdit>(m.window, "地址");
    m.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m.window));
    unit<QPushButton>(m.window, "播放")->setFocus();
    box->setText(QStringLiteral("typed by hand"));
    setClipboard(QStringLiteral("任何文字 any text"));
    QTRY_COMPARE(play().clipboardWatch().clipboardText(), QStringLiteral("任何文字 any text"));
    // The focus reaches the box once the window manager has the window active again.
    QVERIFY(QTest::qWaitForWindowActive(m.window));
    box->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(box->text(), QStringLiteral("任何文字 any text"));

    // An empty clipboard empties the box.
    unit<QPushButton>(m.window, "播放")->setFocus();
    box->setText(QStringLiteral("typed again"));
    QGuiApplication::clipboard()->clear();
    QTRY_COMPARE(play().clipboardWatch().clipboardText(), QString());
    QVERIFY(QTest::qWaitForWindowActive(m.window));
    box->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(box->text(), QString());
}

// Another program takes the clipboard and never answers a request for its text: the window
// goes on answering all the while, 地址 still takes the focus, and the next copy prompts.
void ClipboardWatchTest::silentOwnerLeavesTheWindowAnswering() {
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(20);
    connect(&ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticks.start();

    x11test::ClipboardOwner silent(x11test::ClipboardOwner::Behaviour::Silent);
    silent.takeClipboard();
    QTRY_VERIFY(silent.requests() >= 1);
    // 地址 asks too; it is answered (no text) without the window waiting.
    QLineEdit* box = unit<QLineEdit>(m.window, "地址");
    m.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m.window));
    unit<QPushButton>(m.window, "播放")->setFocus();
    box->setText(QStringLiteral("typed by hand"));
    box->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QString(), 5000);
    QTest::qWait(1500);
    QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
    QVERIFY(!prompt());

    setClipboard(QStringLiteral("http://h/after-silence.rmvb"));
    QTRY_VERIFY_WITH_TIMEOUT(prompt(), 5000);
    QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
}

TAVOLI_GUI_TEST_MAIN(ClipboardWatchTest)

#include "clipboard_watch_test.moc"
