#pragma once
// SIGTERM and SIGINT as a request to quit. The handler itself only calls an async-signal-safe
// hook (the fetch abort) and writes one byte to a pipe; the pipe's notifier then emits
// received() on the UI thread, where quitting can run like any other event. So a fetch in
// progress ends at once, and the program quits as soon as its event loop gets a turn.
#include <QObject>

class QSocketNotifier;

namespace quit_signals {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // onSignal runs inside the signal handler: it must be async-signal-safe. One instance
    // per process; it takes the two signals over for its lifetime.
    explicit QuitSignals(void (*onSignal)(), QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received();

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quit_signals
