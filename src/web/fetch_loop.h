#pragma once
// The event loop every fetch waits in. The web library has no loop of its own: the program's
// Qt loop (platform/fetch_loop) or a test's poll loop installs itself here, watches the sockets
// and the one timer the transfers ask for, and runs the tasks posted to it. Between those events
// nothing of a fetch runs, so a waiting program sleeps. The loop also carries what every fetch
// waiting in it keeps (FetchSettings): one object, built once, holds all a fetch needs.
#include <functional>

#include "web/fetch_settings.h"

namespace web {

class FetchLoop {
public:
    enum Interest { none = 0, readable = 1, writable = 2 };

    virtual ~FetchLoop() = default;

    // Read by each fetch as it starts; whoever builds the loop fills them (tests change them
    // between fetches).
    FetchSettings settings;

    // Watch socket for the interests (a bit set); none forgets it.
    virtual void watchSocket(int socket, int interests) = 0;
    // Call timerDue() once after this many milliseconds: 0 as soon as the loop runs again, -1 never.
    virtual void setTimer(long milliseconds) = 0;
    // Run task from the loop, after the current event, in the order posted.
    virtual void post(std::function<void()> task) = 0;
};

// The loop fetches wait in: one per process, as the event loop it stands for. Without a loop every
// fetch answers "" at once. Installing one again replaces it.
void installFetchLoop(FetchLoop* loop);
FetchLoop* installedFetchLoop();

// What the loop reports: a watched socket is ready (an error counts as both), the timer is due.
void socketReady(int socket, bool readable, bool writable);
void timerDue();

}  // namespace web
