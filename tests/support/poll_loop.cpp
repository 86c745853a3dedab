/*
 * Implements the fetch loop for tests without Qt: fetches register sockets, one timer and posted
 * tasks, and runUntil calls runOnce until a condition holds or a deadline passes. Each round
 * either runs the queued tasks or sleeps in poll() until a socket, the timer or the deadline is
 * due. It then passes readiness and timer expiry back through web::socketReady and web::timerDue.
 * The shared instance from pollLoop() installs itself on its first use.
 */
#include "support/poll_loop.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;

PollLoop::PollLoop() {
    web::installFetchLoop(this);
}

// Uninstalls itself only if no other loop has replaced it.
PollLoop::~PollLoop() {
    if (web::installedFetchLoop() == this) web::installFetchLoop(nullptr);
}

void PollLoop::watchSocket(int socket, int interests) {
    if (interests == none)
        m_sockets.erase(socket);
    else
        m_sockets[socket] = interests;
}

void PollLoop::setTimer(long milliseconds) {
    if (milliseconds < 0)
        m_timer.reset();
    else
        m_timer = Clock::now() + std::chrono::milliseconds(milliseconds);
}

void PollLoop::post(std::function<void()> task) {
    m_tasks.push_back(std::move(task));
}

void PollLoop::runOnce(Clock::time_point until) {
    // The queue is swapped out first, so tasks posted while it runs wait for the next round
    // instead of extending this one; the round then returns without polling.
    if (!m_tasks.empty()) {
        std::deque<std::function<void()>> tasks;
        tasks.swap(m_tasks);
        for (auto& task : tasks) task();
        return;
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point wakeAt = m_timer ? std::min(*m_timer, until) : until;
    // Rounding up keeps a wait of 0.3 ms from becoming a zero-timeout poll that spins; it becomes
    // 1 ms.
    const auto waitMs =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(wakeAt - now, Clock::duration(0)));
    std::vector<pollfd> fds;
    for (const auto& [socket, interests] : m_sockets) {
        short events = 0;
        if (interests & readable) events |= POLLIN;
        if (interests & writable) events |= POLLOUT;
        fds.push_back({socket, events, 0});
    }
    poll(fds.data(), fds.size(), static_cast<int>(waitMs.count()));
    ++m_wakeUps;
    for (const pollfd& fd : fds) {
        // A socket forgotten by an earlier one's handling is not reported.
        if (!fd.revents || !m_sockets.contains(fd.fd)) continue;
        // Errors and hang-ups are reported as both readable and writable, so whichever operation
        // the fetch tries next meets the failure.
        const bool error = fd.revents & (POLLERR | POLLHUP | POLLNVAL);
        web::socketReady(fd.fd, error || (fd.revents & POLLIN), error || (fd.revents & POLLOUT));
    }
    if (m_timer && Clock::now() >= *m_timer) {
        // The timer is cleared before timerDue, so the callback may set a new one.
        m_timer.reset();
        web::timerDue();
    }
    if (onWake) onWake();
}

bool PollLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (!done() && Clock::now() < until) runOnce(until);
    return done();
}

void PollLoop::runFor(std::chrono::milliseconds span) {
    runUntil([] { return false; }, span);
}

PollLoop& pollLoop() {
    // Constructed on the first call, which installs it as the fetch loop.
    static PollLoop loop;
    return loop;
}

}  // namespace testsupport
