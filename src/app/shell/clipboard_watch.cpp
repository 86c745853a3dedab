#include "app/shell/clipboard_watch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

ClipboardWatch::ClipboardWatch(clipboard::ClipboardSource* source, QPushButton* monitor,
                               QLineEdit* latestText, QTimer* poll, QObject* parent)
    : QObject(parent), m_clipboard(source), m_monitor(monitor), m_latestText(latestText), m_poll(poll) {
    m_clipboard->setParent(this);
    connect(m_clipboard, &clipboard::ClipboardSource::changed, this, &ClipboardWatch::clipboardChanged);
    connect(m_monitor, &QPushButton::clicked, this, &ClipboardWatch::toggle);
    connect(m_poll, &QTimer::timeout, this, &ClipboardWatch::poll);
    connect(m_latestText, &QLineEdit::textChanged, this, &ClipboardWatch::check);
    clipboardChanged();  // the first poll takes what is on the clipboard at start
}

void ClipboardWatch::setOn(bool on) {
    m_on = on;
    m_monitor->setText(on ? kOn : kOff);
}

void ClipboardWatch::toggle() {
    setOn(!m_on);
}

void ClipboardWatch::clipboardChanged() {
    m_clipboardText = m_clipboard->text();
    // The poll wakes the program only after a change: an idle clipboard costs nothing.
    if (!m_poll->isActive()) m_poll->start();
}

void ClipboardWatch::poll() {
    m_poll->stop();
    m_previousText = m_latestText->text();
    if (m_previousText != m_clipboardText) m_latestText->setText(m_clipboardText);
}

void ClipboardWatch::check(const QString& latest) {
    if (latest == m_previousText) return;
    // An empty clipboard is no new copy: on Wayland a window without the focus may see the
    // clipboard empty and then get the same text back when it is focused again.
    if (!latest.isEmpty()) {
        if (latest == m_offeredText) return;
        m_offeredText.clear();
    }
    // The previous text keeps following the clipboard while the watch is off, so
    // switching it on does not offer what is already there.
    if (!play::IsPromptPrefix(toGbk(latest))) return;
    if (!isOn()) return;
    m_offeredText = latest;
    emit playableTextCopied(latest);
}

}  // namespace shell
