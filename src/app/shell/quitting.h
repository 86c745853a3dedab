#pragma once
// Quitting ends every page still loading, whatever asked for it: the last window closed (the
// application's Quit event), SIGTERM or SIGINT, or "关闭软件". Page fetches and waits on the
// player page run in nested loops inside event handlers; without this, a handler still inside a
// fetch would keep the program running, invisibly, after its window had gone.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quit_signals::QuitSignals m_signals;
};

}  // namespace shell
