#pragma once
// The event loop of the tests without Qt: poll() over the sockets the fetches ask for, one timer
// and a queue of posted tasks. It sleeps until a socket or the timer is due, like the program's
// Qt loop, and counts how often it woke.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "web/fetch_loop.h"
#include "web/pending.h"

namespace testsupport {

class PollLoop final : public web::FetchLoop {
public:
    PollLoop();  // installs itself as the fetch loop
    ~PollLoop() override;
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    void watchSocket(int socket, int interests) override;
    void setTimer(long milliseconds) override;
    void post(std::function<void()> task) override;

    // Runs the loop until done() holds or the limit passes; returns done().
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(60000));
    void runFor(std::chrono::milliseconds span);

    // Runs the loop until the pending value is there and gives it.
    template <typename T>
    T wait(web::Pending<T> pending) {
        runUntil([&] { return pending.await_ready(); });
        return pending.await_resume();
    }

    // How often poll() returned: once per event the loop slept for.
    int wakeUps() const { return m_wakeUps; }
    // Run after every wake-up, so a test can act while a fetch waits.
    std::function<void()> onWake;

private:
    void runOnce(std::chrono::steady_clock::time_point until);

    std::map<int, int> m_sockets;  // socket -> interests
    std::optional<std::chrono::steady_clock::time_point> m_timer;
    std::deque<std::function<void()>> m_tasks;
    int m_wakeUps = 0;
};

// The loop of the test program, installed at its first use.
PollLoop& pollLoop();

}  // namespace testsupport
