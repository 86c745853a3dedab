#include "app/shell/clipboard_watch.h"

#include <QTimer>
#include <utility>

#include "app/play/play_rules.h"
#include "app/shell/window_roles.h"
#include "platform/clipboard/clipboard_source.h"
#include "platform/qt_text/qt_text.h"

using qt_text::toGbk;

namespace shell {

ClipboardWatch::ClipboardWatch(std::unique_ptr<clipboard::ClipboardSource> source, ClipboardWatchView& view,
                               QObject* parent)
    : QObject(parent), m_clipboard(source.release()), m_view(view), m_poll(new QTimer(this)) {
    m_clipboard->setParent(this);
    m_poll->setObjectName(QStringLiteral("时钟2"));
    m_poll->setInterval(100);
    connect(m_clipboard, &clipboard::ClipboardSource::changed, this, &ClipboardWatch::clipboardChanged);
    connect(m_poll, &QTimer::timeout, this, &ClipboardWatch::poll);
}

void ClipboardWatch::setOn(bool on) {
    const bool switchedOn = on && !m_on;
    m_on = on;
    m_view.showWatchOn(on);
    if (switchedOn) {
        // Set before the read, which may answer at once.
        m_catchingUp = true;
        m_changesAtSwitchOn = m_clipboard->changeCount();
    }
    m_clipboard->setReading(on);
}

void ClipboardWatch::toggle() {
    setOn(!m_on);
}

void ClipboardWatch::clipboardChanged() {
    m_clipboardText = m_clipboard->text();
    // What was on the clipboard before the watch was switched on is not a new copy; a copy
    // made since then is, even if the poll that takes it is the first.
    if (m_catchingUp) {
        m_catchingUp = false;
        m_quietPoll = m_clipboard->changeCount() == m_changesAtSwitchOn;
    } else {
        m_quietPoll = false;
    }
    // The poll wakes the program only after a change: an idle clipboard costs nothing.
    if (!m_poll->isActive()) m_poll->start();
}

void ClipboardWatch::poll() {
    m_poll->stop();
    m_previousText = m_view.latestCopy();
    if (std::exchange(m_quietPoll, false)) m_previousText = m_clipboardText;
    if (m_view.latestCopy() == m_clipboardText) return;
    m_view.setLatestCopy(m_clipboardText);
    check(m_clipboardText);
}

void ClipboardWatch::check(const QString& latest) {
    if (latest == m_previousText) return;
    // An empty clipboard is no new copy: on Wayland a window without the focus may see the
    // clipboard empty and then get the same text back when it is focused again.
    if (!latest.isEmpty()) {
        if (latest == m_offeredText) return;
        m_offeredText.clear();
    }
    // A text read while the watch is off (for the address box) is no offer either.
    if (!play::isPromptPrefix(toGbk(latest))) return;
    if (!isOn()) return;
    m_offeredText = latest;
    emit playableTextCopied(latest);
}

}  // namespace shell
