/*
 * Builds the program's units around one window and runs its start-up. The constructors make the
 * placement, tray, player session and the three controllers in dependency order, then
 * connectWindow routes the window's signals to the controllers. Start-up closes the session so
 * that incoming requests wait, runs the numbered steps (update check, history, start-page check),
 * then reopens the session. start() does this behind a starting window and opens the main window
 * maximised before the session opens; startUp() does it without either. ready is emitted once,
 * after start-up has ended and both the player and content browsers have loaded, in whichever
 * order.
 */
#include "app/shell/program.h"

#include "app/config/data_folder.h"

#include "app/logging/logging.h"
#include "app/session/player_session.h"
#include "app/shell/channel_controller.h"
#include "app/shell/clipboard_watch.h"
#include "app/shell/dialogs.h"
#include "app/shell/main_window.h"
#include "app/shell/play_controller.h"
#include "app/shell/torrent_controller.h"
#include "app/shell/tray_icon.h"
#include "app/shell/window_placement.h"
#include "app/starting/quitting.h"
#include "app/starting/starting_window.h"
#include "app/update/update_check.h"
#include "page/skin/skin.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/qt_text/qt_text.h"
#include "web/page_fetch.h"

using history::defaultHistoryPath;
using qt_text::fromGbk;
using session::PlayerSession;
using session::PlayRequest;
using skin::applySkin;
using update::findNewerVersion;
using update::updateQuestionText;

