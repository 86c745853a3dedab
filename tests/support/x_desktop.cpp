/*
 * Reads what the X server holds about the test's windows over the xcb connection Qt already has,
 * and drives the real pointer and a separate drag program through child processes. The helpers in
 * the anonymous namespace intern atoms, fetch raw property bytes and walk the window tree. The
 * public functions build on them: the title and the active window come from properties, and the
 * framed geometry comes from the tree walk plus a geometry request. FileDrag owns the drag
 * program's process. It starts it on construction, collects its stdout in waitForEnd while Qt
 * events keep running, and kills it on destruction if it still runs.
 */
#include "support/x_desktop.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testdesktop {
namespace {

// Null when Qt does not run on the xcb platform. windowManagerRunning and activeWindowId check for
// that before any request.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Uses the first screen of the connection setup.
xcb_window_t rootWindow() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    // only_if_exists is 1, so an unknown name yields XCB_ATOM_NONE instead of creating the atom.
    // The reply is heap memory owned by the caller, hence the free.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

// The bytes of a window property, whatever its type; empty when it is not set.
std::vector<char> property(xcb_window_t window, const char* name) {
    xcb_connection_t* c = connection();
    const xcb_atom_t key = atom(name);
    // Without a connection, or when no window ever used the name, there is nothing to read, so the
    // result is empty.
    if (!c || key == XCB_ATOM_NONE) return {};
    // Asks for up to 1 << 16 32-bit units (256 KiB) from offset 0, and does not delete the
    // property.
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, key, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
    std::vector<char> bytes;
    if (reply) {
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
        bytes.assign(data, data + xcb_get_property_value_length(reply));
    }
    free(reply);
    return bytes;
}

xcb_window_t windowProperty(xcb_window_t window, const char* name) {
    const std::vector<char> bytes = property(window, name);
    // Window-valued properties hold one 32-bit id. Anything shorter, including an unset property,
    // counts as no window.
    if (bytes.size() < sizeof(uint32_t)) return XCB_WINDOW_NONE;
    uint32_t id = 0;
    memcpy(&id, bytes.data(), sizeof id);
    return id;
}

xcb_window_t idOf(const QWidget* window) {
    // The native window's own id: a widget's winId() may still name the one it had before it
    // was made anew (as a change of its always-on-top flag makes it).
    const QWindow* handle = window->window()->windowHandle();
    return static_cast<xcb_window_t>(handle ? handle->winId() : window->window()->winId());
}

// The window's ancestor that is a child of the root: the window manager's frame, or the
// window itself while it has none.
xcb_window_t topAncestor(xcb_window_t window) {
    // Climbs one parent per round trip. For a client window inside a frame directly under the
    // root, the first step finds the frame, and its parent is the root, so the frame is returned.
    xcb_connection_t* c = connection();
    const xcb_window_t root = rootWindow();
    while (true) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return window;
        const xcb_window_t parent = tree->parent;
        free(tree);
        // A failed query, the root as parent, or no parent all end the climb at the current
        // window.
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
}

}  // namespace

bool windowManagerRunning() {
    // A window manager that follows EWMH sets this root property to one of its own windows. An
    // unset property gives XCB_WINDOW_NONE.
    return connection() && windowProperty(rootWindow(), "_NET_SUPPORTING_WM_CHECK") != XCB_WINDOW_NONE;
}

QString titleBarText(const QWidget* window) {
    const std::vector<char> bytes = property(idOf(window), "_NET_WM_NAME");
    // An unset title gives an empty vector, and so an empty string.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

unsigned long activeWindowId() {
    return connection() ? windowProperty(rootWindow(), "_NET_ACTIVE_WINDOW") : 0;
}

bool isActiveWindow(const QWidget* window) {
    // Compares against the current native id, so a window recreated by a flag change is still
    // recognised.
    return activeWindowId() == idOf(window);
}

QRect outerGeometry(const QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t frame = topAncestor(idOf(window));
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!geometry) return {};
    const int border = geometry->border_width;
    // X reports width and height without the border, so the border is added on each side. A
    // 800x600 frame with border 1 gives 802x602. x and y are relative to the frame's parent, which
    // topAncestor makes the root when framed.
    const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    free(geometry);
    return outer;
}

void clickOnScreen(QPoint global, Qt::MouseButton button) {
    // X numbers the buttons 1 left, 2 middle, 3 right. Any other Qt button is sent as 1.
    const QString number = button == Qt::RightButton ? "3" : button == Qt::MiddleButton ? "2" : "1";
    // execute blocks until xdotool exits. --sync waits until the pointer has arrived before
    // clicking.
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(global.x()),
                                                  QString::number(global.y()), "click", number});
}

FileDrag::FileDrag(const QString& path, QPoint target) : m_source(std::make_unique<QProcess>()) {
    // The drag program's stderr shows up in the test's own output. Its stdout stays readable for
    // outcome.
    m_source->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_source->start(QStringLiteral(TAVOLI_DRAG_SOURCE),
                    {path, QString::number(target.x()), QString::number(target.y())});
}

FileDrag::~FileDrag() {
    // Only a program still running is killed, with up to 2 s for it to go.
    if (m_source->state() != QProcess::NotRunning) {
        m_source->kill();
        m_source->waitForFinished(2000);
    }
}

bool FileDrag::waitForEnd(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Ends at the first newline, when the program exits, or at the deadline. qWait runs events
    // meanwhile, so this process can answer the drag as its target.
    while (!m_outcome.contains(u'\n') && m_source->state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        QTest::qWait(20);
        m_outcome += QString::fromUtf8(m_source->readAllStandardOutput());
    }
    // Picks up output written just before the program exited, which the loop may not have read.
    m_outcome += QString::fromUtf8(m_source->readAllStandardOutput());
    // Only a complete line counts as an end. A timeout or an exit without a newline gives false.
    return m_outcome.contains(u'\n');
}

QString FileDrag::outcome() const {
    // Trimming drops the line's newline.
    return m_outcome.trimmed();
}

}  // namespace testdesktop
