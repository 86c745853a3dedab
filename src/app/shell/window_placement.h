#pragma once
// Where the main window lies on the screen. The first time it is in its normal placement its
// frame is placed at (50, 50) with the normal outer size, as far as the screen has room, while
// the window manager frames it; every later time it is only kept within the screen. At the end
// of start-up it opens maximised; back from the tray it comes centred at the normal size.
#include <QCoro/QCoroTask>
#include <QObject>

#include "web/lifeline.h"

class QWidget;

namespace shell {

class Quitting;

class WindowPlacement : public QObject {
public:
    // quitting ends a wait for the window manager.
    WindowPlacement(QWidget& window, const Quitting& quitting);

    // Start-up has finished: the window opens maximised.
    void openMaximised();
    // Waits (at most limitMs) until the window is on screen and the window manager has
    // stopped changing its size, so that what plays next is placed for the size it keeps.
    QCoro::Task<> untilLaidOut(int limitMs = 2000);
    // Out of the tray: the normal placement's size, centred (on a screen too small for it, as
    // much as fits), shown in front.
    void restoreCentred();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginNormalOuterSize();

    QWidget& m_window;
    const Quitting& m_quitting;
    bool m_normalOuterStarted = false;
    web::Lifeline m_lifeline;
};

}  // namespace shell
