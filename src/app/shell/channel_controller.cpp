/*
 * Maps a chosen channel item to a page on the maker's site and queues it as a show-channel request
 * on the player session, flips the window's pin, and opens the film list window one at a time. The
 * window is made on demand, deleted after it finishes, and tracked by a QPointer, so a second
 * search raises the open one. Each window borrows the controller's catalogue state and regex
 * objects, so the destructor deletes it first. When it closes, the side browser is parked.
 */
#include "app/shell/channel_controller.h"

#include <string>

#include "app/session/main_view.h"
#include "app/session/player_session.h"
#include "app/shell/window_wait.h"
#include "catalogue/film_list/film_list_window.h"

using film_list::FilmListHost;
using film_list::FilmListWindow;
using session::BrowserView;
using session::PlayerSession;
using session::PlayRequest;
using session::WindowView;

namespace shell {

namespace {

struct Channel {
    const char* itemText;
    const char* path;
};

// In the order they are compared; "爱奇艺 " really ends with a space.
const Channel kChannelPages[] = {
    {"电视直播", "/tv/tv.html"},
    {"uusee直播", "/tv/uusee1.html"},
    {"凤凰视频", "/tv/fhsp1.html"},
    {"酷狗音乐", "/tv/kgyy1.html"},
    {"在线电台", "/tv/wldt1.html"},
    {"爱奇艺 ", "/tv/qyzx1.html"},
    {"留言", "/book"},
};

}  // namespace

// Scans in table order and returns the first exact match, so "爱奇艺" without its trailing space
// gives nullptr and the choice does nothing.
const char* channelPagePath(const std::string& itemText) {
    for (const Channel& channel : kChannelPages)
        if (itemText == channel.itemText) return channel.path;
    return nullptr;
}

ChannelController::ChannelController(BrowserView& browsers, WindowView& window, PlayerSession& session,
                                     config::Endpoints endpoints,
                                     std::function<void()> switchClipboardWatchOn)
    : m_browsers(browsers),
      m_window(window),
      m_session(session),
      m_endpoints(std::move(endpoints)),
      m_switchClipboardWatchOn(std::move(switchClipboardWatchOn)) {
    m_catalogue.catalogueBase = m_endpoints.catalogueBase;
}

ChannelController::~ChannelController() {
    // The window works on this controller's catalogue state and regex objects: it goes first.
    if (m_films) delete m_films.data();
}

FilmListWindow* ChannelController::filmListWindow() const {
    // The cast holds because showFilmList is the only place m_films is set, always to a
    // FilmListWindow.
    return static_cast<FilmListWindow*>(m_films.data());
}

void ChannelController::chooseChannel(const QString& itemText) {
    const char* path = channelPagePath(itemText.toStdString());
    if (!path) return;
    // For example, "凤凰视频" becomes makerSite + "/tv/fhsp1.html", shown when the request's turn
    // comes.
    m_session.request(PlayRequest::showChannel(m_endpoints.makerSite + path));
}

void ChannelController::togglePin() {
    m_window.setPinned(!m_window.isPinned());
}

void ChannelController::searchFilms() {
    // The QPointer turns null once deleteLater has run after the window finished, so a closed
    // window leads to a new one.
    if (m_films) {
        raiseOpenWindow(m_films);
        return;
    }
    showFilmList();
}

QCoro::Task<> ChannelController::showFilmList() {
    const auto alive = m_lifeline.watch();
    // A pinned main window would cover the film list it opens.
    m_window.setPinned(false);
    FilmListHost host;
    host.switchClipboardWatchOn = [this] {
        if (m_switchClipboardWatchOn) m_switchClipboardWatchOn();
    };
    host.unpinMainWindow = [this] { m_window.setPinned(false); };
    host.parkSideBrowser = [this] { m_session.parkSideBrowser(); };
    auto* films = new FilmListWindow(m_catalogue, m_listingRegex, m_filmPageRegex, std::move(host),
                                     m_window.dialogParent());
    connect(films, &QDialog::finished, films, &QObject::deleteLater);
    m_films = films;
    films->open();
    co_await untilFinished(films, QDialog::Rejected);
    // The controller may be gone when the wait ends; members are not touched then.
    if (!alive) co_return;
    m_session.parkSideBrowser();
}

}  // namespace shell
