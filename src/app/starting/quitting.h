#pragma once
// The program's quitting: whatever asks for it (the last window closed, i.e. the application's
// Quit event; SIGTERM or SIGINT; "关闭软件"; the starting window's close box), every page still
// loading ends, every waiting fetch answers at once, and the handlers suspended on one end
// without starting anything new. main() owns the one of the run and hands it to the program.
#include <QObject>
#include <functional>

#include "platform/quit_signals/quit_signals.h"

namespace shell {

class Quitting : public QObject {
    Q_OBJECT
public:
    // Watches the application's Quit event and takes SIGTERM and SIGINT over. One per run.
    explicit Quitting(QObject* parent = nullptr);
    ~Quitting() override;

    // Aborts every fetch and leaves every event loop, the main one included.
    void now(int exitCode = 0);
    // True once the program has begun to quit, or a quit signal has arrived and is about to
    // begin it: what is still on the stack ends without starting anything new.
    bool underway() const { return m_underway || m_signals.arrived(); }
    // How the page fetches are aborted: handed over by the program once it is made, since the
    // fetch library is loaded only then; before that there is no fetch to abort.
    void abortFetchesWith(std::function<void()> abortAll);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();

    quit_signals::QuitSignals m_signals;
    std::function<void()> m_abortFetches;
    bool m_underway = false;
};

}  // namespace shell
