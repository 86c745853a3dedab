#pragma once
// Reads a text from the read end of a pipe as it comes, on the event loop, without ever
// blocking: up to the cap, after which the pipe is closed and the rest never read (a writer
// that does not stop costs nothing more). A writer that goes quiet for the idle time-out before
// closing its end gets no text. finished() comes once, from the event loop.
#include <QObject>
#include <QTimer>
#include <chrono>

#include "platform/clipboard/text_offer.h"

class QSocketNotifier;

namespace clipboard {

class PipeReader final : public QObject {
    Q_OBJECT
public:
    // Takes the non-blocking read end over.
    PipeReader(int readEnd, std::chrono::milliseconds idleTimeOut, std::size_t cap = kMaxTextBytes,
               QObject* parent = nullptr);
    ~PipeReader() override;

signals:
    // The text up to the cap; empty after the time-out.
    void finished(const QByteArray& bytes);

private:
    void readMore();
    void end(const QByteArray& bytes);

    int m_fd;
    QSocketNotifier* m_notifier;
    QTimer m_idle;
    CappedText m_text;
};

}  // namespace clipboard
