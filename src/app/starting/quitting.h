#pragma once
// Quitting ends every page still loading, whatever asked for it: the last window closed (the
// application's Quit event), SIGTERM or SIGINT, or "关闭软件". Every waiting fetch then answers
// at once, and the handlers suspended on one end without starting anything new.
#include <QObject>

#include "platform/quit_signals/quit_signals.h"

namespace shell {

class Quitting : public QObject {
    Q_OBJECT
public:
    // Watches the application's Quit event and takes SIGTERM and SIGINT over. One per run.
    explicit Quitting(QObject* parent = nullptr);
    ~Quitting() override;

    // Aborts every fetch and leaves every event loop, the main one included.
    static void now(int exitCode = 0);
    // True once the program has begun to quit: what is still on the stack ends without
    // starting anything new.
    static bool underway();
    // The page fetches that quitting aborts: handed over by the program once it is made, since
    // the fetch library is loaded only then. Both run inside a signal handler too.
    static void abortFetchesWith(void (*abortAll)(), bool (*aborted)());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quit_signals::QuitSignals m_signals;
};

}  // namespace shell
