/*
 * Picks the clipboard reader: on a Wayland platform the Wayland watcher if it opens, in every
 * other case the reader built on Qt's clipboard.
 */
#include "platform/clipboard_source.h"

#include <QGuiApplication>

#include "platform/qt_clipboard_source.h"
#include "platform/wayland_clipboard_source.h"

namespace platform {

std::unique_ptr<ClipboardSource> makeClipboardSource() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (auto watch = WaylandClipboardSource::open()) return watch;
    }
    return std::make_unique<QtClipboardSource>();
}

}  // namespace platform
