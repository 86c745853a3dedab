#include "platform/screen_placement/screen_placement.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace screen_placement {
namespace {

// Shows arrive before the window manager has put its frame around the window; the frame's
// size is known only later, and on a busy desktop it may take a while. For this long after a
// show, and after each move or change of size the window manager makes meanwhile, the placement
// is looked at again; also at these times, in case the frame arrives without either.
constexpr int kFrameSettleMs = 2500;
// The settling counts from the moment the frame is there; a window manager that never frames the
// window is waited for this long at most.
constexpr int kFrameWaitMs = 15000;
constexpr int kFrameLookMs[] = {100, 400, 1000, 2000};
constexpr int kMostPlacings = 8;
constexpr const char* kPlacerName = "screen_placement::FramePlacer";  // a window manager that will not have it gets its way

// Gives a window a frame (the one wanted, or one within the screen) while it settles, then goes.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget* window, std::optional<QRect> wanted)
        : QObject(window), m_window(window), m_wanted(wanted), m_until(kFrameWaitMs) {
        // The latest placement asked for is the one that counts.
        for (QObject* other : window->children())
            if (other->objectName() == QLatin1String(kPlacerName)) delete other;
        setObjectName(QLatin1String(kPlacerName));
        // Not from inside the event that asked for this: the window's filters may be running.
        QTimer::singleShot(0, this, [this] {
            m_window->installEventFilter(this);
            place();
        });
        for (int ms : kFrameLookMs) QTimer::singleShot(ms, this, [this] { place(); });
        m_end.setSingleShot(true);
        connect(&m_end, &QTimer::timeout, this, &QObject::deleteLater);
        m_end.start(kFrameWaitMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Hide) deleteLater();  // placed no more
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            if (m_framed) {
                m_until = QDeadlineTimer(kFrameSettleMs);
                m_end.start(kFrameSettleMs);
            }
            QTimer::singleShot(0, this, [this] { place(); });  // once Qt has taken the new frame in
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        if (m_until.hasExpired() || m_placings >= kMostPlacings) return;
        if (!m_window->isVisible() || m_window->windowState() != Qt::WindowNoState) return;
        const QRect frame = outerFrame(m_window);
        if (!m_framed && frame != m_window->geometry()) {
            m_framed = true;
            m_until = QDeadlineTimer(kFrameSettleMs);
            m_end.start(kFrameSettleMs);
        }
        const QRect available = availableArea(m_window);
        const QRect wanted = frameWithin(m_wanted.value_or(frame), available);
        if (frame == wanted) return;
        ++m_placings;
        placeFrame(m_window, wanted);
    }

    QWidget* m_window;
    std::optional<QRect> m_wanted;
    QDeadlineTimer m_until;
    QTimer m_end;
    bool m_framed = false;
    int m_placings = 0;
};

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
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

QRect frameCentredIn(const QSize& outer, const QRect& available) {
    if (available.isEmpty()) return {QPoint(0, 0), outer};
    const QSize size = outer.boundedTo(available.size());
    return {QPoint(available.left() + (available.width() - size.width()) / 2,
                   available.top() + (available.height() - size.height()) / 2),
            size};
}

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect outerFrame(const QWidget* window) {
    // The native window knows the frame the window manager put around it as soon as it has; the
    // widget learns of it only with its next move.
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

void placeFrame(QWidget* window, const QRect& wanted) {
    const QRect frame = outerFrame(window);
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect wantedClient = wanted.marginsRemoved(margins);
    // A window of a fixed size gives way only where the screen is too small for it.
    window->setMinimumSize(window->minimumSize().boundedTo(wantedClient.size()));
    if (wantedClient != client) window->setGeometry(wantedClient);
}

void placeWithinScreen(QWidget* window) {
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QRect frame = outerFrame(window);
    const QRect wanted = frameWithin(frame, availableArea(window));
    if (wanted != frame) placeFrame(window, wanted);
}

void placeWithinScreenWhileFraming(QWidget* window) {
    new FramePlacer(window, std::nullopt);
}

void placeFrameWhileFraming(QWidget* window, const QRect& wanted) {
    new FramePlacer(window, wanted);
}

void keepWithinScreen(QWidget* window) {
    window->installEventFilter(new ScreenKeeper(window));
}

}  // namespace screen_placement
