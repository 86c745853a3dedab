/*
 * Turns quit signals into a Qt signal through a self-pipe. The handler sets an atomic flag and
 * writes a byte. The notifier on the pipe's read end drains the pipe and emits received() from the
 * event loop. The constructor saves the previous handlers, and the destructor puts them back.
 */
#include "platform/quit_signals/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace quit_signals {
namespace {

// What the signal handler touches: the self-pipe and the flag, process-wide as the signals are.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_arrived{false};
// Only lock-free atomics may be touched from a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};

void onQuitSignal(int) {
    // write() may change errno, and the handler can interrupt code that is about to read errno.
    const int savedErrno = errno;
    g_arrived = true;
    const char byte = 1;
    // A full pipe already holds a request; losing this byte loses nothing.
    [[maybe_unused]] ssize_t ignored = write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    g_arrived = false;
    // Without a pipe nothing is set up: there is no notifier, the old handlers stay in place, and
    // the destructor does nothing.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // The read end is non-blocking, so this loop consumes every queued byte and stops once the
        // pipe is empty; bytes from several signals are taken in one go.
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        emit received();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

bool QuitSignals::arrived() const {
    return g_arrived;
}

QuitSignals::~QuitSignals() {
    if (!m_notifier) return;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace quit_signals
