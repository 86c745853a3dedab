/*
 * Plays another program that owns the X11 CLIPBOARD selection, on its own X connection and its own
 * 1x1 window. A socket notifier on the connection's descriptor runs dispatch, which hands
 * selection requests to request and property notifications to partTaken. request answers according
 * to the chosen Behaviour. For the INCR behaviours it first writes the size, then sendPart puts
 * one part on the requestor's property each time that property is deleted. takeClipboard must be
 * called before any request can arrive. requests and bytesSent let a test see what reached the
 * owner.
 */
#include "platform/clipboard/x11_test_owner.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>

namespace x11test {

ClipboardOwner::ClipboardOwner(Behaviour behaviour, std::string text, size_t partSize)
    : m_behaviour(behaviour), m_text(std::move(text)), m_partSize(partSize) {
    m_connection = xcb_connect(nullptr, nullptr);
    // Aborts the whole test run rather than going on with a broken connection.
    if (xcb_connection_has_error(m_connection)) qFatal("no X server");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    m_clipboard = atom("CLIPBOARD");
    m_utf8 = atom("UTF8_STRING");
    m_incr = atom("INCR");
    m_targets = atom("TARGETS");
    // The notifier is parented to this object, and it reads the connection's own descriptor.
    m_events = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_events, &QSocketNotifier::activated, this, &ClipboardOwner::dispatch);
}

ClipboardOwner::~ClipboardOwner() {
    // Deleted before disconnecting, so the notifier never watches a descriptor the connection has
    // already closed.
    delete m_events;
    xcb_disconnect(m_connection);
}

xcb_atom_t ClipboardOwner::atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

void ClipboardOwner::takeClipboard() {
    // Uses CurrentTime, so whether the claim succeeded is checked by asking the server below, not
    // assumed.
    xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
    auto* reply = xcb_get_selection_owner_reply(m_connection,
                                                xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    if (!reply || reply->owner != m_window) qFatal("could not take the clipboard");
    std::free(reply);
}

void ClipboardOwner::dispatch() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks an event sent with SendEvent, so it is masked off before
        // comparing types.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) request(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        if (type == XCB_PROPERTY_NOTIFY) partTaken(*reinterpret_cast<xcb_property_notify_event_t*>(event));
        std::free(event);
    }
    // Replies written while handling the events only leave with this flush.
    xcb_flush(m_connection);
}

void ClipboardOwner::request(const xcb_selection_request_event_t& event) {
    // Counted before the Silent check, so a test can see that a silent owner was asked.
    ++m_requests;
    if (m_behaviour == Behaviour::Silent) return;
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = event.time;
    answer.requestor = event.requestor;
    answer.selection = event.selection;
    answer.target = event.target;
    // A property of None in the notify tells the requestor that the conversion was refused; it
    // stays None for every other target, TARGETS included.
    answer.property = XCB_NONE;
    const xcb_atom_t textType =
        m_behaviour == Behaviour::AnswersLatin1 ? xcb_atom_t{XCB_ATOM_STRING} : m_utf8;
    if (m_behaviour != Behaviour::OffersNoText && event.target == textType) {
        answer.property = event.property;
        if (m_behaviour == Behaviour::InParts || m_behaviour == Behaviour::EndlessParts) {
            // Told the size (a lower bound when endless), then a part each time the last is taken.
            const uint32_t size = static_cast<uint32_t>(m_text.size());
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Subscribes to property changes on the requestor's window, so its deletion of the
            // property comes back to this connection as a PropertyNotify.
            xcb_change_window_attributes(m_connection, event.requestor, XCB_CW_EVENT_MASK, &mask);
            // The INCR value is one 32-bit item holding the text size. No part is sent yet: the
            // first one goes out only when the requestor deletes this property.
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, event.requestor, event.property, m_incr,
                                32, 1, &size);
            m_requestor = event.requestor;
            m_property = event.property;
            // Each new INCR request restarts the transfer state, replacing any transfer still
            // running.
            m_sent = 0;
            m_ended = false;
        } else {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, event.requestor, event.property,
                                textType, 8, static_cast<uint32_t>(m_text.size()), m_text.data());
            m_sent = m_text.size();
        }
    }
    // The notify is sent even on refusal, so the requestor is never left waiting unless the owner
    // is Silent.
    xcb_send_event(m_connection, 0, event.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    xcb_flush(m_connection);
}

void ClipboardOwner::partTaken(const xcb_property_notify_event_t& event) {
    // Reacts only to the requestor deleting our property. New-value notifications, other windows
    // and anything after the closing empty part are ignored.
    if (event.window != m_requestor || event.atom != m_property || event.state != XCB_PROPERTY_DELETE ||
        m_ended)
        return;
    sendPart();
}

void ClipboardOwner::sendPart() {
    size_t size = m_partSize;
    const char* data = nullptr;
    std::string endless;
    if (m_behaviour == Behaviour::EndlessParts) {
        // Endless parts are always full-size runs of 'x' and never set m_ended, so they keep
        // coming for as long as the requestor keeps deleting the property.
        endless.assign(size, 'x');
        data = endless.data();
    } else {
        // Example: a 10-byte text in parts of 4 goes out as 4, 4 and 2 bytes, then a fourth call
        // finds 0 left and sends the empty part.
        size = std::min(m_partSize, m_text.size() - m_sent);
        data = m_text.data() + m_sent;
        if (size == 0) m_ended = true;  // the empty part ends the text
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_requestor, m_property, m_utf8, 8,
                        static_cast<uint32_t>(size), data);
    // For endless parts this keeps growing past the text size, which the INCR header gave only as
    // a lower bound.
    m_sent += size;
    xcb_flush(m_connection);
}

}  // namespace x11test
