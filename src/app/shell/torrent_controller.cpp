#include "app/shell/torrent_controller.h"

#include <QFile>

#include "app/session/main_view.h"
#include "app/session/player_session.h"
#include "app/shell/dialogs.h"
#include "platform/qt_text/qt_text.h"
#include "platform/torrent/torrent_reader.h"
#include "web/encoding.h"

using qt_text::fromGbk;
using session::AddressView;
using session::PlayerSession;
using session::PlaylistView;
using session::PlayRequest;
using session::WindowView;
using torrent::readTorrentFile;

namespace shell {

const char* const TorrentController::kFileFilter = "种子文件(*.torrent)";
const char* const TorrentController::kInvalidFileText =
    "这不是一个有效的 torrent种子文件，或该文件不完整或已损坏！";
const char* const TorrentController::kErrorTitle = "错误！";

namespace {

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string magnetAddress(const std::string& infoHash) {
    return "magnet:?xt=urn:btih:" + upperAscii(infoHash);
}

std::string btFileAddress(const std::string& infoHash, const std::string& fileIndex) {
    return "bt://" + upperAscii(infoHash) + "/" + fileIndex;
}

TorrentController::TorrentController(PlaylistView& playlist, AddressView& address, WindowView& window,
                                     PlayerSession& session)
    : m_playlist(playlist), m_address(address), m_window(window), m_session(session) {}

void TorrentController::chooseAndPlay() {
    chooseFileAndPlay();
}

QCoro::Task<> TorrentController::chooseFileAndPlay() {
    const auto alive = m_lifeline.watch();
    m_playlist.showPlaylist();
    m_playlist.clearPlaylist();
    const QString path = co_await FileDialog::chooseFile(
        m_window.dialogParent(), QString::fromUtf8(kFileFilter), QStringLiteral("通用对话框1"));
    if (!alive || path.isEmpty()) co_return;
    m_session.request(playRequest(path));
}

PlayRequest TorrentController::playRequest(const QString& path) {
    // The file is imported when the play's turn comes, so its error box and playlist belong to
    // it, and a file handed over during start-up waits with the rest.
    return PlayRequest::submitWhenDue([this, path]() -> QCoro::Task<std::optional<std::string>> {
        m_playlist.showPlaylist();
        m_playlist.clearPlaylist();
        if (!importFile(path)) co_return std::nullopt;
        fillPlaylist();
        co_return magnetAddress(m_torrent.infoHash);
    });
}

void TorrentController::fileDropped(const QString& path) {
    if (path.isEmpty()) return;
    if (!importFile(path)) return;
    // Not submitted: the user plays it with the Play button or one file from the playlist.
    m_address.showAddress(magnetAddress(m_torrent.infoHash));
    m_playlist.showPlaylist();
    fillPlaylist();
}

void TorrentController::playFile(int fileIndex) {
    if (fileIndex < 0) return;
    m_selectedPlaylistIndex = std::to_string(fileIndex);
    // One file of the torrent: neither the play rules nor the history are involved.
    m_session.request(PlayRequest::submit(btFileAddress(m_torrent.infoHash, m_selectedPlaylistIndex)));
}

bool TorrentController::importFile(const QString& path) {
    m_torrent = readTorrentFile(QFile::encodeName(path).toStdString());
    if (!m_torrent.infoHash.empty()) return true;
    // Shown without waiting for it: the request that imported the file ends here.
    MessageBox::ask(m_window.dialogParent(),
                    {QMessageBox::Critical, QString::fromUtf8(kErrorTitle),
                     QString::fromUtf8(kInvalidFileText), QMessageBox::Ok},
                    QStringLiteral("种子错误"));
    return false;
}

void TorrentController::fillPlaylist() {
    m_playlist.clearPlaylist();
    for (size_t i = 0; i < m_torrent.fileNames.size(); ++i) {
        // Pad files are not listed, so an item's place in the list may differ from the file's
        // index in the torrent; the item carries the latter.
        if (i < m_torrent.padFiles.size() && m_torrent.padFiles[i]) continue;
        m_playlist.addPlaylistItem(fromGbk(web::Utf8ToGbk(m_torrent.fileNames[i])), static_cast<int>(i));
    }
}

}  // namespace shell
