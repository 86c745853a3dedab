#pragma once
// The whole program for one run: the watch history, the main window with its tray icon and
// its placement on the screen, the player session and the controllers, connected to one
// another. main() creates one from the endpoints it has read; tests create one from their own,
// and may hand it a clipboard and a window of their own.
#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

#include "app/config/endpoints.h"
#include "catalogue/history/history_store.h"
#include "platform/clipboard/clipboard_source.h"
#include "web/lifeline.h"

namespace session {
class PlayerSession;
}

namespace shell {

class ChannelController;
class PlayController;
class ProgramWindow;
class Quitting;
class StartingWindow;
class TorrentController;
class TrayIcon;
class WindowPlacement;

// Makes the main window the program runs with.
using WindowMaker = std::function<std::unique_ptr<ProgramWindow>()>;
// The real one: MainWindow.
std::unique_ptr<ProgramWindow> makeMainWindow();

class Program : public QObject {
    Q_OBJECT
public:
    // quitting is the run's (main() owns it); a program made without one has its own (tests).
    // clipboard: the clipboard the clipboard watch and 地址 read.
    Program(config::Endpoints endpoints, Quitting& quitting,
            std::unique_ptr<clipboard::ClipboardSource> clipboard = clipboard::makeClipboardSource(),
            const WindowMaker& makeWindow = makeMainWindow);
    explicit Program(config::Endpoints endpoints,
                     std::unique_ptr<clipboard::ClipboardSource> clipboard = clipboard::makeClipboardSource(),
                     const WindowMaker& makeWindow = makeMainWindow);
    ~Program() override;

    // The start-up sequence; runs once, before the user can act, and returns at its first wait
    // (startUpFinished tells its end). Requests asked for meanwhile wait in the player
    // session's queue and run when it has finished.
    void startUp();
    // The program's start as the user meets it: a small starting window (the one given, already
    // on screen, or a new one) shows and takes nothing but its close box; the start-up sequence
    // runs; then the main window opens maximised, and once it is laid out the requests that
    // waited run (started() then). Returns at the first wait.
    void start();
    void start(std::unique_ptr<StartingWindow> starting);
    // For tests that bring their own pages instead of running start-up: the session takes
    // requests as it does after start-up.
    void openWithoutStartUp();

    const config::Endpoints& endpoints() const { return m_endpoints; }
    history::HistoryStore& history() { return m_history; }
    ProgramWindow& window() { return *m_window; }
    TrayIcon& tray() { return *m_tray; }
    session::PlayerSession& session() { return *m_session; }
    PlayController& play() { return *m_play; }
    TorrentController& torrents() { return *m_torrents; }
    ChannelController& channels() { return *m_channels; }
    // The starting window while start() runs start-up, otherwise null.
    StartingWindow* startingWindow() const { return m_starting.get(); }

signals:
    void startUpFinished();
    // start() has opened the main window to the user and let waiting requests run.
    void started();
    // Start-up has finished and the player and content browsers have loaded.
    void ready();

private:
    void connectWindow();
    QCoro::Task<> runStartUp();
    QCoro::Task<> runStart(std::unique_ptr<StartingWindow> starting);
    // Skips what is left once the program is going (destroyed or quitting).
    QCoro::Task<> runStartUpSteps();
    void endStartUpSteps();
    QCoro::Task<> runUpdateCheck();
    void reportReadyIfDone();

    Program(config::Endpoints endpoints, std::unique_ptr<Quitting> own, Quitting* given,
            std::unique_ptr<clipboard::ClipboardSource> clipboard, const WindowMaker& makeWindow);

    std::unique_ptr<Quitting> m_ownQuitting;
    Quitting& m_quitting;
    const config::Endpoints m_endpoints;
    history::HistoryStore m_history;  // "bflb.edb", open for the whole run
    std::unique_ptr<ProgramWindow> m_window;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<session::PlayerSession> m_session;
    std::unique_ptr<PlayController> m_play;
    std::unique_ptr<TorrentController> m_torrents;
    std::unique_ptr<ChannelController> m_channels;
    std::unique_ptr<StartingWindow> m_starting;
    int m_browsersLoaded = 0;
    bool m_startUpDone = false;
    bool m_readyReported = false;
    web::Lifeline m_lifeline;
};

}  // namespace shell
