// The program's wiring without a real window: a stand-in window that keeps what it is asked as
// plain state, no browser engine, a stand-in clipboard. What the user asks through the window's
// signals reaches the controllers, and what they answer reaches the window through its roles.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "app/shell/dialogs.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/torrent_controller.h"
#include "support/fake_clipboard.h"
#include "support/view_stand_ins.h"

using shell::DialogAnswers;
using shell::Program;
using shell::ProgramWindow;
using testsupport::FakeClipboard;

namespace {

// The window's roles kept as plain state: the session's roles by the shared stand-ins, 地址 and
// the clipboard watch's units by fields of their own.
class WindowStandIn : public testsupport::MainViewStandInOf<ProgramWindow> {
public:
    QString addressBox;
    bool addressBoxFocus = false;
    bool watchShownOn = false;
    QString latest;

    void acceptDroppedFiles() override {}
    std::string addressText() const override { return addressBox.toStdString(); }
    QWidget* dialogParent() override { return this; }
    QString addressBoxText() const override { return addressBox; }
    bool addressBoxHasFocus() const override { return addressBoxFocus; }
    void takeIntoAddressBox(const QString& text) override { addressBox = text; }
    void showWatchOn(bool on) override { watchShownOn = on; }
    QString latestCopy() const override { return latest; }
    void setLatestCopy(const QString& text) override { latest = text; }
};

config::Endpoints endpoints() {
    config::Endpoints e;
    e.makerSite = "http://127.0.0.1:1/maker";
    e.playerPage = "http://127.0.0.1:1/player.html";
    e.cloudPage = "http://127.0.0.1:1/cloud.html";
    e.catalogueBase = "http://127.0.0.1:1/catalogue";
    return e;
}

}  // namespace

class ProgramWiringTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Program> m_program;
    WindowStandIn* m_window = nullptr;
    FakeClipboard* m_clipboard = nullptr;

private slots:
    void init() {
        auto clipboard = std::make_unique<FakeClipboard>();
        m_clipboard = clipboard.get();
        m_program = std::make_unique<Program>(endpoints(), std::move(clipboard), [this] {
            auto window = std::make_unique<WindowStandIn>();
            m_window = window.get();
            return std::unique_ptr<ProgramWindow>(std::move(window));
        });
        m_program->openWithoutStartUp();
    }
    void cleanup() { m_program.reset(); }

    // The session shows the browsers' first pages as the program is made, and only it
    // navigates them.
    void theSessionShowsTheStartPages() {
        QCOMPARE(m_window->browsers.logOf("player ->"),
                 std::vector<std::string>{"player -> " + endpoints().playerPage});
        QCOMPARE(m_window->browsers.logOf("content ->"),
                 std::vector<std::string>{"content -> " + endpoints().makerSite + "/"});
    }

    void aChosenChannelShowsItsPage() {
        emit m_window->channelChosen(QStringLiteral("留言"));
        QTRY_COMPARE(m_window->browsers.content.page, endpoints().makerSite + "/book");
        QVERIFY(m_window->browsers.content.shown);
        QVERIFY(!m_window->browsers.player.shown);
    }

    void thePinToggles() {
        emit m_window->pinToggleAsked();
        QVERIFY(m_window->isPinned());
        emit m_window->pinToggleAsked();
        QVERIFY(!m_window->isPinned());
    }

    // 监控 switches the watch; the window shows it, and the watch reads the clipboard into 复制2.
    void theWatchToggles() {
        m_clipboard->copy(QStringLiteral("some text"));
        emit m_window->watchToggleAsked();
        QVERIFY(m_window->watchShownOn);
        QVERIFY(m_clipboard->isReading());
        QTRY_COMPARE(m_window->latest, QStringLiteral("some text"));
        emit m_window->watchToggleAsked();
        QVERIFY(!m_window->watchShownOn);
    }

    // 地址 takes the clipboard's text when it gets the focus.
    void theFocusedAddressBoxTakesTheClipboard() {
        m_clipboard->copy(QStringLiteral("http://h/copied.rmvb"));
        m_window->addressBox = QStringLiteral("before");
        m_window->addressBoxFocus = true;
        emit m_window->addressBoxFocused();
        QTRY_COMPARE(m_window->addressBox, QStringLiteral("http://h/copied.rmvb"));
    }

    // 播放 reads the box as the user left it: an address GBK cannot hold is refused with a box.
    void playReadsTheAddressBox() {
        m_window->addressBox = QStringLiteral("ed2k://|file|\U0001F600.avi|1|H|/");
        DialogAnswers::of(m_window).setNextAnswer(QMessageBox::Ok);
        emit m_window->playAsked();
        const auto asked = DialogAnswers::of(m_window).lastAnswered();
        QVERIFY(asked.has_value());
        QCOMPARE(asked->title, QStringLiteral("友情提醒"));
        QVERIFY(m_window->browsers.logOf("player attached").empty());
    }

    // A dropped file reaches the torrent import, which refuses what is no torrent.
    void aDroppedFileIsImported() {
        DialogAnswers::of(m_window).setNextAnswer(QMessageBox::Ok);
        emit m_window->fileDropped(QStringLiteral("/nonexistent/not-a-torrent.txt"));
        const auto asked = DialogAnswers::of(m_window).lastAnswered();
        QVERIFY(asked.has_value());
        QCOMPARE(asked->title, QString::fromUtf8(shell::TorrentController::kErrorTitle));
    }
};

QTEST_MAIN(ProgramWiringTest)
#include "program_wiring_test.moc"
