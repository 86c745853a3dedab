#pragma once
// The clipboard watch: the switch 监控, the hidden copy 复制2 of the clipboard text of the
// latest poll (both shown by the window, window_roles.h), and the poll of its timer 时钟2,
// which runs 100 ms after a new clipboard text has been read and not otherwise. A text with a play prefix
// raises playableTextCopied once, in the first poll that finds it, and only while the watch is on; a text
// once offered is not offered again until another text has been copied.
//
// The clipboard is read only while the watch is on (or when currentText() is asked): its owner
// is another program, which may be slow to answer. Switching the watch on reads the text
// already there into 复制2 without offering it.
#include <QObject>
#include <QString>
#include <memory>

#include "platform/clipboard/clipboard_source.h"

namespace shell {
class ClipboardWatchView;
}

class QTimer;

namespace shell {

class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    ClipboardWatch(std::unique_ptr<clipboard::ClipboardSource> source, ClipboardWatchView& view,
                   QObject* parent = nullptr);

    // The clipboard's text as last read; "" when it holds no text.
    QString clipboardText() const { return m_clipboardText; }
    // The clipboard's text as it is now, read if it has changed since (co_await it).
    clipboard::PendingText currentText() { return m_clipboard->currentText(); }

    bool isOn() const { return m_on; }
    void setOn(bool on);  // the caption of 监控 follows: "监控开" or "监控关"
    void toggle();        // 监控 clicked

signals:
    void playableTextCopied(const QString& text);

private:
    void clipboardChanged();
    void poll();
    void check(const QString& latest);

    clipboard::ClipboardSource* m_clipboard;
    ClipboardWatchView& m_view;
    QTimer* m_poll;  // 时钟2
    QString m_clipboardText;
    QString m_previousText;
    QString m_offeredText;
    bool m_on = false;
    // Switching on reads the text already there; until a change after that, a read is of it.
    bool m_catchingUp = false;
    quint64 m_changesAtSwitchOn = 0;
    bool m_quietPoll = false;  // the next poll takes the text without an offer
};

}  // namespace shell
