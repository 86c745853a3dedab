#pragma once
// What the program's logic may ask of the main window, in small roles. The window
// implements them all; each controller is handed only the roles it uses.
#include <QString>
#include <string>

class QWebEnginePage;
class QWidget;

namespace session {

// The three browsers: 网络电视 (player), 网络电视2 (content), 网络电视1 (side).
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWebEnginePage* playerPage() = 0;
    // The player browser at -1, -60, W + 10, H - heightLess for the outer size W × H:
    // its upper 60 pixels lie above the client area, hiding the top of the player page.
    virtual void placePlayerBrowser(int heightLess) = 0;
    virtual void setPlayerBrowserShown(bool shown) = 0;
    virtual void setContentBrowserShown(bool shown) = 0;
    virtual void setSideBrowserShown(bool shown) = 0;
    virtual void navigatePlayerBrowser(const std::string& url) = 0;
    virtual void navigateContentBrowser(const std::string& url) = 0;
    virtual void navigateSideBrowser(const std::string& url) = 0;
    // The browser engine runs its work for every browser on the window's one thread. While
    // held, loads of the content and side browsers are kept, in the order asked, and start
    // when released, so that they do not slow down work on the player page meanwhile.
    virtual void holdNavigations() = 0;
    virtual void releaseNavigations() = 0;
};

// The address box 地址: shows the address of a play; its text is read once, when the
// user asks for a play.
class AddressView {
public:
    virtual ~AddressView() = default;
    virtual std::string addressText() const = 0;               // GBK
    virtual void showAddress(const std::string& address) = 0;  // GBK
};

// The BT playlist 组合框1.
class PlaylistView {
public:
    virtual ~PlaylistView() = default;
    virtual void showPlaylist() = 0;
    virtual void clearPlaylist() = 0;
    // name as shown; fileIndex is the file's index in the torrent, handed back on a choice.
    virtual void addPlaylistItem(const QString& name, int fileIndex) = 0;
    // The text shown while no item is chosen.
    virtual void setPlaylistCaption(const QString& caption) = 0;
};

// The window itself: the parent of its dialogs, the pin, coming back from the tray.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual QWidget* dialogParent() = 0;
    virtual void bringToFront() = 0;
    virtual bool isPinned() const = 0;
    // Always-on-top, with the pin button's caption ("置顶开"/"置顶关") drawn from it.
    virtual void setPinned(bool on) = 0;
};

class MainView : public BrowserView, public AddressView, public PlaylistView, public WindowView {};

}  // namespace session
