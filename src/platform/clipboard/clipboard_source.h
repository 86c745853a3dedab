#pragma once
// The clipboard as the program reads it: its text, and a signal when it changes. Which way the
// text is read is chosen once, in makeClipboardSource(); nothing else knows.
#include <QObject>
#include <QString>
#include <memory>

namespace clipboard {

class ClipboardSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The clipboard's text as last seen; "" when it holds no text.
    virtual QString text() const = 0;

signals:
    // The clipboard has changed (its text may be the same as before).
    void changed();
};

// On a Wayland compositor that offers a data-control protocol (ext-data-control-v1 or
// zwlr_data_control_manager_v1) a watch that sees every copy, whichever window has the focus;
// everywhere else Qt's clipboard, which on Wayland sees copies only while a window of the
// program has the focus. Needs the application object.
std::unique_ptr<ClipboardSource> makeClipboardSource();

}  // namespace clipboard
