#pragma once
// What other programs ask of this one: the addresses and .torrent files of the command
// line, given at start-up or handed over by a later start. Each becomes a request in the
// player session's queue at once, where it waits while the program starts up; it plays as
// its button plays it: an address as 播放 does, a .torrent file as B T does.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/cli/command_line.h"
#include "app/session/play_request.h"

namespace session {
class PlayerSession;
}
namespace session {
class WindowView;
}

namespace shell {

class TorrentController;

class OpenController : public QObject {
    Q_OBJECT
public:
    OpenController(session::WindowView& window, session::PlayerSession& session, TorrentController& torrents);

    // Queues the requests in the session.
    void open(const QList<cli::OpenRequest>& requests);
    // A later start's message: when its turn comes the window comes to the front, out of the
    // tray too, and then what it asks plays. A message that is not well-formed is dropped
    // whole, and so is one that would take the queue past its bound. True when the message
    // was taken into the queue.
    bool openHandedOver(const QByteArray& message);
    // The same in two steps, for a sender waiting for the answer: takeHandedOver puts the
    // requests into the session's queue without starting it, so the answer can go out first;
    // playWaiting then lets the queue run.
    bool takeHandedOver(const QByteArray& message);
    void playWaiting();

private:
    void addPlays(const QList<cli::OpenRequest>& requests, std::vector<session::PlayRequest>& queue);
    // A text path that opens the file named by these bytes: a link to it in a folder of ours.
    QString textPathTo(const QByteArray& fileName);

    session::WindowView& m_window;
    session::PlayerSession& m_session;
    TorrentController& m_torrents;
    std::unique_ptr<QTemporaryDir> m_fileLinks;  // made when the first such file is asked for
    int m_linkCount = 0;
};

}  // namespace shell
