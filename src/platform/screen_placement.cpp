/*
 * Keeps a top-level window's outer frame, decorations included, inside the usable area of its
 * screen. frameWithin and frameCentredIn compute the target rectangle, and placeFrame applies it
 * by resizing the client area and moving the window. The WhileFraming functions repeat the
 * placement at the kFrameSettleMs times, because the frame's size changes as the window manager
 * decorates the window. ScreenKeeper starts this on every Show of the window it watches.
 */
#include "platform/screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// Shows arrive before the window manager has put its frame around the window; the frame's
// size is known only later, so the placement is looked at again while it settles.
constexpr int kFrameSettleMs[] = {100, 400, 1000};

// Parented to the window it watches, so it is destroyed along with that window.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) placeWithinScreenWhileFraming(m_window);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

}  // namespace

QRect frameWithin(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) return frame;
    const QSize size = frame.size().boundedTo(available.size());
    // The size is already bounded to the area, so the lower bound never exceeds the upper one, as
    // std::clamp requires. Example: an area 0..1919 wide with an 800-wide frame keeps left within
    // 0..1120.
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

QRect frameCentredIn(const QSize& outer, const QRect& available) {
    // With no usable area, the frame keeps its full size at the origin.
    if (available.isEmpty()) return {QPoint(0, 0), outer};
    const QSize size = outer.boundedTo(available.size());
    return {QPoint(available.left() + (available.width() - size.width()) / 2,
                   available.top() + (available.height() - size.height()) / 2),
            size};
}

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all this returns an empty rect, which frameWithin treats as "leave
    // unchanged".
    return screen ? screen->availableGeometry() : QRect();
}

void placeFrame(QWidget* window, const QRect& wanted) {
    const QRect frame = window->frameGeometry();
    if (wanted.size() != frame.size()) {
        // The decoration size is the frame minus the client size. Example: frame 1000x800, client
        // 980x770, wanted 900x700 gives client 880x670.
        const QSize client = window->size() + wanted.size() - frame.size();
        // A window of a fixed size gives way only where the screen is too small for it.
        window->setMinimumSize(window->minimumSize().boundedTo(client));
        window->resize(client);
    }
    // A top-level window's position is its frame's.
    if (wanted.topLeft() != frame.topLeft()) window->move(wanted.topLeft());
}

void placeWithinScreen(QWidget* window) {
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QRect frame = window->frameGeometry();
    const QRect wanted = frameWithin(frame, availableArea(window));
    if (wanted != frame) placeFrame(window, wanted);
}

void placeWithinScreenWhileFraming(QWidget* window) {
    const QPointer<QWidget> guarded(window);
    // The QPointer makes a timer that fires after the window is gone do nothing.
    auto place = [guarded] {
        if (guarded) placeWithinScreen(guarded);
    };
    // A zero delay runs once control is back in the event loop, after the Show event has been
    // handled.
    QTimer::singleShot(0, window, place);
    for (int ms : kFrameSettleMs) QTimer::singleShot(ms, window, place);
}

void placeFrameWhileFraming(QWidget* window, const QRect& wanted) {
    const QPointer<QWidget> guarded(window);
    auto place = [guarded, wanted] {
        // Hidden, maximized, minimized or full-screen windows are left alone.
        if (!guarded || !guarded->isVisible() || guarded->windowState() != Qt::WindowNoState) return;
        if (guarded->frameGeometry() != wanted) placeFrame(guarded, wanted);
    };
    place();
    for (int ms : kFrameSettleMs) QTimer::singleShot(ms, window, place);
}

void keepWithinScreen(QWidget* window) {
    // The filter is parented to the window, so the window owns it.
    window->installEventFilter(new ScreenKeeper(window));
}

}  // namespace platform
