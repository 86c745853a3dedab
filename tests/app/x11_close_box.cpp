/*
 * Sends WM_DELETE_WINDOW to a process's titled top-level window on an X server, as a window
 * manager does when its close box is clicked. findWindow examines only the root window's direct
 * children, matching _NET_WM_PID and a prefix of _NET_WM_NAME; clickCloseBox calls it every 50 ms
 * for up to 30 s over one display connection, then sends the client message and returns whether a
 * window was found.
 */
#include "x11_close_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

// A top-level window of the process whose title begins with title (the desktop adds the
// application name after it).
Window findWindow(Display* display, pid_t pid, const std::string& title) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (pidAtom == None || nameAtom == None) return 0;
    // Only direct children of the root are examined; a client window inside a window manager's
    // frame is not among them.
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // Stops at the first child that matches; found stays 0 when none does.
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            unsigned char* name = nullptr;
            // Freed and reset here so the check after this block does not free it again; when the
            // pid does not match, that later check frees it instead.
            XFree(data);
            data = nullptr;
            // items counts bytes for an 8-bit string, so the title is built with that length; the
            // prefix match lets the name the desktop adds after the title pass.
            if (XGetWindowProperty(display, children[i], nameAtom, 0, 256, False, utf8, &type, &format,
                                   &items, &after, &name) == Success &&
                name && std::string(reinterpret_cast<char*>(name), items).starts_with(title))
                found = children[i];
            if (name) XFree(name);
        }
        if (data) XFree(data);
    }
    // Frees the list XQueryTree allocated, on both the found and the not-found path.
    if (children) XFree(children);
    return found;
}

}  // namespace

bool clickCloseBox(pid_t pid, const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window window = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Retries because the window may not be mapped or titled yet; at most 30 s, polling every 50
    // ms.
    while (!(window = findWindow(display, pid, title)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // WM_PROTOCOLS as the type and WM_DELETE_WINDOW in the first long, as a window manager
        // sends it; with no event mask the event goes to the window's creator.
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    // True once the message was sent; the client's reaction is not waited for.
    return window != 0;
}
