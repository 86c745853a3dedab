/*
 * Runs readAvailable() on the event loop. The socket notifier calls readMore() whenever the read
 * end is readable, and a single-shot idle timer ends the read with empty bytes if nothing comes in
 * time. Both paths end in end(), which turns both off, closes the fd and emits finished().
 */
#include "platform/clipboard/pipe_reader.h"

#include <unistd.h>

#include <QSocketNotifier>

namespace clipboard {

PipeReader::PipeReader(int readEnd, std::chrono::milliseconds idleTimeOut, std::size_t cap, QObject* parent)
    : QObject(parent),
      m_fd(readEnd),
      m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this)),
      m_text(cap) {
    connect(m_notifier, &QSocketNotifier::activated, this, &PipeReader::readMore);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeOut);
    connect(&m_idle, &QTimer::timeout, this, [this] { end(QByteArray()); });
    m_idle.start();
}

PipeReader::~PipeReader() {
    // end() sets m_fd to -1, so this closes only a pipe whose read never ended.
    if (m_fd >= 0) close(m_fd);
}

void PipeReader::readMore() {
    if (readAvailable(m_fd, m_text) == PipeState::MoreToCome) {
        // Restarting here makes the time-out count from the last bytes, not from the start.
        m_idle.start();
        return;
    }
    const std::string bytes = m_text.take();
    end(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void PipeReader::end(const QByteArray& bytes) {
    // Closing our end now is what stops a writer that would go on for ever.
    m_notifier->setEnabled(false);
    m_idle.stop();
    close(m_fd);
    m_fd = -1;
    emit finished(bytes);
}

}  // namespace clipboard
