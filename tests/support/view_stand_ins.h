#pragma once
// Stand-ins for the main window's roles (app/main_view.h), so the player session and the
// controllers run in a test without a window or a real page. Each keeps what it was asked as
// plain state, and the browsers also keep a log of what reached them, in order. The player
// browser holds no page: attaching to it finds nothing, so no element is typed into or
// clicked, which is what a page that never loads gives the real window too.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/session/main_view.h"

namespace testsupport {

class BrowsersStandIn : public session::BrowserView {
public:
    struct Browser {
        std::string page;  // the last page a navigation reached
        bool shown = false;
    };
    Browser player{"", true}, content{"", true}, side{"", false};
    int playerHeightLess = 0;  // of the last placement; 0 before any
    // "player attached", "player placed 52", "content shown", "side hidden",
    // "content -> URL" (when the navigation reaches the browser), ...
    std::vector<std::string> log;
    // Runs each time the player page is attached, which is where the real window waits for
    // the page: a test asks for more here, as a user would during that wait.
    std::function<void()> whileAttaching;

    QWebEnginePage* playerPage() override {
        log.push_back("player attached");
        // A copy runs: the hook may replace itself.
        if (auto hook = whileAttaching) hook();
        return nullptr;
    }
    void placePlayerBrowser(int heightLess) override {
        playerHeightLess = heightLess;
        log.push_back("player placed " + std::to_string(heightLess));
    }
    void setPlayerBrowserShown(bool shown) override { show(player, "player", shown); }
    void setContentBrowserShown(bool shown) override { show(content, "content", shown); }
    void setSideBrowserShown(bool shown) override { show(side, "side", shown); }
    void navigatePlayerBrowser(const std::string& url) override { reach(player, "player", url); }
    void navigateContentBrowser(const std::string& url) override { navigate(content, "content", url); }
    void navigateSideBrowser(const std::string& url) override { navigate(side, "side", url); }
    void holdNavigations() override { m_holding = true; }
    void releaseNavigations() override {
        m_holding = false;
        for (auto& [browser, url] : std::exchange(m_held, {})) reach(*browser.first, browser.second, url);
    }

    // The entries of the log that start with prefix, in order.
    std::vector<std::string> logOf(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

private:
    void show(Browser& browser, const char* name, bool shown) {
        browser.shown = shown;
        log.push_back(std::string(name) + (shown ? " shown" : " hidden"));
    }
    void reach(Browser& browser, const std::string& name, const std::string& url) {
        browser.page = url;
        log.push_back(name + " -> " + url);
    }
    // The content and side browsers' loads wait while held, as in the window.
    void navigate(Browser& browser, const char* name, const std::string& url) {
        if (m_holding)
            m_held.push_back({{&browser, name}, url});
        else
            reach(browser, name, url);
    }

    bool m_holding = false;
    std::vector<std::pair<std::pair<Browser*, std::string>, std::string>> m_held;
};

class AddressStandIn : public session::AddressView {
public:
    std::string text;
    std::vector<std::string> shown;  // every address shown, in order
    std::string addressText() const override { return text; }
    void showAddress(const std::string& address) override {
        text = address;
        shown.push_back(address);
    }
};

class PlaylistStandIn : public session::PlaylistView {
public:
    bool shown = false;
    QStringList items;
    std::vector<int> fileIndexes;
    QString caption;
    void showPlaylist() override { shown = true; }
    void clearPlaylist() override {
        items.clear();
        fileIndexes.clear();
    }
    void addPlaylistItem(const QString& name, int fileIndex) override {
        items << name;
        fileIndexes.push_back(fileIndex);
    }
    void setPlaylistCaption(const QString& text) override { caption = text; }
};

class WindowStandIn : public session::WindowView {
public:
    bool pinned = false;
    int broughtToFront = 0;
    // Runs at each bring-to-front: a test notes there what had happened by then.
    std::function<void()> onBringToFront;
    QWidget* dialogParent() override { return nullptr; }
    void bringToFront() override {
        ++broughtToFront;
        if (onBringToFront) onBringToFront();
    }
    bool isPinned() const override { return pinned; }
    void setPinned(bool on) override { pinned = on; }
};

// All four roles in one, for the controllers that take a MainView; Base may be a class that
// adds to MainView (a whole program window, say), whose other roles the user of it fills in.
template <class Base = session::MainView>
class MainViewStandInOf : public Base {
public:
    using Base::Base;

    BrowsersStandIn browsers;
    AddressStandIn address;
    PlaylistStandIn playlist;
    WindowStandIn window;

    QWebEnginePage* playerPage() override { return browsers.playerPage(); }
    void placePlayerBrowser(int heightLess) override { browsers.placePlayerBrowser(heightLess); }
    void setPlayerBrowserShown(bool shown) override { browsers.setPlayerBrowserShown(shown); }
    void setContentBrowserShown(bool shown) override { browsers.setContentBrowserShown(shown); }
    void setSideBrowserShown(bool shown) override { browsers.setSideBrowserShown(shown); }
    void navigatePlayerBrowser(const std::string& url) override { browsers.navigatePlayerBrowser(url); }
    void navigateContentBrowser(const std::string& url) override { browsers.navigateContentBrowser(url); }
    void navigateSideBrowser(const std::string& url) override { browsers.navigateSideBrowser(url); }
    void holdNavigations() override { browsers.holdNavigations(); }
    void releaseNavigations() override { browsers.releaseNavigations(); }
    std::string addressText() const override { return address.addressText(); }
    void showAddress(const std::string& text) override { address.showAddress(text); }
    void showPlaylist() override { playlist.showPlaylist(); }
    void clearPlaylist() override { playlist.clearPlaylist(); }
    void addPlaylistItem(const QString& name, int fileIndex) override {
        playlist.addPlaylistItem(name, fileIndex);
    }
    void setPlaylistCaption(const QString& caption) override { playlist.setPlaylistCaption(caption); }
    QWidget* dialogParent() override { return window.dialogParent(); }
    void bringToFront() override { window.bringToFront(); }
    bool isPinned() const override { return window.isPinned(); }
    void setPinned(bool on) override { window.setPinned(on); }
};

using MainViewStandIn = MainViewStandInOf<>;

}  // namespace testsupport
