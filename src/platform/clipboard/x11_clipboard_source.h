#pragma once
// The X11 clipboard read on a connection of its own, never waiting on the clipboard's owner:
// XFixes tells when the owner changes, and a read is a conversion request whose answer comes as
// an event on the event loop. An owner that does not answer within a second, or stops in the
// middle of a large (incremental) transfer, gives no text; a text past the cap is cut and the
// rest never read. Qt's own clipboard read would block the UI thread for seconds on such an
// owner.
#include <xcb/xcb.h>

#include <QTimer>
#include <memory>

#include "platform/clipboard/clipboard_source.h"
#include "platform/clipboard/text_offer.h"

class QSocketNotifier;

namespace clipboard {

class X11ClipboardSource final : public ClipboardSource {
    Q_OBJECT
public:
    // Null when there is no X server to be reached, or it has no XFixes.
    static std::unique_ptr<ClipboardSource> open();
    ~X11ClipboardSource() override;

private:
    enum class Stage { Idle, Converting, Incremental };

    explicit X11ClipboardSource(xcb_connection_t* connection);
    bool setUp();
    void startReading() override;
    void convert(uint32_t target);
    void dispatch();
    void handle(const xcb_generic_event_t* event);
    void answered(const xcb_selection_notify_event_t& event);
    void chunkArrived(const xcb_property_notify_event_t& event);
    // The value of the property owners write to (the caller frees it); null on failure.
    xcb_get_property_reply_t* readTextProperty();
    void end(const QString& text);
    QString decoded(const std::string& bytes) const;

    xcb_connection_t* m_connection;
    uint32_t m_window = 0;
    uint8_t m_xfixesFirstEvent = 0;
    uint32_t m_clipboardAtom = 0;
    uint32_t m_utf8Atom = 0;
    uint32_t m_stringAtom = 0;
    uint32_t m_incrAtom = 0;
    uint32_t m_propertyAtom = 0;  // where owners put the text for us
    QSocketNotifier* m_events = nullptr;

    uint32_t m_ownerTime = 0;  // when the owner took the clipboard; 0 (CurrentTime) until known
    Stage m_stage = Stage::Idle;
    uint32_t m_target = 0;       // the type asked for
    uint32_t m_requestTime = 0;  // answers to older requests are not ours any more
    uint32_t m_textType = 0;     // the type the owner answered with
    CappedText m_incoming;
    QTimer m_timeOut;
};

}  // namespace clipboard
