#include "platform/clipboard/x11_clipboard_source.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace clipboard {

namespace {

Q_LOGGING_CATEGORY(x11ClipboardLog, "tavoli.clipboard", QtWarningMsg)

// An owner that leaves a request (or the next part of a large text) unanswered this long gives
// no text: the next copy is read as usual.
constexpr std::chrono::seconds kOwnerSilence{1};

uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

std::unique_ptr<ClipboardSource> X11ClipboardSource::open() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11ClipboardSource> source(new X11ClipboardSource(connection));
    if (!source->setUp()) return nullptr;
    return source;
}

X11ClipboardSource::X11ClipboardSource(xcb_connection_t* connection) : m_connection(connection) {
    m_timeOut.setSingleShot(true);
    m_timeOut.setInterval(kOwnerSilence);
    connect(&m_timeOut, &QTimer::timeout, this, [this] {
        qCInfo(x11ClipboardLog) << "the clipboard's owner did not answer in time";
        end(QString());
    });
}

X11ClipboardSource::~X11ClipboardSource() {
    delete m_events;
    xcb_disconnect(m_connection);
}

bool X11ClipboardSource::setUp() {
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return false;
    m_xfixesFirstEvent = xfixes->first_event;
    // XFixes serves a client only once it has told its version.
    xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
        m_connection,
        xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    if (!version) return false;
    std::free(version);

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen) return false;
    // An unmapped window of our own: owners write the text into its property.
    m_window = xcb_generate_id(m_connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &eventMask);

    m_clipboardAtom = internAtom(m_connection, "CLIPBOARD");
    m_utf8Atom = internAtom(m_connection, "UTF8_STRING");
    m_incrAtom = internAtom(m_connection, "INCR");
    m_propertyAtom = internAtom(m_connection, "TAVOLI_CLIPBOARD");
    m_stringAtom = XCB_ATOM_STRING;
    if (!m_clipboardAtom || !m_utf8Atom || !m_incrAtom || !m_propertyAtom) return false;

    xcb_xfixes_select_selection_input(m_connection, m_window, m_clipboardAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(m_connection);
    if (xcb_connection_has_error(m_connection)) return false;

    m_events = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_events, &QSocketNotifier::activated, this, &X11ClipboardSource::dispatch);
    return true;
}

void X11ClipboardSource::startReading() {
    convert(m_utf8Atom);
}

void X11ClipboardSource::convert(uint32_t target) {
    // A newer request replaces one under way; the answer to the older one is let go by its time.
    m_stage = Stage::Converting;
    m_target = target;
    m_requestTime = m_ownerTime;
    m_incoming = CappedText();
    xcb_delete_property(m_connection, m_window, m_propertyAtom);
    xcb_convert_selection(m_connection, m_window, m_clipboardAtom, target, m_propertyAtom, m_requestTime);
    xcb_flush(m_connection);
    m_timeOut.start();
}

void X11ClipboardSource::dispatch() {
    // Events read while waiting for a reply sit in xcb's queue: take them all.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    xcb_flush(m_connection);
    if (xcb_connection_has_error(m_connection)) {
        // The X server has gone; the text stays as it was last read.
        qCInfo(x11ClipboardLog) << "lost the X server's clipboard";
        m_events->setEnabled(false);
        if (m_stage != Stage::Idle) end(QString());
    }
}

void X11ClipboardSource::handle(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != m_clipboardAtom) return;
        m_ownerTime = notify->selection_timestamp;
        clipboardChanged();
    } else if (type == XCB_SELECTION_NOTIFY) {
        answered(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
    } else if (type == XCB_PROPERTY_NOTIFY) {
        chunkArrived(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
    }
}

void X11ClipboardSource::answered(const xcb_selection_notify_event_t& event) {
    if (m_stage != Stage::Converting || event.requestor != m_window || event.selection != m_clipboardAtom ||
        event.time != m_requestTime || event.target != m_target)
        return;
    if (event.property == XCB_ATOM_NONE) {
        // No such type: an owner of Latin-1 text only, or no owner at all.
        if (m_target == m_utf8Atom) {
            convert(m_stringAtom);
        } else {
            end(QString());
        }
        return;
    }
    xcb_get_property_reply_t* reply = readTextProperty();
    xcb_delete_property(m_connection, m_window, m_propertyAtom);
    if (!reply) {
        end(QString());
        return;
    }
    m_textType = reply->type;
    if (reply->type == m_incrAtom) {
        // A large text comes in parts: each new value of the property is the next one, and
        // deleting it asks for the one after.
        m_stage = Stage::Incremental;
        m_timeOut.start();
    } else {
        m_incoming.append(std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                                           static_cast<size_t>(xcb_get_property_value_length(reply))));
        end(decoded(m_incoming.bytes()));
    }
    std::free(reply);
    xcb_flush(m_connection);
}

xcb_get_property_reply_t* X11ClipboardSource::readTextProperty() {
    // The X server holds what the owner wrote; only it is asked, and it answers at once.
    const uint32_t words = static_cast<uint32_t>(kMaxTextBytes / 4);
    return xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_window, m_propertyAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr);
}

void X11ClipboardSource::chunkArrived(const xcb_property_notify_event_t& event) {
    if (m_stage != Stage::Incremental || event.window != m_window || event.atom != m_propertyAtom ||
        event.state != XCB_PROPERTY_NEW_VALUE)
        return;
    xcb_get_property_reply_t* reply = readTextProperty();
    if (!reply) {
        end(QString());
        return;
    }
    const int length = xcb_get_property_value_length(reply);
    m_textType = reply->type;
    m_incoming.append(std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                                       static_cast<size_t>(length)));
    std::free(reply);
    if (length == 0 || m_incoming.full()) {
        // The empty part ends the text. At the cap the rest is not asked for: the property
        // stays, and the owner gives up on its own.
        end(decoded(m_incoming.bytes()));
        return;
    }
    xcb_delete_property(m_connection, m_window, m_propertyAtom);
    xcb_flush(m_connection);
    m_timeOut.start();
}

void X11ClipboardSource::end(const QString& text) {
    m_stage = Stage::Idle;
    m_timeOut.stop();
    m_incoming = CappedText();
    finishReading(text);
}

QString X11ClipboardSource::decoded(const std::string& bytes) const {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (m_textType == m_stringAtom) return QString::fromLatin1(bytes.data(), size);
    return QString::fromUtf8(bytes.data(), size);
}

}  // namespace clipboard
