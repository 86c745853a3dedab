#include "app/shell/clipboard_watch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/play/play_rules.h"
#include "app/shell/main_window_units.h"
#include "platform/clipboard/clipboard_source.h"
#include "platform/qt_text/qt_text.h"

using qt_text::toGbk;

namespace shell {

namespace {
const QString kOn = QString::fromUtf8(shell::kMonitorOn);
const QString kOff = QString::fromUtf8(shell::kMonitorOff);
}  // namespace

ClipboardWatch::ClipboardWatch(std::unique_ptr<clipboard::ClipboardSource> source, QPushButton* monitor,
                               QLineEdit* latestText, QTimer* poll, QObject* parent)
    : QObject(parent),
      m_clipboard(source.release()),
      m_monitor(monitor),
      m_latestText(latestText),
      m_poll(poll) {
    m_clipboard->setParent(this);
    connect(m_clipboard, &clipboard::ClipboardSource::changed, this, &ClipboardWatch::clipboardChanged);
    connect(m_monitor, &QPushButton::clicked, this, &ClipboardWatch::toggle);
    connect(m_poll, &QTimer::timeout, this, &ClipboardWatch::poll);
    connect(m_latestText, &QLineEdit::textChanged, this, &ClipboardWatch::check);
}

void ClipboardWatch::setOn(bool on) {
    const bool switchedOn = on && !m_on;
    m_on = on;
    m_monitor->setText(on ? kOn : kOff);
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
    m_previousText = m_latestText->text();
    if (std::exchange(m_quietPoll, false)) m_previousText = m_clipboardText;
    if (m_latestText->text() != m_clipboardText) m_latestText->setText(m_clipboardText);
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
    if (!play::IsPromptPrefix(toGbk(latest))) return;
    if (!isOn()) return;
    m_offeredText = latest;
    emit playableTextCopied(latest);
}

}  // namespace shell
