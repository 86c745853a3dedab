#include "platform/clipboard/clipboard_source.h"

#include <QGuiApplication>

#include "platform/clipboard/qt_clipboard_source.h"
#include "platform/clipboard/wayland_clipboard_source.h"

namespace clipboard {

std::unique_ptr<ClipboardSource> makeClipboardSource() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (auto watch = WaylandClipboardSource::open()) return watch;
    }
    return std::make_unique<QtClipboardSource>();
}

}  // namespace clipboard
