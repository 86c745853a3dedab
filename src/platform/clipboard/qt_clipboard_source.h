#pragma once
// Qt's clipboard, where neither the X11 reader nor the Wayland watch can be had. Its text is
// read only when asked for: on X11 Qt's read blocks for seconds when the owner hangs, which is
// why the X11 reader exists.
#include "platform/clipboard/clipboard_source.h"

namespace clipboard {

class QtClipboardSource final : public ClipboardSource {
    Q_OBJECT
public:
    explicit QtClipboardSource(QObject* parent = nullptr);

private:
    void startReading() override;
};

}  // namespace clipboard
