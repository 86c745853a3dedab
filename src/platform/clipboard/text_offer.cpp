/*
 * Holds the display-free steps of a read: picking the text type, keeping at most the cap in bytes,
 * opening the pipe and draining it without blocking.
 */
#include "platform/clipboard/text_offer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace clipboard {

namespace {

// The types a text may come in, best first.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT",
                                      "STRING"};

}  // namespace

std::optional<std::string> chooseTextType(const std::vector<std::string>& mimeTypes) {
    // The order of kTextTypes decides, not the order offered: {"STRING", "text/plain"} gives
    // "text/plain".
    for (const char* type : kTextTypes)
        if (std::find(mimeTypes.begin(), mimeTypes.end(), type) != mimeTypes.end()) return std::string(type);
    return std::nullopt;
}

void CappedText::append(std::string_view bytes) {
    // The room left is the cap minus the size, kept at zero or above by min. For example, cap 10
    // with 8 held and 5 offered appends 2; a full text appends nothing.
    m_bytes.append(bytes.substr(0, m_cap - std::min(m_cap, m_bytes.size())));
}

bool openTextPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // Only the read end is made non-blocking; the write end keeps blocking.
    if (fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK) != 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

PipeState readAvailable(int fd, CappedText& text) {
    char buffer[65536];
    while (!text.full()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(std::string_view(buffer, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return PipeState::MoreToCome;
        // Zero bytes means the writer closed its end; any other error ends the read as well.
        return PipeState::Ended;
    }
    return PipeState::Full;
}

}  // namespace clipboard
