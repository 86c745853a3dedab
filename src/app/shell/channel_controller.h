#pragma once
// The channel list, the pin button and the film search. A channel choice is a request to the
// player session. Owns what the film list window keeps across its openings: the catalogue
// state and the two regex objects.
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "app/config/endpoints.h"
#include "catalogue/listing/catalogue_state.h"
#include "page/regex/regex_object.h"
#include "web/lifeline.h"

namespace session {
class BrowserView;
}
namespace session {
class PlayerSession;
}
namespace session {
class WindowView;
}
namespace film_list {
class FilmListWindow;
}

namespace shell {

class ChannelController : public QObject {
    Q_OBJECT
public:
    ChannelController(session::BrowserView& browsers, session::WindowView& window,
                      session::PlayerSession& session, config::Endpoints endpoints,
                      std::function<void()> switchClipboardWatchOn);
    ~ChannelController() override;

    void chooseChannel(const QString& itemText);  // an item of 组合框2 chosen
    void togglePin();                             // 按钮文件关联
    // 电影: the film list window opens window-modal, or comes to the front when it is open.
    void searchFilms();
    // The film list window while it is open, otherwise null.
    film_list::FilmListWindow* filmListWindow() const;

private:
    QCoro::Task<> showFilmList();

    session::BrowserView& m_browsers;
    session::WindowView& m_window;
    session::PlayerSession& m_session;
    const config::Endpoints m_endpoints;
    std::function<void()> m_switchClipboardWatchOn;
    listing::CatalogueState m_catalogue;  // kept across openings of the film list window
    regex::RegexObject m_listingRegex;    // listing pages and their pager line
    regex::RegexObject m_filmPageRegex;   // the play-address blocks of one film page
    QPointer<QDialog> m_films;            // the film list window while it is open
    web::Lifeline m_lifeline;
};

// The path on the maker's site of a channel item, compared byte for byte with the item
// texts; nullptr when the text names no channel.
const char* channelPagePath(const std::string& itemText);

}  // namespace shell
