/*
 * Keeps the read state that every clipboard adapter shares. Each co_await of currentText() either
 * gets the known text at once or queues in m_waiting until the next finishReading(). A read starts
 * only while reading is on, while one is already under way, or while someone waits. Every answer
 * resumes its coroutine later from the event loop. makeClipboardSource() picks the adapter once
 * from Qt's platform name, and falls back to Qt's clipboard when the native one cannot be opened.
 */
#include "platform/clipboard/clipboard_source.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/clipboard/qt_clipboard_source.h"
#include "platform/clipboard/wayland_clipboard_source.h"
#include "platform/clipboard/x11_clipboard_source.h"

namespace clipboard {

// m_source is a QPointer, so a destroyed source leaves it null; the coroutine is then answered
// with "" the same queued way.
void PendingText::await_suspend(std::coroutine_handle<> waiting) {
    if (m_source) {
        m_source->wait(waiting, &m_text);
    } else {
        ClipboardSource::answer({waiting, &m_text}, QString());
    }
}

ClipboardSource::~ClipboardSource() {
    // Every wait resumes once, also when the source goes first.
    for (const Waiter& waiter : m_waiting) answer(waiter, QString());
}

void ClipboardSource::setReading(bool on) {
    // Setting the same state again starts no second read.
    if (on == m_reading) return;
    m_reading = on;
    if (on) read();
}

void ClipboardSource::clipboardChanged() {
    ++m_changes;
    m_known = false;
    // A read under way is of the older content: it is replaced too.
    if (m_reading || m_inFlight || !m_waiting.empty()) read();
}

void ClipboardSource::read() {
    m_inFlight = true;
    startReading();
}

void ClipboardSource::finishReading(const QString& text) {
    m_text = text;
    m_known = true;
    m_inFlight = false;
    // The list is emptied before answering, so a waiter is never answered twice, by a later read
    // or by the destructor.
    for (const Waiter& waiter : std::exchange(m_waiting, {})) answer(waiter, text);
    emit changed();
}

void ClipboardSource::wait(std::coroutine_handle<> handle, QString* text) {
    // With the text known and no read under way, the owner is not asked at all.
    if (m_known && !m_inFlight) {
        answer({handle, text}, m_text);
        return;
    }
    m_waiting.push_back({handle, text});
    // A wait that comes during a read joins it instead of starting another.
    if (!m_inFlight) read();
}

void ClipboardSource::answer(const Waiter& waiter, const QString& text) {
    // The waiting coroutine goes on from the event loop, never inside the call that answered.
    *waiter.text = text;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle = waiter.handle] { handle.resume(); }, Qt::QueuedConnection);
}

std::unique_ptr<ClipboardSource> makeClipboardSource() {
    const QString platform = QGuiApplication::platformName();
    // startsWith matches every Wayland platform name, for example "wayland" and "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (auto watch = WaylandClipboardSource::open()) return watch;
    }
    if (platform == QLatin1String("xcb")) {
        if (auto reader = X11ClipboardSource::open()) return reader;
    }
    return std::make_unique<QtClipboardSource>();
}

}  // namespace clipboard
