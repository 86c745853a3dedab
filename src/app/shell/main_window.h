#pragma once
#include <QUrl>
#include <utility>
#include <vector>

#include "app/shell/program_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace shell {

// The main window: three browsers, the address box and its buttons, the two drop-down lists.
// It lays its units out, tells what the user asks through its signals and shows what the
// program asks through its roles (program_window.h).
class MainWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    void acceptDroppedFiles() override;

    // BrowserView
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
    // AddressView
    std::string addressText() const override;
    // Leaves the box alone while the user is editing it: it has the focus and was edited
    // since it was last written.
    void showAddress(const std::string& address) override;
    // PlaylistView
    void showPlaylist() override;
    void clearPlaylist() override;
    void addPlaylistItem(const QString& name, int fileIndex) override;
    void setPlaylistCaption(const QString& caption) override;
    // WindowView
    QWidget* dialogParent() override { return this; }
    void bringToFront() override;
    bool isPinned() const override { return m_pinned; }
    void setPinned(bool on) override;
    // AddressBoxView
    QString addressBoxText() const override;
    bool addressBoxHasFocus() const override;
    void takeIntoAddressBox(const QString& text) override;
    // ClipboardWatchView
    void showWatchOn(bool on) override;
    QString latestCopy() const override;
    void setLatestCopy(const QString& text) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createUnits();
    void connectUnits();
    void layoutUnits();
    int channelListWidth() const;
    // Always-on-top without the window disappearing.
    void setAlwaysOnTop(bool on);
    void navigate(QWebEngineView* browser, const std::string& url);

    QWebEngineView* m_playerBrowser = nullptr;   // 网络电视
    QWebEngineView* m_contentBrowser = nullptr;  // 网络电视2
    QWebEngineView* m_sideBrowser = nullptr;     // 网络电视1
    QLineEdit* m_addressBox = nullptr;           // 地址
    QPushButton* m_playButton = nullptr;         // 播放
    QPushButton* m_modeButton = nullptr;         // CMp模式
    QPushButton* m_filmButton = nullptr;         // 电影
    QPushButton* m_monitorButton = nullptr;      // 监控
    QPushButton* m_pinButton = nullptr;          // 按钮文件关联
    QPushButton* m_historyButton = nullptr;      // 播放列表按钮
    QPushButton* m_btButton = nullptr;           // BT
    QComboBox* m_btPlaylist = nullptr;           // 组合框1
    QComboBox* m_channelList = nullptr;          // 组合框2
    QLabel* m_hintLabel = nullptr;               // 标签1
    QLineEdit* m_clipboardCopy = nullptr;        // 复制2
    bool m_pinned = false;
    bool m_holdingNavigations = false;
    std::vector<std::pair<QWebEngineView*, QUrl>> m_heldNavigations;
    bool m_dropTargetOn = false;
    bool m_addressEditedByUser = false;  // 地址 typed in since the program last wrote it
    QString m_addressTypedByUser;        // what the user's last edit left in 地址
};

}  // namespace shell
