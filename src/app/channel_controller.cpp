/*
 * Wires the main window's channel list, pin button and film button to this controller's handlers.
 * A chosen channel text is looked up in a fixed table; a known one swaps the player view for the
 * content view and loads the maker's site at that path. The pin button's caption is read as the
 * current state. The film search unpins, runs the film list window modally with callbacks back
 * into the main window, then parks the side browser.
 */
#include "app/channel_controller.h"

#include <QComboBox>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>
#include <string>

#include "app/main_window.h"
#include "app/main_window_units.h"
#include "app/play_controller.h"
#include "app/program_state.h"
#include "catalogue/film_list_window.h"
#include "config/endpoints.h"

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

QUrl toUrl(const std::string& address) {
    return QUrl(QString::fromStdString(address));
}

}  // namespace

// A linear scan where the first exact byte match wins, so "爱奇艺" without its trailing space yields
// nullptr.
const char* ChannelPagePath(const std::string& itemText) {
    for (const Channel& channel : kChannelPages)
        if (itemText == channel.itemText) return channel.path;
    return nullptr;
}

ChannelController::ChannelController(MainWindow& window) : m_window(window) {
    connect(window.channelList(), &QComboBox::textActivated, this, &ChannelController::chooseChannel);
    connect(window.pinButton(), &QPushButton::clicked, this, &ChannelController::togglePin);
    connect(window.filmButton(), &QPushButton::clicked, this, &ChannelController::searchFilms);
}

void ChannelController::chooseChannel(const QString& itemText) {
    const char* path = ChannelPagePath(itemText.toStdString());
    // Text that names no channel leaves both browsers as they are.
    if (!path) return;
    m_window.playerBrowser()->hide();
    m_window.contentBrowser()->show();
    // Reloading the player page stops whatever film was playing there.
    m_window.playerBrowser()->setUrl(toUrl(config::playerPage()));
    // The table path is appended unchanged, e.g. makerSite() + "/tv/tv.html".
    m_window.contentBrowser()->setUrl(toUrl(config::makerSite() + path));
}

void ChannelController::togglePin() {
    // The caption is the state: a caption that is neither changes nothing.
    const QString caption = m_window.pinButton()->text();
    if (caption == QString::fromUtf8(mainwindow::kPinOff))
        m_window.setPinned(true);
    else if (caption == QString::fromUtf8(mainwindow::kPinOn))
        m_window.setPinned(false);
}

void ChannelController::unpin() {
    m_window.setPinned(false);
}

void ChannelController::searchFilms() {
    // A pinned main window would cover the film list it opens.
    unpin();
    ProgramState& state = m_window.state();
    FilmListHost host;
    // These callbacks capture this; the window holding them lives only within this call, because
    // exec blocks until it closes.
    host.switchClipboardWatchOn = [this] { m_window.play().setClipboardWatch(true); };
    host.unpinMainWindow = [this] { unpin(); };
    host.parkSideBrowser = [this] { m_window.parkSideBrowser(); };
    FilmListWindow films(state.catalogue, state.listingRegex, state.filmPageRegex, std::move(host),
                         &m_window);
    films.exec();
    // Runs after the modal window closes, whatever happened in it.
    m_window.parkSideBrowser();
}
