#pragma once
// What other programs ask of this one: the addresses and .torrent files of the command
// line, given at start-up or handed over by a later start. They play once start-up has
// finished, each as its button plays it: an address as 播放 does, a .torrent file as B T does.
#include <QByteArray>
#include <QList>
#include <QObject>

#include "app/cli/command_line.h"

namespace session { class PlayerSession; }
namespace session { class WindowView; }

namespace shell {

class TorrentController;

class OpenController : public QObject {
    Q_OBJECT
public:
    OpenController(session::WindowView& window, session::PlayerSession& session, TorrentController& torrents);

    // Plays the requests now, or once start-up has finished.
    void open(const QList<cli::OpenRequest>& requests);
    // Start-up has finished: what waited plays.
    void startUpFinished();
    // A later start's message: the window comes to the front, out of the tray too, and what
    // it asks plays. A message that is not well-formed is dropped whole.
    void openHandedOver(const QByteArray& message);

private:
    void play(const cli::OpenRequest& request);

    session::WindowView& m_window;
    session::PlayerSession& m_session;
    TorrentController& m_torrents;
    bool m_started = false;
    QList<cli::OpenRequest> m_waiting;
};

}  // namespace shell
