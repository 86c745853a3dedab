#include "platform/clipboard/qt_clipboard_source.h"

#include <QClipboard>
#include <QGuiApplication>

namespace clipboard {

QtClipboardSource::QtClipboardSource(QObject* parent) : ClipboardSource(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &QtClipboardSource::read);
    m_text = QGuiApplication::clipboard()->text();
}

void QtClipboardSource::read() {
    m_text = QGuiApplication::clipboard()->text();
    emit changed();
}

}  // namespace clipboard
