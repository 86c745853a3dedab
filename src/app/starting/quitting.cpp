#include "app/starting/quitting.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>

namespace shell {

namespace {

// Plain atomic pointers: the signal handler reads them too. Before the program is made there
// is no fetch to abort.
std::atomic<void (*)()> g_abortAllFetches{nullptr};
std::atomic<bool (*)()> g_fetchesAborted{nullptr};

void abortAllFetches() {
    if (auto abortAll = g_abortAllFetches.load()) abortAll();
}

}  // namespace

void Quitting::abortFetchesWith(void (*abortAll)(), bool (*aborted)()) {
    g_abortAllFetches = abortAll;
    g_fetchesAborted = aborted;
}

Quitting::Quitting(QObject* parent) : QObject(parent), m_signals(&abortAllFetches) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(&m_signals, &quit_signals::QuitSignals::received, this, [] { now(0); });
}

Quitting::~Quitting() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void Quitting::now(int exitCode) {
    abortAllFetches();
    QCoreApplication::exit(exitCode);
}

bool Quitting::underway() {
    const auto aborted = g_fetchesAborted.load();
    return aborted && aborted();
}

bool Quitting::eventFilter(QObject* watched, QEvent* event) {
    // The Quit event comes before the event loops are left; a fetch must not outlast it.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) abortAllFetches();
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
