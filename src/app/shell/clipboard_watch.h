#pragma once
// The clipboard watch: the monitor switch 监控, the hidden edit 复制2 holding the
// clipboard text of the latest poll, and the 100 ms poll of 时钟2. A text with a
// play prefix raises playableTextCopied once, in the first poll that finds it,
// and only while the watch is on.
#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class QTimer;

namespace shell {

class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    ClipboardWatch(QPushButton* monitor, QLineEdit* latestText, QTimer* poll, QObject* parent = nullptr);

    // The clipboard's text as last announced by the clipboard; "" when it holds no text.
    QString clipboardText() const { return m_clipboardText; }

    bool isOn() const { return m_on; }
    void setOn(bool on);  // the caption of 监控 follows: "监控开" or "监控关"
    void toggle();

signals:
    void playableTextCopied(const QString& text);

private:
    void cacheClipboard();
    void poll();
    void check(const QString& latest);

    QPushButton* m_monitor;
    QLineEdit* m_latestText;
    QString m_clipboardText;
    QString m_previousText;
    bool m_on = false;
};

}  // namespace shell
