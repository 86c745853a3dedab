#include "app/shell/tray_icon.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/session/main_view.h"
#include "app/shell/info_texts.h"
#include "app/shell/main_window_units.h"
#include "app/starting/quitting.h"
#include "app/shell/window_placement.h"

namespace shell {

TrayIcon::TrayIcon(QWidget& window, session::WindowView& roles, WindowPlacement& placement,
                   config::Endpoints endpoints, Quitting& quitting)
    : m_window(window),
      m_roles(roles),
      m_placement(placement),
      m_endpoints(std::move(endpoints)),
      m_quitting(quitting) {
    m_menu = new QMenu(&m_window);
    m_menu->setObjectName(QStringLiteral("菜单"));
    // The two boxes wait for start-up (setStarting); 关闭软件 works from the moment the icon shows.
    m_infoActions << m_menu->addAction(QStringLiteral("关于软件"), this,
                                       [this] { showAbout(m_roles.dialogParent(), m_endpoints); })
                  << m_menu->addAction(QStringLiteral("使用说明"), this,
                                       [this] { showInstructions(m_roles.dialogParent()); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("关闭软件"), this, &TrayIcon::closeProgram);

    m_icon = new QSystemTrayIcon(m_window.windowIcon(), this);
    m_icon->setToolTip(QString::fromUtf8(kTrayTip));
    // The tray shows the menu itself: an XEmbed tray pops it up on a right click, and a
    // StatusNotifierItem tray reads it over D-Bus and draws it in its own panel.
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The icon shows during start-up, before the window: then only its menu answers.
        if (reason == QSystemTrayIcon::Trigger && !m_starting) trayEvent(1);
    });
    m_window.installEventFilter(this);
}

TrayIcon::~TrayIcon() {
    m_icon->hide();
    delete m_menu;
}

void TrayIcon::show() {
    m_icon->show();
}

void TrayIcon::setStarting(bool starting) {
    m_starting = starting;
    for (QAction* action : m_infoActions) action->setEnabled(!starting);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    // Hiding with no tray to bring the window back would lose it; then it just minimises.
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && m_window.isMinimized() &&
        m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, &m_window, &QWidget::hide);
    return QObject::eventFilter(watched, event);
}

void TrayIcon::trayEvent(int kind) {
    if (kind == 3) {
        m_menu->popup(m_icon->geometry().isValid() ? m_icon->geometry().center() : QCursor::pos());
        return;
    }
    if (kind != 1) return;
    if (m_window.isVisible()) {
        m_window.hide();
        return;
    }
    m_roles.setPinned(true);
    m_placement.restoreCentred();
}

void TrayIcon::closeProgram() {
    m_icon->hide();
    m_quitting.now(0);
}

}  // namespace shell
