#include "platform/clipboard/wayland_clipboard_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/clipboard/pipe_reader.h"
#include "platform/clipboard/text_offer.h"

namespace clipboard {

namespace {

Q_LOGGING_CATEGORY(clipboardLog, "tavoli.clipboard", QtWarningMsg)

// An owner that writes nothing for this long gives no text.
constexpr std::chrono::seconds kOwnerSilence{1};

}  // namespace

std::unique_ptr<ClipboardSource> WaylandClipboardSource::open() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    std::unique_ptr<WaylandClipboardSource> source(new WaylandClipboardSource(display));
    if (!source->watchFirstSeat()) return nullptr;
    return source;
}

WaylandClipboardSource::WaylandClipboardSource(wl_display* display) : m_display(display) {}

WaylandClipboardSource::~WaylandClipboardSource() {
    stopReading();
    delete m_events;
    m_device.reset();
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_registry) wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandClipboardSource::global(void* data, wl_registry*, uint32_t name, const char* interface,
                                    uint32_t) {
    auto* self = static_cast<WaylandClipboardSource*>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && self->m_seatName == 0) self->m_seatName = name;
    if (std::strcmp(interface, datacontrol::ExtProtocol::kManagerName) == 0) self->m_extManagerName = name;
    if (std::strcmp(interface, datacontrol::WlrProtocol::kManagerName) == 0) self->m_wlrManagerName = name;
}

void WaylandClipboardSource::globalRemoved(void*, wl_registry*, uint32_t) {}

bool WaylandClipboardSource::watchFirstSeat() {
    static const wl_registry_listener listener{&global, &globalRemoved};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    if (wl_display_roundtrip(m_display) < 0) return false;
    if (m_seatName == 0 || (m_extManagerName == 0 && m_wlrManagerName == 0)) return false;

    m_seat = static_cast<wl_seat*>(wl_registry_bind(m_registry, m_seatName, &wl_seat_interface, 1));
    datacontrol::SelectionSink& sink = *this;
    // The standard protocol where the compositor has it, the wlroots one otherwise.
    if (m_extManagerName != 0) {
        using P = datacontrol::ExtProtocol;
        auto* manager = static_cast<P::Manager*>(
            wl_registry_bind(m_registry, m_extManagerName, P::managerInterface(), 1));
        m_device = std::make_unique<datacontrol::DataControlDevice<P>>(manager, m_seat, sink);
    } else {
        using P = datacontrol::WlrProtocol;
        auto* manager = static_cast<P::Manager*>(
            wl_registry_bind(m_registry, m_wlrManagerName, P::managerInterface(), 1));
        m_device = std::make_unique<datacontrol::DataControlDevice<P>>(manager, m_seat, sink);
    }
    // The compositor answers with the clipboard as it is now.
    if (wl_display_roundtrip(m_display) < 0) return false;

    m_events = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_events, &QSocketNotifier::activated, this, &WaylandClipboardSource::dispatch);
    wl_display_flush(m_display);
    return true;
}

void WaylandClipboardSource::dispatch() {
    // Events another call has already read wait in the queue; only then is the socket read.
    if (wl_display_prepare_read(m_display) == 0) wl_display_read_events(m_display);
    wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    if (const int error = wl_display_get_error(m_display)) {
        // The compositor has gone; the text stays as it was last seen.
        qCInfo(clipboardLog) << "lost the compositor's clipboard:" << std::strerror(error);
        m_events->setEnabled(false);
    }
}

void WaylandClipboardSource::selectionChanged(const std::vector<std::string>& mimeTypes) {
    m_mimeTypes = mimeTypes;
    clipboardChanged();
}

void WaylandClipboardSource::startReading() {
    stopReading();  // a newer selection replaces one still being read
    const std::optional<std::string> type = chooseTextType(m_mimeTypes);
    int readEnd = -1;
    int writeEnd = -1;
    if (!type || !openTextPipe(readEnd, writeEnd)) {
        finishReading(QString());  // empty, or no text in it
        return;
    }
    m_device->receive(type->c_str(), writeEnd);
    wl_display_flush(m_display);
    close(writeEnd);  // the request carried a copy of it; the owner's end closing ends the text
    m_reader = new PipeReader(readEnd, kOwnerSilence, kMaxTextBytes, this);
    connect(m_reader, &PipeReader::finished, this, [this](const QByteArray& bytes) {
        stopReading();
        finishReading(QString::fromUtf8(bytes));
    });
}

void WaylandClipboardSource::stopReading() {
    if (!m_reader) return;
    m_reader->disconnect(this);  // it may be the one answering now: it goes once it has
    m_reader->deleteLater();
    m_reader = nullptr;
}

void WaylandClipboardSource::deviceFinished() {
    qCInfo(clipboardLog) << "the seat's clipboard is gone";
}

}  // namespace clipboard
