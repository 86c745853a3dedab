#include "app/shell/window_wait.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDialog>

namespace shell {

namespace {

// Hands on the first of "finished" and "destroyed", once: the dialog may do both in a row.
class FinishRelay : public QObject {
    Q_OBJECT
public:
    void end(int result) {
        if (m_ended) return;
        m_ended = true;
        emit ended(result);
    }

signals:
    void ended(int result);

private:
    bool m_ended = false;
};

}  // namespace

QCoro::Task<int> untilFinished(QDialog* dialog, int whenGone) {
    FinishRelay relay;
    QObject::connect(dialog, &QDialog::finished, &relay, [&relay](int result) { relay.end(result); });
    QObject::connect(dialog, &QObject::destroyed, &relay, [&relay, whenGone] { relay.end(whenGone); });
    // qCoro resumes through a queued connection: from the loop, never inside finished().
    co_return co_await qCoro(&relay, &FinishRelay::ended);
}

QCoro::Task<> nextTurn() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

void raiseOpenWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace shell

#include "window_wait.moc"
