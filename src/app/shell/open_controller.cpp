#include "app/shell/open_controller.h"

#include <unistd.h>
#include <QFile>

#include "app/session/main_view.h"
#include "app/session/player_session.h"
#include "app/shell/torrent_controller.h"
#include "platform/qt_text/qt_text.h"

using qt_text::toGbk;
using session::PlayerSession;
using session::PlayRequest;
using session::WindowView;

namespace shell {

static_assert(cli::kMaxRequests <= static_cast<qsizetype>(PlayerSession::kMaxWaiting),
              "a command line the program accepts fits its queue");

OpenController::OpenController(WindowView& window, PlayerSession& session, TorrentController& torrents)
    : m_window(window), m_session(session), m_torrents(torrents) {}

void OpenController::open(const QList<cli::OpenRequest>& requests) {
    std::vector<PlayRequest> queue;
    addPlays(requests, queue);
    if (!queue.empty()) m_session.request(std::move(queue));
}

bool OpenController::takeHandedOver(const QByteArray& message) {
    // Checked again here: the sender is the same user, but not necessarily this program.
    const std::optional<QList<cli::OpenRequest>> requests = cli::decodeRequests(message, cli::probePath);
    if (!requests) return false;
    std::vector<PlayRequest> queue;
    addPlays(*requests, queue);
    // The window comes to the front when the first of them gets its turn, not before.
    auto toTheFront = [this] { m_window.bringToFront(); };
    if (queue.empty())
        queue.push_back(PlayRequest::windowOnly(toTheFront));
    else
        queue.front().windowSteps = toTheFront;
    // Taken whole or refused whole: a full queue says "no" to the sender, who says so.
    return m_session.enqueue(std::move(queue));
}

void OpenController::playWaiting() {
    m_session.runWaiting();
}

bool OpenController::openHandedOver(const QByteArray& message) {
    if (!takeHandedOver(message)) return false;
    playWaiting();
    return true;
}

void OpenController::addPlays(const QList<cli::OpenRequest>& requests, std::vector<PlayRequest>& queue) {
    for (const cli::OpenRequest& request : requests) {
        if (request.kind == cli::OpenKind::TorrentFile)
            queue.push_back(m_torrents.playRequest(
                request.fileName.isEmpty() ? request.text : textPathTo(request.fileName)));
        else
            queue.push_back(PlayRequest::rules(toGbk(request.text)));
    }
}

QString OpenController::textPathTo(const QByteArray& fileName) {
    // The file is imported at its turn through this link, which names it in text and leads to
    // it by its bytes; the links go with the controller.
    if (!m_fileLinks) m_fileLinks = std::make_unique<QTemporaryDir>();
    const QString link = m_fileLinks->filePath(QStringLiteral("%1.torrent").arg(++m_linkCount));
    if (::symlink(fileName.constData(), QFile::encodeName(link).constData()) != 0)
        return QFile::decodeName(fileName);
    return link;
}

}  // namespace shell
