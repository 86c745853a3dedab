#pragma once
// The channel list, the pin button and the film search. A channel choice is a request to the
// player session. Owns what the film list window keeps across its openings: the catalogue
// state and the two regex objects.
#include <QObject>
#include <functional>
#include <string>

#include "catalogue/listing/catalogue_state.h"
#include "app/config/endpoints.h"
#include "page/regex/regex_object.h"

namespace session { class BrowserView; }
namespace session { class PlayerSession; }
namespace session { class WindowView; }

namespace shell {


class ChannelController : public QObject {
    Q_OBJECT
public:
    ChannelController(session::BrowserView& browsers, session::WindowView& window, session::PlayerSession& session,
                      config::Endpoints endpoints, std::function<void()> switchClipboardWatchOn);

    void chooseChannel(const QString& itemText);  // an item of 组合框2 chosen
    void togglePin();                             // 按钮文件关联
    void searchFilms();                           // 电影

private:

    session::BrowserView& m_browsers;
    session::WindowView& m_window;
    session::PlayerSession& m_session;
    const config::Endpoints m_endpoints;
    std::function<void()> m_switchClipboardWatchOn;
    listing::CatalogueState m_catalogue;   // kept across openings of the film list window
    regex::RegexObject m_listingRegex;   // listing pages and their pager line
    regex::RegexObject m_filmPageRegex;  // the play-address blocks of one film page
};

// The path on the maker's site of a channel item, compared byte for byte with the item
// texts; nullptr when the text names no channel.
const char* ChannelPagePath(const std::string& itemText);

}  // namespace shell
