#pragma once
// Makes the Qt event loop the loop every page fetch waits in (web::FetchLoop): the sockets a
// transfer asks for are watched by socket notifiers, its timer is one QTimer, and finished
// fetches resume their awaiters as queued calls. main() and the test mains install it once,
// with the settings every fetch keeps.
#include "web/fetch_settings.h"

namespace web {
class FetchLoop;
}

namespace fetch_loop {

// Needs the application object (null without one); stays until it is destroyed. A second call
// gives the loop already there and leaves its settings as they are.
web::FetchLoop* install(web::FetchSettings settings = {});

}  // namespace fetch_loop
