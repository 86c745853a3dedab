#pragma once
// The tray icon and its menu 菜单: a click on the icon hides the window or brings it back,
// pinned, from the tray; the menu shows the two boxes of text and ends the program. While the
// tray icon shows, minimising the window hides it in the tray.
#include <QList>
#include <QObject>

#include "app/config/endpoints.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace session {
class WindowView;
}

namespace shell {

class Quitting;
class WindowPlacement;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // window: the main window, which the icon hides and shows, pins through its role and puts
    // back in place through placement.
    TrayIcon(QWidget& window, session::WindowView& roles, WindowPlacement& placement,
             config::Endpoints endpoints, Quitting& quitting);
    ~TrayIcon() override;

    // A start-up step: the icon shows.
    void show();
    // While the program starts up the tray icon offers only "关闭软件": a click on it shows
    // no window, and the menu's other entries, which open boxes, are off.
    void setStarting(bool starting);
    // The tray icon's events: kind 1 toggles the window, kind 3 pops up the menu (the tray
    // itself shows the menu on a right click; this is for a caller of its own).
    void trayEvent(int kind);
    // "关闭软件": removes the tray icon, then ends the program with exit code 0.
    void closeProgram();

    QSystemTrayIcon& icon() const { return *m_icon; }
    QMenu& menu() const { return *m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    session::WindowView& m_roles;
    WindowPlacement& m_placement;
    const config::Endpoints m_endpoints;
    Quitting& m_quitting;
    QMenu* m_menu;                  // a child of the window, so that it wears the window's skin
    QList<QAction*> m_infoActions;  // 关于软件, 使用说明
    QSystemTrayIcon* m_icon;
    bool m_starting = false;
};

}  // namespace shell
