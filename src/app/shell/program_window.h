#pragma once
// The main window as the program sees it: a window that implements the roles the session and
// the controllers use, and tells what the user asks through its signals. The program connects
// these to the controllers; a test may hand the program a window of its own.
#include <QString>
#include <QWidget>

#include "app/session/main_view.h"
#include "app/shell/window_roles.h"

namespace shell {

class ProgramWindow : public QWidget,
                      public session::MainView,
                      public AddressBoxView,
                      public ClipboardWatchView {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A start-up step: files dropped on the window are taken from now on.
    virtual void acceptDroppedFiles() = 0;

signals:
    void playAsked();                             // 播放, or Enter in 地址
    void modeSwitchAsked();                       // CMp模式
    void historyAsked();                          // 播放列表按钮
    void torrentChoiceAsked();                    // B T
    void filmSearchAsked();                       // 电影
    void pinToggleAsked();                        // 按钮文件关联
    void watchToggleAsked();                      // 监控
    void channelChosen(const QString& itemText);  // an item of 组合框2
    // An item of the BT playlist 组合框1 was chosen: the index in the torrent of its file.
    void playlistFileChosen(int fileIndex);
    // A file was dropped on the window (a local path).
    void fileDropped(const QString& path);
    // 地址 got the focus, other than back from its own context menu.
    void addressBoxFocused();
    // A load of the player or the content browser has finished.
    void playerBrowserLoaded();
    void contentBrowserLoaded();
};

}  // namespace shell
