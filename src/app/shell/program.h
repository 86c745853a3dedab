#pragma once
// The whole program for one run: the watch history, the main window, the player session
// and the controllers, connected to one another. main() creates one from the endpoints it
// has read; tests create one from their own.
#include <QObject>
#include <memory>

#include "catalogue/history/history_store.h"
#include "app/config/endpoints.h"

namespace session { class PlayerSession; }

namespace shell {

class ChannelController;
class MainWindow;
class PlayController;
class TorrentController;

class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(config::Endpoints endpoints);
    ~Program() override;

    // The start-up sequence; runs once, before the user can act.
    void startUp();
    // The program's start as the user meets it: the start-up sequence runs before the window
    // is shown, so its first frame is skinned and captioned and nothing the user does reaches
    // a handler early; then the window opens maximised.
    void start();

    const config::Endpoints& endpoints() const { return m_endpoints; }
    history::HistoryStore& history() { return m_history; }
    MainWindow& window() { return *m_window; }
    session::PlayerSession& session() { return *m_session; }
    PlayController& play() { return *m_play; }
    TorrentController& torrents() { return *m_torrents; }
    ChannelController& channels() { return *m_channels; }

signals:
    void startUpFinished();
    // Start-up has finished and the player and content browsers have loaded.
    void ready();

private:
    void connectUnits();
    void runUpdateCheck();
    void reportReadyIfDone();

    const config::Endpoints m_endpoints;
    history::HistoryStore m_history;  // "bflb.edb", open for the whole run
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<session::PlayerSession> m_session;
    std::unique_ptr<PlayController> m_play;
    std::unique_ptr<TorrentController> m_torrents;
    std::unique_ptr<ChannelController> m_channels;
    int m_browsersLoaded = 0;
    bool m_startUpDone = false;
    bool m_readyReported = false;
};

}  // namespace shell
