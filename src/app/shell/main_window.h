#pragma once
#include <QCoro/QCoroTask>
#include <QUrl>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/config/endpoints.h"
#include "app/session/main_view.h"
#include "web/lifeline.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QWebEngineView;

namespace shell {

class Quitting;

// The main window: three browsers, the address box and its buttons, the two drop-down
// lists, the tray icon. It lays its units out, handles the tray and shows what the program
// asks through the MainView roles; the program (program.h) connects its units to the
// controllers.
class MainWindow : public QWidget, public session::MainView {
    Q_OBJECT
public:
    MainWindow(const config::Endpoints& endpoints, Quitting& quitting, QWidget* parent = nullptr);
    ~MainWindow() override;

    QWebEngineView* playerBrowser() const { return m_playerBrowser; }    // 网络电视
    QWebEngineView* contentBrowser() const { return m_contentBrowser; }  // 网络电视2
    QWebEngineView* sideBrowser() const { return m_sideBrowser; }        // 网络电视1
    QLineEdit* addressBox() const { return m_addressBox; }               // 地址
    QPushButton* playButton() const { return m_playButton; }             // 播放
    QPushButton* modeButton() const { return m_modeButton; }             // CMp模式
    QPushButton* filmButton() const { return m_filmButton; }             // 电影
    QPushButton* monitorButton() const { return m_monitorButton; }       // 监控
    QPushButton* pinButton() const { return m_pinButton; }               // 按钮文件关联
    QPushButton* historyButton() const { return m_historyButton; }       // 播放列表按钮
    QPushButton* btButton() const { return m_btButton; }                 // BT
    QComboBox* btPlaylist() const { return m_btPlaylist; }               // 组合框1
    QComboBox* channelList() const { return m_channelList; }             // 组合框2
    QLabel* hintLabel() const { return m_hintLabel; }                    // 标签1
    QLineEdit* clipboardCopy() const { return m_clipboardCopy; }         // 复制2
    QTimer* clipboardTimer() const { return m_clipboardTimer; }          // 时钟2
    QMenu* trayMenu() const { return m_trayMenu; }                       // 菜单
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    // Start-up steps of the window's own: dropped files accepted, the tray icon shown.
    void acceptDroppedFiles();
    void showTrayIcon();
    // While the program starts up the tray icon offers only "关闭软件": a click on it shows
    // no window, and the menu's other entries, which open boxes, are off.
    void setStarting(bool starting);
    // Start-up has finished: the window opens maximised.
    void openToTheUser();
    // Waits (at most limitMs) until the window is on screen and the window manager has
    // stopped changing its size, so that what plays next is placed for the size it keeps.
    QCoro::Task<> untilLaidOut(int limitMs = 2000);

    // Always-on-top without the window disappearing, as the pin, the film search and the
    // tray restore switch it.
    void setAlwaysOnTop(bool on);
    bool isAlwaysOnTop() const;

    // The tray icon's events: kind 1 toggles the window, kind 3 pops up the menu (the tray
    // itself shows the menu on a right click; this is for a caller of its own).
    void trayEvent(int kind);
    // "关闭软件": removes the tray icon, then ends the program with exit code 0.
    void closeProgram();

    // MainView
    QWebEnginePage* playerPage() override;
    void placePlayerBrowser(int heightLess) override;
    void setPlayerBrowserShown(bool shown) override;
    void setContentBrowserShown(bool shown) override;
    void setSideBrowserShown(bool shown) override;
    void navigatePlayerBrowser(const std::string& url) override;
    void navigateContentBrowser(const std::string& url) override;
    void navigateSideBrowser(const std::string& url) override;
    void holdNavigations() override;
    void releaseNavigations() override;
    std::string addressText() const override;
    // Leaves the box alone while the user is editing it: it has the focus and was edited
    // since it was last written.
    void showAddress(const std::string& address) override;
    void showPlaylist() override;
    void clearPlaylist() override;
    void addPlaylistItem(const QString& name, int fileIndex) override;
    void setPlaylistCaption(const QString& caption) override;
    QWidget* dialogParent() override { return this; }
    void bringToFront() override;
    bool isPinned() const override { return m_pinned; }
    void setPinned(bool on) override;

signals:
    // A file was dropped on the window (a local path).
    void fileDropped(const QString& path);
    // An item of the BT playlist was chosen: the index in the torrent of its file.
    void playlistFileChosen(int fileIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createUnits();
    void createTray();
    void layoutUnits();
    int channelListWidth() const;
    void beginNormalOuterSize();
    void showAbout();
    void showInstructions();
    void navigate(QWebEngineView* browser, const std::string& url);

    const config::Endpoints m_endpoints;
    Quitting& m_quitting;
    QWebEngineView* m_playerBrowser = nullptr;
    QWebEngineView* m_contentBrowser = nullptr;
    QWebEngineView* m_sideBrowser = nullptr;
    QLineEdit* m_addressBox = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_modeButton = nullptr;
    QPushButton* m_filmButton = nullptr;
    QPushButton* m_monitorButton = nullptr;
    QPushButton* m_pinButton = nullptr;
    QPushButton* m_historyButton = nullptr;
    QPushButton* m_btButton = nullptr;
    QComboBox* m_btPlaylist = nullptr;
    QComboBox* m_channelList = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLineEdit* m_clipboardCopy = nullptr;
    QTimer* m_clipboardTimer = nullptr;
    QMenu* m_trayMenu = nullptr;
    QList<QAction*> m_infoActions;  // 关于软件, 使用说明
    QSystemTrayIcon* m_trayIcon = nullptr;
    bool m_pinned = false;
    bool m_holdingNavigations = false;
    std::vector<std::pair<QWebEngineView*, QUrl>> m_heldNavigations;
    bool m_dropTargetOn = false;
    bool m_starting = false;
    // The first time the window is in its normal placement its frame is placed at (50, 50) with
    // the outer size kNormalWidth × kNormalHeight, as far as the screen has room, while the window
    // manager frames it; later it is only kept within the screen.
    bool m_normalOuterStarted = false;
    bool m_addressEditedByUser = false;  // 地址 typed in since the program last wrote it
    QString m_addressTypedByUser;        // what the user's last edit left in 地址
    web::Lifeline m_lifeline;
};

}  // namespace shell
