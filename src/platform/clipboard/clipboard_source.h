#pragma once
// The clipboard as the program reads it: its text, and a signal when a new text has been read.
// Which way the text is read is chosen once, in makeClipboardSource(); nothing else knows.
//
// Reading asks the clipboard's owner, another program, for its text, and that program may be
// slow or never answer. So the text is read only when someone needs it: every change while
// reading is switched on (the clipboard watch), or once on request (currentText()). A change
// while reading is off only marks the text as unknown; nothing is asked of the owner.
#include <QObject>
#include <QPointer>
#include <QString>
#include <coroutine>
#include <memory>
#include <vector>

namespace clipboard {

class ClipboardSource;

// The clipboard's text as it is now, waited for with co_await:
//
//     const QString text = co_await source.currentText();
//
// It resumes from the event loop, once: with the text, or "" when the owner does not answer in
// time, holds no text, or the source has gone meanwhile.
class PendingText {
public:
    explicit PendingText(ClipboardSource* source) : m_source(source) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    QString await_resume() { return std::move(m_text); }

private:
    QPointer<ClipboardSource> m_source;
    QString m_text;
};

class ClipboardSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ClipboardSource() override;

    // The clipboard's text as last read; "" when it holds no text or nothing has been read yet.
    QString text() const { return m_text; }

    // While reading is on, every change of the clipboard is read as it comes and changed()
    // follows each; switching it on reads the clipboard as it is now. Off at the start.
    void setReading(bool on);
    bool isReading() const { return m_reading; }

    // Reads the clipboard if it has changed since it was last read, else answers with the text
    // last read. A read it starts ends in changed() too.
    PendingText currentText() { return PendingText(this); }

    // How many changes of the clipboard have been seen, read or not. A read always answers
    // for the latest: one overtaken by a change is replaced.
    quint64 changeCount() const { return m_changes; }

signals:
    // A text has been read (it may be the same as before).
    void changed();

protected:
    // For the adapters. The clipboard has a new owner or content: its text is unknown now.
    void clipboardChanged();
    // Answers a read started by startReading(); "" for no text. May be called from inside
    // startReading(). A read that a newer change overtook is simply never answered: the
    // adapter starts the newer one.
    void finishReading(const QString& text);

private:
    friend class PendingText;
    struct Waiter {
        std::coroutine_handle<> handle;
        QString* text;
    };

    // Asks the owner for the text; the adapter answers with finishReading(). Called again
    // when the clipboard changes during a read: the newer read replaces the older one.
    virtual void startReading() = 0;

    void read();
    void wait(std::coroutine_handle<> handle, QString* text);
    static void answer(const Waiter& waiter, const QString& text);

    QString m_text;
    quint64 m_changes = 0;
    bool m_reading = false;
    bool m_known = false;     // m_text is the clipboard's text as it is now
    bool m_inFlight = false;  // a read is under way
    std::vector<Waiter> m_waiting;
};

// On X11 a reader on a connection of its own; on a Wayland compositor that offers a data-control
// protocol (ext-data-control-v1 or zwlr_data_control_manager_v1) a watch that sees every copy,
// whichever window has the focus; everywhere else Qt's clipboard, which on Wayland sees copies
// only while a window of the program has the focus. Needs the application object.
std::unique_ptr<ClipboardSource> makeClipboardSource();

}  // namespace clipboard
