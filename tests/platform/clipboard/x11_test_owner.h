#pragma once
// Another program owning the X11 clipboard, on a connection of its own: one that answers, one
// that never does, one that sends its text in parts (INCR), or parts without end.
#include <xcb/xcb.h>

#include <QObject>
#include <string>

class QSocketNotifier;

namespace x11test {

class ClipboardOwner final : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Answers,        // the text as UTF8_STRING at once
        AnswersLatin1,  // only as STRING (Latin-1)
        OffersNoText,   // refuses every text type
        Silent,         // takes every request and never answers
        InParts,        // INCR, in parts of partSize
        EndlessParts,   // INCR, parts for as long as they are asked for
    };
    ClipboardOwner(Behaviour behaviour, std::string text = {}, size_t partSize = 65536);
    ~ClipboardOwner() override;  // the clipboard goes with it

    void takeClipboard();
    int requests() const { return m_requests; }
    size_t bytesSent() const { return m_sent; }

private:
    void dispatch();
    void request(const xcb_selection_request_event_t& event);
    void partTaken(const xcb_property_notify_event_t& event);
    void sendPart();
    xcb_atom_t atom(const char* name);

    Behaviour m_behaviour;
    std::string m_text;
    size_t m_partSize;
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_clipboard, m_utf8, m_incr, m_targets;
    QSocketNotifier* m_events;
    int m_requests = 0;
    size_t m_sent = 0;
    // The transfer in parts under way.
    xcb_window_t m_requestor = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    bool m_ended = false;
};

}  // namespace x11test