namespace shell {

std::unique_ptr<ProgramWindow> makeMainWindow() {
    return std::make_unique<MainWindow>();
}

// Borrows the caller's Quitting, so the delegated constructor is given no owned one.
Program::Program(config::Endpoints endpoints, Quitting& quitting,
                 std::unique_ptr<clipboard::ClipboardSource> clipboard, const WindowMaker& makeWindow)
    : Program(std::move(endpoints), nullptr, &quitting, std::move(clipboard), makeWindow) {}

// Owns a Quitting of its own, which m_ownQuitting keeps alive.
Program::Program(config::Endpoints endpoints, std::unique_ptr<clipboard::ClipboardSource> clipboard,
                 const WindowMaker& makeWindow)
    : Program(std::move(endpoints), std::make_unique<Quitting>(), nullptr, std::move(clipboard), makeWindow) {}

// A given Quitting wins; when it is null the owned one is used.
Program::Program(config::Endpoints endpoints, std::unique_ptr<Quitting> own, Quitting* given,
                 std::unique_ptr<clipboard::ClipboardSource> clipboard, const WindowMaker& makeWindow)
    : m_ownQuitting(std::move(own)),
      m_quitting(given ? *given : *m_ownQuitting),
      m_endpoints(std::move(endpoints)) {
    // From now on quitting aborts the page fetches too.
    m_quitting.abortFetchesWith([] { web::abortAllFetches(); });
    m_window = makeWindow();
    ProgramWindow& w = *m_window;
    // The placement comes before the tray, which takes it, and the session comes before the
    // controllers, which all take *m_session.
    m_placement = std::make_unique<WindowPlacement>(w, m_quitting);
    m_tray = std::make_unique<TrayIcon>(w, w, *m_placement, m_endpoints, m_quitting);
    // The callback reads the quitting state at each call, not once here.
    m_session = std::make_unique<PlayerSession>(w, w, m_history, m_endpoints,
                                                [this] { return m_quitting.underway(); });
    m_play = std::make_unique<PlayController>(w, w, w, *m_session, m_history, std::move(clipboard));
    m_torrents = std::make_unique<TorrentController>(w, w, w, *m_session);
    m_channels = std::make_unique<ChannelController>(w, w, *m_session, m_endpoints,
                                                     [this] { m_play->setClipboardWatch(true); });
    // Every controller must exist by now, because connectWindow dereferences each of them.
    connectWindow();
    m_session->showStartPages();
}

Program::~Program() = default;

void Program::connectWindow() {
    ProgramWindow& w = *m_window;
    PlayController* play = m_play.get();
    TorrentController* torrents = m_torrents.get();
    ChannelController* channels = m_channels.get();
    connect(&w, &ProgramWindow::playAsked, play, &PlayController::playAddressBox);
    connect(&w, &ProgramWindow::addressBoxFocused, play, &PlayController::addressBoxFocused);
    connect(&w, &ProgramWindow::modeSwitchAsked, play, &PlayController::switchPlayerMode);
    connect(&w, &ProgramWindow::historyAsked, play, &PlayController::openHistoryWindow);
    connect(&w, &ProgramWindow::watchToggleAsked, &play->clipboardWatch(), &ClipboardWatch::toggle);
    connect(&w, &ProgramWindow::torrentChoiceAsked, torrents, &TorrentController::chooseAndPlay);
    connect(&w, &ProgramWindow::playlistFileChosen, torrents, &TorrentController::playFile);
    connect(&w, &ProgramWindow::fileDropped, torrents, &TorrentController::fileDropped);
    connect(&w, &ProgramWindow::channelChosen, channels, &ChannelController::chooseChannel);
    connect(&w, &ProgramWindow::pinToggleAsked, channels, &ChannelController::togglePin);
    connect(&w, &ProgramWindow::filmSearchAsked, channels, &ChannelController::searchFilms);

    // Each connection is single-shot, so each browser counts at most once: content loads (1), then
    // player (2), and only then is readiness checked.
    auto browserLoaded = [this] {
        if (++m_browsersLoaded == 2) reportReadyIfDone();
    };
    connect(&w, &ProgramWindow::playerBrowserLoaded, this, browserLoaded, Qt::SingleShotConnection);
    connect(&w, &ProgramWindow::contentBrowserLoaded, this, browserLoaded, Qt::SingleShotConnection);
}

void Program::startUp() {
    runStartUp();
}

// This path shows no starting window and does no placement; the session opens unless quitting has
// begun.
QCoro::Task<> Program::runStartUp() {
    const auto alive = m_lifeline.watch();
    co_await runStartUpSteps();
    if (!alive) co_return;
    endStartUpSteps();
    if (!m_quitting.underway()) m_session->open();
}

void Program::start() {
    auto starting = std::make_unique<StartingWindow>();
    starting->show();
    start(std::move(starting));
}

void Program::start(std::unique_ptr<StartingWindow> starting) {
    runStart(std::move(starting));
}

QCoro::Task<> Program::runStart(std::unique_ptr<StartingWindow> starting) {
    const auto alive = m_lifeline.watch();
    m_starting = std::move(starting);
    // The user closing the starting window starts quitting, which the steps check after each
    // await.
    connect(m_starting.get(), &StartingWindow::closedByUser, this, [this] { m_quitting.now(0); });
    co_await runStartUpSteps();
    if (!alive) co_return;
    endStartUpSteps();
    // The main window shows before the starting window goes, so the program always has one;
    // what waited plays once the window manager has given the window its maximised size.
    if (m_quitting.underway()) co_return;
    // The window is maximised and laid out before the starting window goes and before waiting
    // requests play, so those plays are placed for the final size.
    m_placement->openMaximised();
    co_await m_placement->untilLaidOut();
    if (!alive || m_quitting.underway()) co_return;
    m_starting->finish();
    m_starting.reset();
    m_session->open();
    emit started();
}

void Program::openWithoutStartUp() {
    m_session->open();
}

QCoro::Task<> Program::runStartUpSteps() {
    const auto alive = m_lifeline.watch();
    // What is asked meanwhile (a later start, the command line) waits for the end.
    m_session->close();
    m_tray->setStarting(true);
    // 1 and 10: the update check keeps its own regex object for the length of the check.
    m_window->acceptDroppedFiles();    // 2: dropped torrent files
    m_play->setClipboardWatch(false);  // 3: the clipboard watch starts off
    desktop::writeDesktopLauncher();   // 4: failures are ignored
    m_tray->show();                    // 5
    applySkin(m_window.get());         // 6
    // Awaited before the history opens, so the history and start-page steps never run while the
    // update question is still open.
    co_await runUpdateCheck();         // 7
    // The starting window's close box or the tray's 关闭软件 may have ended the run meanwhile.
    if (!alive || m_quitting.underway()) co_return;
    m_history.open(defaultHistoryPath(config::userDataFolder()));  // 8
    // Runs at once through the session even though it is closed, and the steps end only after it
    // has finished.
    co_await m_session->runNow(PlayRequest::startPageCheck());     // 9
}

void Program::endStartUpSteps() {
    m_tray->setStarting(false);
    m_startUpDone = true;
    emit startUpFinished();
    reportReadyIfDone();
}

void Program::reportReadyIfDone() {
    // Called both from endStartUpSteps and from the browser-load counter; m_readyReported keeps
    // ready to one emission whichever of them arrives last.
    if (m_startUpDone && m_browsersLoaded >= 2 && !m_readyReported) {
        m_readyReported = true;
        qCDebug(startupLog) << "ready";
        emit ready();
    }
}

QCoro::Task<> Program::runUpdateCheck() {
    const auto alive = m_lifeline.watch();
    const std::string page = co_await web::FetchPageText(m_endpoints.makerSite + "/bb1.html");
    if (!alive) co_return;
    const auto version = findNewerVersion(page);
    // A page that shows no newer version ends the check quietly.
    if (!version) co_return;
    const MessageBox::Content question{QMessageBox::NoIcon, QStringLiteral("升级吗"),
                                       fromGbk(updateQuestionText(*version)),
                                       QMessageBox::Ok | QMessageBox::Cancel};
    const QMessageBox::StandardButton answer =
        co_await MessageBox::ask(m_window.get(), question, QStringLiteral("升级吗"));
    if (!alive || m_quitting.underway()) co_return;
    // Only an Ok answer shows the download page in the player; Cancel or a closed box does
    // nothing.
    if (answer == QMessageBox::Ok)
        co_await m_session->runNow(PlayRequest::showInPlayer(m_endpoints.downloadPage));
}

}  // namespace shell
