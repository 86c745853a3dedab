/*
 * Reads through Qt's clipboard. Each change of it marks the text unknown, and a read answers at
 * once from inside startReading().
 */
#include "platform/clipboard/qt_clipboard_source.h"

#include <QClipboard>
#include <QGuiApplication>

namespace clipboard {

QtClipboardSource::QtClipboardSource(QObject* parent) : ClipboardSource(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &QtClipboardSource::clipboardChanged);
}

void QtClipboardSource::startReading() {
    finishReading(QGuiApplication::clipboard()->text());
}

}  // namespace clipboard
