#include "app/starting/quitting.h"

#include <QCoreApplication>
#include <QEvent>

namespace shell {

Quitting::Quitting(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(&m_signals, &quit_signals::QuitSignals::received, this, [this] { now(0); });
}

Quitting::~Quitting() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void Quitting::now(int exitCode) {
    begin();
    QCoreApplication::exit(exitCode);
}

void Quitting::abortFetchesWith(std::function<void()> abortAll) {
    m_abortFetches = std::move(abortAll);
    if (m_underway && m_abortFetches) m_abortFetches();
}

void Quitting::begin() {
    // The fetches are aborted whenever asked: a test may have let them run again meanwhile.
    if (m_abortFetches) m_abortFetches();
    m_underway = true;
}

bool Quitting::eventFilter(QObject* watched, QEvent* event) {
    // The Quit event comes before the event loops are left; a fetch must not outlast it.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) begin();
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
