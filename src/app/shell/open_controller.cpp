#include "app/shell/open_controller.h"

#include "app/session/main_view.h"
#include "app/session/player_session.h"
#include "app/shell/torrent_controller.h"
#include "platform/qt_text/qt_text.h"

using qt_text::toGbk;
using session::PlayRequest;
using session::PlayerSession;
using session::WindowView;

namespace shell {

OpenController::OpenController(WindowView& window, PlayerSession& session, TorrentController& torrents)
    : m_window(window), m_session(session), m_torrents(torrents) {}

void OpenController::open(const QList<cli::OpenRequest>& requests) {
    if (!m_started) {
        m_waiting += requests;
        return;
    }
    for (const cli::OpenRequest& request : requests) play(request);
}

void OpenController::startUpFinished() {
    m_started = true;
    open(std::exchange(m_waiting, {}));
}

void OpenController::openHandedOver(const QByteArray& message) {
    // Checked again here: the sender is the same user, but not necessarily this program.
    const std::optional<QList<cli::OpenRequest>> requests = cli::decodeRequests(message, cli::probePath);
    if (!requests) return;
    m_window.bringToFront();
    open(*requests);
}

void OpenController::play(const cli::OpenRequest& request) {
    if (request.kind == cli::OpenKind::TorrentFile)
        m_torrents.playTorrentFile(request.text);
    else
        m_session.request(PlayRequest::rules(toGbk(request.text)));
}

}  // namespace shell
