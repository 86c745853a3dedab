#pragma once
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QWebEngineView;
struct ProgramState;
class PlayController;
class TorrentController;
class ChannelController;

// The main window: three browsers, the address box and its buttons, the two
// drop-down lists, the tray icon. Handlers of the play flow, torrents and
// channels live in their controllers; this class lays the units out, runs the
// start-up sequence and handles the tray.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(ProgramState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; runs once, before the user can act.
    void startUp();

    ProgramState& state() { return m_state; }
    PlayController& play() { return *m_play; }
    TorrentController& torrents() { return *m_torrents; }
    ChannelController& channels() { return *m_channels; }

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

    // Always-on-top without the window disappearing, as the pin, the film search
    // and the tray restore switch it.
    void setAlwaysOnTop(bool on);
    bool isAlwaysOnTop() const;
    // Always-on-top with the pin button's caption ("置顶开"/"置顶关") following it.
    void setPinned(bool on);

    // Navigates the hidden side browser to the maker's cloud page and hides it, as
    // done after the film list and history windows close.
    void parkSideBrowser();

    // The tray icon's events: kind 1 toggles the window, kind 3 pops up the menu.
    void trayEvent(int kind);
    // "关闭软件": removes the tray icon, then ends the program with exit code 0.
    void closeProgram();

signals:
    void startUpFinished();
    // Start-up has finished and the player and content browsers have loaded.
    void ready();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createUnits();
    void createTray();
    void layoutUnits();
    void openHistoryWindow();
    void runUpdateCheck();
    void reportReadyIfDone();
    void showAbout();
    void showInstructions();

    ProgramState& m_state;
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
    QSystemTrayIcon* m_trayIcon = nullptr;
    int m_browsersLoaded = 0;
    bool m_startUpDone = false;
    bool m_readyReported = false;
    std::unique_ptr<PlayController> m_play;
    std::unique_ptr<TorrentController> m_torrents;
    std::unique_ptr<ChannelController> m_channels;
};
