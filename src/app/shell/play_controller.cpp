#include "app/shell/play_controller.h"

#include <QTimer>

#include "app/session/main_view.h"
#include "app/session/player_session.h"
#include "app/shell/clipboard_watch.h"
#include "app/shell/copy_prompt.h"
#include "app/shell/dialogs.h"
#include "app/shell/window_roles.h"
#include "app/shell/window_wait.h"
#include "catalogue/history_window/history_window.h"
#include "platform/clipboard/clipboard_source.h"
#include "platform/qt_text/qt_text.h"

using history::HistoryStore;
using history_window::HistoryWindow;
using qt_text::toGbk;
using session::MainView;
using session::PlayerSession;
using session::PlayRequest;

namespace shell {

PlayController::PlayController(MainView& view, AddressBoxView& addressBox, ClipboardWatchView& watchView,
                               PlayerSession& session, HistoryStore& history,
                               std::unique_ptr<clipboard::ClipboardSource> clipboard)
    : m_view(view), m_addressBox(addressBox), m_session(session), m_history(history) {
    m_watch = new ClipboardWatch(std::move(clipboard), watchView, this);
    connect(m_watch, &ClipboardWatch::playableTextCopied, this, &PlayController::offerToPlay);
    connect(&session, &PlayerSession::playBegan, this, [this] { setClipboardWatch(true); });
}

PlayController::~PlayController() {
    if (m_prompt) delete m_prompt.data();
    // The window replays through this controller: it goes first.
    if (m_historyWindow) delete m_historyWindow.data();
}

void PlayController::playAddressBox() {
    if (refuseUnplayable(m_addressBox.addressBoxText())) return;
    // The text is taken now, as the user asks; the play keeps it whatever the box shows later.
    m_session.request(PlayRequest::rules(m_view.addressText()));
}

bool PlayController::refuseUnplayable(const QString& address) {
    // An ed2k, thunder or magnet address holding a character GBK cannot hold has no faithful
    // form: played, it would be another address than the one asked for.
    if (qt_text::playableAddress(address)) return false;
    MessageBox::ask(
        m_view.dialogParent(),
        {QMessageBox::Information, QStringLiteral("友情提醒"),
         QStringLiteral("这个地址含有无法用GBK表示的字符，不能播放：\n%1").arg(address), QMessageBox::Ok},
        QStringLiteral("地址无法播放"));
    return true;
}

void PlayController::switchPlayerMode() {
    m_session.request(PlayRequest::switchMode());
}

void PlayController::openHistoryWindow() {
    if (m_historyWindow) {
        raiseOpenWindow(m_historyWindow);
        return;
    }
    showHistoryWindow();
}

QCoro::Task<> PlayController::showHistoryWindow() {
    const auto alive = m_lifeline.watch();
    auto* window = new HistoryWindow(
        m_history, [this](const std::string& address) { replay(address); }, m_view.dialogParent());
    connect(window, &QDialog::finished, window, &QObject::deleteLater);
    m_historyWindow = window;
    window->open();
    co_await untilFinished(window, QDialog::Rejected);
    if (!alive) co_return;
    m_session.parkSideBrowser();
}

void PlayController::replay(const std::string& address) {
    // The address box, the play, then the window closes: the play is queued now and runs from
    // the loop, so the window closes at once and never waits for it.
    m_view.showAddress(address);
    m_session.enqueue({PlayRequest::rules(address)});
    QTimer::singleShot(0, &m_session, &PlayerSession::runWaiting);
}

history_window::HistoryWindow* PlayController::historyWindow() const {
    return static_cast<HistoryWindow*>(m_historyWindow.data());
}

CopyPrompt* PlayController::copyPrompt() const {
    return m_prompt.data();
}

void PlayController::setClipboardWatch(bool on) {
    m_watch->setOn(on);
}

void PlayController::addressBoxFocused() {
    if (!m_session.busy()) takeClipboardIntoAddressBox();
}

QCoro::Task<> PlayController::takeClipboardIntoAddressBox() {
    const QString before = m_addressBox.addressBoxText();
    const auto alive = m_lifeline.watch();
    const QString text = co_await m_watch->currentText();
    if (!alive) co_return;
    // Typed into or left while the clipboard's owner answered: what the user did stays.
    if (!m_addressBox.addressBoxHasFocus() || m_addressBox.addressBoxText() != before) co_return;
    m_addressBox.takeIntoAddressBox(text);
}

void PlayController::offerToPlay() {
    // A prompt already open stays the only one.
    if (m_prompt) return;
    m_prompt = new CopyPrompt(m_view.dialogParent());
    connect(m_prompt, &CopyPrompt::playRequested, this, &PlayController::playFromPrompt);
    m_prompt->show();
}

void PlayController::playFromPrompt() {
    if (refuseUnplayable(m_watch->clipboardText())) return;
    // The address is the clipboard text of this moment; the window steps run when the play
    // gets its turn, so they do not disturb a play still waiting for the page.
    PlayRequest play = PlayRequest::rules(toGbk(m_watch->clipboardText()));
    play.windowSteps = [this] {
        m_view.setPlaylistCaption(QStringLiteral("BT播放列表……") + QString(8, QLatin1Char(' ')));
        m_view.bringToFront();
    };
    play.parksSideBrowser = true;
    m_session.request(std::move(play));
}

}  // namespace shell
