#pragma once
// Qt's clipboard. Its text is read once per change, never on demand: asking the clipboard's
// owner for its text can block for seconds when that program hangs.
#include "platform/clipboard/clipboard_source.h"

namespace clipboard {

class QtClipboardSource final : public ClipboardSource {
    Q_OBJECT
public:
    explicit QtClipboardSource(QObject* parent = nullptr);
    QString text() const override { return m_text; }

private:
    void read();
    QString m_text;
};

}  // namespace clipboard
