#pragma once
// The channel list, the pin button and the film search. A channel choice is a request to the
// player session. Owns what the film list window keeps across its openings: the catalogue
// state and the two regex objects.
#include <QObject>
#include <functional>
#include <string>

#include "catalogue/catalogue_state.h"
#include "config/endpoints.h"
#include "page/regex_object.h"

class BrowserView;
class PlayerSession;
class WindowView;

class ChannelController : public QObject {
    Q_OBJECT
public:
    ChannelController(BrowserView& browsers, WindowView& window, PlayerSession& session,
                      config::Endpoints endpoints, std::function<void()> switchClipboardWatchOn);

    void chooseChannel(const QString& itemText);  // an item of 组合框2 chosen
    void togglePin();                             // 按钮文件关联
    void searchFilms();                           // 电影

private:
    void parkSideBrowser();

    BrowserView& m_browsers;
    WindowView& m_window;
    PlayerSession& m_session;
    const config::Endpoints m_endpoints;
    std::function<void()> m_switchClipboardWatchOn;
    CatalogueState m_catalogue;   // kept across openings of the film list window
    RegexObject m_listingRegex;   // listing pages and their pager line
    RegexObject m_filmPageRegex;  // the play-address blocks of one film page
};

// The path on the maker's site of a channel item, compared byte for byte with the item
// texts; nullptr when the text names no channel.
const char* ChannelPagePath(const std::string& itemText);
