#pragma once
// Torrent import: the BT button chooses, imports and plays a .torrent file, a file dropped
// on the window is imported without playing, and an item chosen in the BT playlist plays
// that one file of the torrent. Owns the torrent record of the last import.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <string>

#include "app/session/play_request.h"
#include "platform/torrent/torrent_reader.h"
#include "web/lifeline.h"

namespace session {
class AddressView;
}
namespace session {
class PlayerSession;
}
namespace session {
class PlaylistView;
}
namespace session {
class WindowView;
}

namespace shell {

class TorrentController : public QObject {
    Q_OBJECT
public:
    TorrentController(session::PlaylistView& playlist, session::AddressView& address,
                      session::WindowView& window, session::PlayerSession& session);

    void fileDropped(const QString& path);
    // BT clicked: the file dialog opens, and the file chosen plays once it is answered.
    void chooseAndPlay();
    // That play as a request to the player session: the file is imported, listed and its
    // magnet address submitted when the request's turn comes.
    session::PlayRequest playRequest(const QString& path);
    void playFile(int fileIndex);  // an item of 组合框1 chosen; its file's index in the torrent

    const torrent::TorrentRecord& torrent() const { return m_torrent; }
    const std::string& selectedPlaylistIndex() const { return m_selectedPlaylistIndex; }  // decimal text

    // The dialog's filter: a description with its pattern, as Qt shows and applies it.
    static const char* const kFileFilter;
    static const char* const kInvalidFileText;
    static const char* const kErrorTitle;

private:
    QCoro::Task<> chooseFileAndPlay();
    bool importFile(const QString& path);  // false (after the error box) when it is not a valid torrent
    void fillPlaylist();

    session::PlaylistView& m_playlist;
    session::AddressView& m_address;
    session::WindowView& m_window;
    session::PlayerSession& m_session;
    torrent::TorrentRecord m_torrent;  // the last import, valid or not
    std::string m_selectedPlaylistIndex;
    web::Lifeline m_lifeline;
};

// "magnet:?xt=urn:btih:" + the hash with its ASCII letters upper-cased.
std::string magnetAddress(const std::string& infoHash);
// "bt://" + the upper-cased hash + "/" + the file's index in the torrent.
std::string btFileAddress(const std::string& infoHash, const std::string& fileIndex);

}  // namespace shell
