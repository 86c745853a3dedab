#pragma once
// SIGTERM and SIGINT as a request to quit. The handler only writes one byte to a pipe; the
// pipe's notifier then emits received() on the UI thread, where quitting runs like any other
// event: the one event loop is never blocked, so the program quits as soon as it gets a turn.
#include <QObject>

class QSocketNotifier;

namespace quit_signals {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // One instance per process; it takes the two signals over for its lifetime.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // True once a signal has arrived, from that moment on, even before received() has run: what
    // the program decides meanwhile (take a request, start one) already knows.
    bool arrived() const;

signals:
    void received();

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quit_signals
