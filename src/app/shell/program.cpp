#include "app/shell/program.h"

#include "app/config/data_folder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>

#include "app/logging/logging.h"
#include "app/session/player_session.h"
#include "app/shell/channel_controller.h"
#include "app/shell/dialogs.h"
#include "app/shell/main_window.h"
#include "app/shell/play_controller.h"
#include "app/shell/torrent_controller.h"
#include "app/starting/quitting.h"
#include "app/starting/starting_window.h"
#include "app/update/update_check.h"
#include "page/skin/skin.h"
#include "platform/clipboard/clipboard_source.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/qt_text/qt_text.h"
#include "web/page_fetch.h"

using history::DefaultHistoryPath;
using qt_text::fromGbk;
using session::PlayerSession;
using session::PlayRequest;
using skin::applySkin;
using update::FindNewerVersion;
using update::UpdateQuestionText;

namespace shell {

Program::Program(config::Endpoints endpoints) : m_endpoints(std::move(endpoints)) {
    // From now on quitting aborts the page fetches too.
    Quitting::abortFetchesWith(&web::abortAllFetches, &web::fetchesAborted);
    m_window = std::make_unique<MainWindow>(m_endpoints);
    MainWindow& w = *m_window;
    m_session = std::make_unique<PlayerSession>(w, w, m_history, m_endpoints);
    m_play = std::make_unique<PlayController>(
        PlayUnits{w.addressBox(), w.monitorButton(), w.clipboardCopy(), w.clipboardTimer()}, w, *m_session,
        m_history, clipboard::makeClipboardSource());
    m_torrents = std::make_unique<TorrentController>(w, w, w, *m_session);
    m_channels = std::make_unique<ChannelController>(w, w, *m_session, m_endpoints,
                                                     [this] { m_play->setClipboardWatch(true); });
    connectUnits();
}

Program::~Program() = default;

void Program::connectUnits() {
    MainWindow& w = *m_window;
    connect(w.playButton(), &QPushButton::clicked, m_play.get(), &PlayController::playAddressBox);
    connect(w.modeButton(), &QPushButton::clicked, m_play.get(), &PlayController::switchPlayerMode);
    connect(w.historyButton(), &QPushButton::clicked, m_play.get(), &PlayController::openHistoryWindow);
    connect(w.btButton(), &QPushButton::clicked, m_torrents.get(), &TorrentController::chooseAndPlay);
    connect(&w, &MainWindow::playlistFileChosen, m_torrents.get(), &TorrentController::playFile);
    connect(&w, &MainWindow::fileDropped, m_torrents.get(), &TorrentController::fileDropped);
    connect(w.channelList(), &QComboBox::textActivated, m_channels.get(), &ChannelController::chooseChannel);
    connect(w.pinButton(), &QPushButton::clicked, m_channels.get(), &ChannelController::togglePin);
    connect(w.filmButton(), &QPushButton::clicked, m_channels.get(), &ChannelController::searchFilms);

    auto browserLoaded = [this](bool) {
        if (++m_browsersLoaded == 2) reportReadyIfDone();
    };
    connect(w.playerBrowser(), &QWebEngineView::loadFinished, this, browserLoaded, Qt::SingleShotConnection);
    connect(w.contentBrowser(), &QWebEngineView::loadFinished, this, browserLoaded, Qt::SingleShotConnection);
}

void Program::startUp() {
    runStartUp();
}

QCoro::Task<> Program::runStartUp() {
    const auto alive = m_lifeline.watch();
    co_await runStartUpSteps();
    if (!alive) co_return;
    endStartUpSteps();
    if (!Quitting::underway()) m_session->open();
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
    connect(m_starting.get(), &StartingWindow::closedByUser, this, [] { Quitting::now(0); });
    co_await runStartUpSteps();
    if (!alive) co_return;
    endStartUpSteps();
    // The main window shows before the starting window goes, so the program always has one;
    // what waited plays once the window manager has given the window its maximised size.
    if (Quitting::underway()) co_return;
    m_window->openToTheUser();
    co_await m_window->untilLaidOut();
    if (!alive || Quitting::underway()) co_return;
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
    m_window->setStarting(true);
    // 1 and 10: the update check keeps its own regex object for the length of the check.
    m_window->acceptDroppedFiles();    // 2: dropped torrent files
    m_play->setClipboardWatch(false);  // 3: the clipboard watch starts off
    desktop::writeDesktopLauncher();   // 4: failures are ignored
    m_window->showTrayIcon();          // 5
    applySkin(m_window.get());         // 6
    co_await runUpdateCheck();         // 7
    // The starting window's close box or the tray's 关闭软件 may have ended the run meanwhile.
    if (!alive || Quitting::underway()) co_return;
    m_history.open(DefaultHistoryPath(config::userDataFolder()));  // 8
    co_await m_session->runNow(PlayRequest::startPageCheck());     // 9
}

void Program::endStartUpSteps() {
    m_window->setStarting(false);
    m_startUpDone = true;
    emit startUpFinished();
    reportReadyIfDone();
}

void Program::reportReadyIfDone() {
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
    const auto version = FindNewerVersion(page);
    if (!version) co_return;
    const MessageBox::Content question{QMessageBox::NoIcon, QStringLiteral("升级吗"),
                                       fromGbk(UpdateQuestionText(*version)),
                                       QMessageBox::Ok | QMessageBox::Cancel};
    const QMessageBox::StandardButton answer =
        co_await MessageBox::ask(m_window.get(), question, QStringLiteral("升级吗"));
    if (!alive || Quitting::underway()) co_return;
    if (answer == QMessageBox::Ok)
        co_await m_session->runNow(PlayRequest::showInPlayer(m_endpoints.downloadPage));
}

}  // namespace shell
