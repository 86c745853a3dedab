#include "app/shell/clipboard_watch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/shell/main_window_units.h"
#include "app/play/play_rules.h"
#include "platform/qt_text/qt_text.h"

using qt_text::toGbk;

namespace shell {

namespace {
const QString kOn = QString::fromUtf8(shell::kMonitorOn);
const QString kOff = QString::fromUtf8(shell::kMonitorOff);
}  // namespace

ClipboardWatch::ClipboardWatch(QPushButton* monitor, QLineEdit* latestText, QTimer* poll, QObject* parent)
    : QObject(parent), m_monitor(monitor), m_latestText(latestText) {
    // Asking the clipboard's owner for its text can block for seconds when that
    // program hangs, so the text is read once per change, never by the poll.
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &ClipboardWatch::cacheClipboard);
    cacheClipboard();

    connect(m_monitor, &QPushButton::clicked, this, &ClipboardWatch::toggle);
    connect(poll, &QTimer::timeout, this, &ClipboardWatch::poll);
    connect(m_latestText, &QLineEdit::textChanged, this, &ClipboardWatch::check);
}

void ClipboardWatch::setOn(bool on) {
    m_on = on;
    m_monitor->setText(on ? kOn : kOff);
}

void ClipboardWatch::toggle() {
    setOn(!m_on);
}

void ClipboardWatch::cacheClipboard() {
    m_clipboardText = QGuiApplication::clipboard()->text();
}

void ClipboardWatch::poll() {
    m_previousText = m_latestText->text();
    // Ten times a second: an unchanged text costs no more than a comparison.
    if (m_previousText != m_clipboardText) m_latestText->setText(m_clipboardText);
}

void ClipboardWatch::check(const QString& latest) {
    if (latest == m_previousText) return;
    // The previous text keeps following the clipboard while the watch is off, so
    // switching it on does not offer what is already there.
    if (!play::IsPromptPrefix(toGbk(latest))) return;
    if (!isOn()) return;
    emit playableTextCopied(latest);
}

}  // namespace shell
