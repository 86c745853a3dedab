#pragma once
// What the user sees of a window on the test desktop, read from the X server rather than from
// the widget, which would only repeat what the program asked for: the text in the title bar, the
// active window, the frame the window manager put around a window. And a real drag of a file,
// over XDND, from another program.
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

namespace testdesktop {

// True when a window manager runs on the display (it announces itself on the root window).
bool windowManagerRunning();

// The text the window manager draws in the window's title bar (_NET_WM_NAME).
QString titleBarText(const QWidget* window);

// The window the window manager made active (_NET_ACTIVE_WINDOW); 0 when none.
unsigned long activeWindowId();
bool isActiveWindow(const QWidget* window);

// The window on screen as the user sees it: the window manager's frame with its borders, title
// bar included; the window's own geometry while it is not framed.
QRect outerGeometry(const QWidget* window);

// A click of the real pointer at a point on the screen, through the X server (xdotool), so the
// window manager and the program see it as they see the user's.
void clickOnScreen(QPoint global, Qt::MouseButton button = Qt::LeftButton);

// A drag of one local file started by another program (tavoli_drag_source), its pointer driven
// by xdotool from that program's window to target, a point on the screen, where it lets go.
// The drag runs while the caller's event loop runs; finished() tells how it ended.
class FileDrag {
public:
    FileDrag(const QString& path, QPoint target);
    ~FileDrag();
    FileDrag(const FileDrag&) = delete;
    FileDrag& operator=(const FileDrag&) = delete;

    // Waits, running events, until the drag has ended (at most timeoutMs). The drag source
    // stays on a while to hand the dragged data over; it is ended with this object.
    bool waitForEnd(int timeoutMs = 20000);
    // After the end: "copied", "moved", "linked" or "ignored" (the drop was refused), or the
    // drag source's complaint.
    QString outcome() const;

private:
    std::unique_ptr<QProcess> m_source;
    QString m_outcome;
};

}  // namespace testdesktop
