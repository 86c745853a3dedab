#pragma once
// The pure parts of reading a clipboard text, without Qt or a display: which of the offered
// types to ask for, a text that keeps at most a fixed number of bytes, and reading a pipe's
// read end into it. Fuzzed with any type list and any bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clipboard {

// A clipboard larger than this is cut: a play address is a line, not a book.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

// The best text type among those offered, or none when the clipboard holds no text.
std::optional<std::string> chooseTextType(const std::vector<std::string>& mimeTypes);

// The bytes of a text as they come, up to a cap; whatever comes after the cap is dropped.
class CappedText {
public:
    explicit CappedText(std::size_t cap = kMaxTextBytes) : m_cap(cap) {}

    void append(std::string_view bytes);
    bool full() const { return m_bytes.size() >= m_cap; }
    const std::string& bytes() const { return m_bytes; }
    std::string take() { return std::move(m_bytes); }

private:
    std::size_t m_cap;
    std::string m_bytes;
};

// Opens the pipe a copying program writes its text into: the read end (ours) non-blocking,
// the write end (the owner's) blocking, as a program writing in blocking style expects.
// Both close on exec. False when no pipe could be made.
bool openTextPipe(int& readEnd, int& writeEnd);

enum class PipeState {
    MoreToCome,  // the pipe is empty for now
    Ended,       // the writer closed its end, or the pipe broke
    Full,        // the cap is reached: stop reading, the rest is not wanted
};

// Reads what the non-blocking fd holds now into text.
PipeState readAvailable(int fd, CappedText& text);

}  // namespace clipboard
