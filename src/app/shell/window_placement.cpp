/*
 * Keeps the main window's screen placement by watching its Show and state-change events: the first
 * time it is visible in its normal state, its frame gets the normal origin and size; later times
 * only keep it on screen. untilLaidOut polls the window until the window manager settles, and
 * restoreCentred brings it back centred from the tray.
 */
#include "app/shell/window_placement.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "app/shell/main_window_units.h"
#include "app/starting/quitting.h"
#include "platform/screen_placement/screen_placement.h"

namespace shell {

WindowPlacement::WindowPlacement(QWidget& window, const Quitting& quitting)
    : m_window(window), m_quitting(quitting) {
    m_window.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
        beginNormalOuterSize();
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::beginNormalOuterSize() {
    // Only a visible window with no state set is placed, so opening maximised leaves the flag
    // unset and the first normal placement still comes later.
    if (!m_window.isVisible() || m_window.windowState() != Qt::WindowNoState) return;
    if (m_normalOuterStarted) {
        // Every later time the window is back in its normal placement it lies within the screen.
        screen_placement::placeWithinScreenWhileFraming(&m_window);
        return;
    }
    m_normalOuterStarted = true;
    // The first time: at (50, 50) at the normal outer size, as far as the screen has room for it.
    const QRect available = screen_placement::availableArea(&m_window);
    screen_placement::placeFrameWhileFraming(
        &m_window,
        screen_placement::frameWithin(QRect(QPoint(kNormalLeft, kNormalTop),
                                            QSize(kNormalWidth, kNormalHeight).boundedTo(available.size())),
                                      available));
}

void WindowPlacement::openMaximised() {
    m_window.showMaximized();
}

QCoro::Task<> WindowPlacement::untilLaidOut(int limitMs) {
    constexpr int kSteadyMs = 150;
    const auto alive = m_lifeline.watch();
    const QDeadlineTimer until(limitMs);
    QElapsedTimer steady;
    steady.start();
    QRect last = m_window.frameGeometry();
    bool wasExposed = false;
    // Ends without returning early once the deadline passes or quitting is underway.
    while (!until.hasExpired() && !m_quitting.underway()) {
        const bool exposed = m_window.windowHandle() && m_window.windowHandle()->isExposed();
        // Any move, resize or change of exposure restarts the steady clock: a resize at 100 ms
        // means the wait ends no sooner than 250 ms.
        if (m_window.frameGeometry() != last || exposed != wasExposed) {
            last = m_window.frameGeometry();
            wasExposed = exposed;
            steady.restart();
        }
        if (exposed && steady.elapsed() >= kSteadyMs) co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(25));
        // The object may have gone during the sleep, so no member is touched after it.
        if (!alive) co_return;
    }
}

void WindowPlacement::restoreCentred() {
    // Drops only minimised and maximised, keeping any other state bits.
    m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QRect restored = screen_placement::frameCentredIn(QSize(kNormalWidth, kNormalHeight),
                                                            screen_placement::availableArea(&m_window));
    screen_placement::placeFrame(&m_window, restored);
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
    // The frame around the window is known for sure only once the window manager has put it back.
    screen_placement::placeFrameWhileFraming(&m_window, restored);
}

}  // namespace shell
