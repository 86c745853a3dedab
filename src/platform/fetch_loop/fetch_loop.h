#pragma once
// Makes the Qt event loop the loop every page fetch waits in (web::FetchLoop): the sockets a
// transfer asks for are watched by socket notifiers, its timer is one QTimer, and finished
// fetches resume their awaiters as queued calls. main() and the test mains install it once.
namespace fetch_loop {

// Needs the application object; stays until it is destroyed. A second call does nothing.
void install();

}  // namespace fetch_loop
