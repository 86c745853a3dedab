/*
 * Plays a window manager's close box for a test on an X server. findWindow looks for a top-level
 * window by its _NET_WM_PID and a prefix of its _NET_WM_NAME, first among the clients a window
 * manager lists in _NET_CLIENT_LIST and, when that list is missing or empty, among the root
 * window's children. clickCloseBox calls findWindow on one display connection every 50 ms for up
 * to 30 s, then sends the window a WM_PROTOCOLS client message naming WM_DELETE_WINDOW and closes
 * the connection.
 */
#include "x11_close_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A top-level window of the process whose title begins with title (the desktop adds the
// application name after it).
Window findWindow(Display* display, pid_t pid, const std::string& title) {
    // These lookups only find atoms that already exist; an atom no client has interned comes back
    // as None, and then no window can carry the property, so the search ends at once with 0.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (pidAtom == None || nameAtom == None) return 0;
    // A window manager frames its clients, so they are not children of the root; it lists them
    // in _NET_CLIENT_LIST. On a bare server the top-level windows are the root's children.
    std::vector<Window> candidates;
    Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList != None) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        // Asks for up to 4096 items; Xlib hands format-32 data back as an array of long, which is
        // why it is read as unsigned long rather than a 32-bit type.
        if (XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &items,
                               &after, &data) == Success &&
            data && format == 32) {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            candidates.assign(windows, windows + items);
        }
        if (data) XFree(data);
    }
    // Without a usable client list the root's direct children are taken instead; XQueryTree
    // rewrites root here, and root is not used after this.
    if (candidates.empty()) {
        Window parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &root, &parent, &children, &count) && children)
            candidates.assign(children, children + count);
        if (children) XFree(children);
    }
    for (Window candidate : candidates) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        // The pid property must hold exactly one CARDINAL equal to pid; data is freed whether or
        // not it matched, and the title is read into a buffer of its own.
        bool ours = XGetWindowProperty(display, candidate, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                       &items, &after, &data) == Success &&
                    data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        if (!ours) continue;
        unsigned char* name = nullptr;
        // For an 8-bit string items counts bytes, so the string is built with that length and
        // needs no terminating null; starts_with lets the name the desktop adds after the title
        // pass.
        const bool titled = XGetWindowProperty(display, candidate, nameAtom, 0, 256, False, utf8, &type,
                                               &format, &items, &after, &name) == Success &&
                            name && std::string(reinterpret_cast<char*>(name), items).starts_with(title);
        if (name) XFree(name);
        if (titled) return candidate;
    }
    return 0;
}

}  // namespace

bool clickCloseBox(pid_t pid, const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window window = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Retries because the window may not be mapped or titled yet; the loop ends at the first match
    // or once 30 s have passed.
    while (!(window = findWindow(display, pid, title)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // The same message a window manager sends for its close box: WM_PROTOCOLS as the type,
        // WM_DELETE_WINDOW in the first long, a timestamp in the second. With no event mask it
        // goes to the client that created the window.
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    // True once a window was found and the message sent; whether the client then closes is not
    // awaited.
    return window != 0;
}
