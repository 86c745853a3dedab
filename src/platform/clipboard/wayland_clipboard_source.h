#pragma once
// The clipboard of a Wayland compositor through its data-control protocol, on a connection of
// its own: the compositor announces every new selection, whichever program has the focus, and
// its text is read from a pipe as it comes, without blocking the UI thread, when it is wanted.
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard/clipboard_source.h"
#include "platform/clipboard/data_control_device.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;

namespace clipboard {

class WaylandClipboardSource final : public ClipboardSource, private datacontrol::SelectionSink {
    Q_OBJECT
public:
    // Null when there is no Wayland compositor, or it offers no data-control protocol or no seat.
    static std::unique_ptr<ClipboardSource> open();
    ~WaylandClipboardSource() override;

private:
    explicit WaylandClipboardSource(wl_display* display);
    bool watchFirstSeat();
    void dispatch();
    void startReading() override;
    void stopReading();
    void selectionChanged(const std::vector<std::string>& mimeTypes) override;
    void deviceFinished() override;

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void globalRemoved(void* data, wl_registry* registry, uint32_t name);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    uint32_t m_seatName = 0;
    uint32_t m_extManagerName = 0;
    uint32_t m_wlrManagerName = 0;
    std::unique_ptr<datacontrol::Device> m_device;
    QSocketNotifier* m_events = nullptr;

    std::vector<std::string> m_mimeTypes;  // of the current selection
    QPointer<class PipeReader> m_reader;
};

}  // namespace clipboard
