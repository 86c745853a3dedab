// What a Wayland clipboard owner offers, fuzzed: any list of types and a text of any size and
// bytes, written into the same pipe the reader hands to a copying program and read back with a
// cap. Input: one byte choosing the cap, the offered types one a line up to a NUL byte, then the
// text.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard/text_offer.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::vector<std::string> typesIn(std::string_view list) {
    std::vector<std::string> types;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find('\n', start), list.size());
        types.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return types;
}

// Writes the text through the pipe while reading it, as the owner and the reader would.
std::string throughThePipe(std::string_view text, std::size_t cap, clipboard::PipeState& last) {
    int readEnd = -1;
    int writeEnd = -1;
    check(clipboard::openTextPipe(readEnd, writeEnd));
    // The owner's end is blocking; here one thread plays both sides, so it may not block.
    fcntl(writeEnd, F_SETFL, fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
    clipboard::CappedText read(cap);
    last = clipboard::PipeState::MoreToCome;
    size_t written = 0;
    while (last == clipboard::PipeState::MoreToCome) {
        if (writeEnd >= 0 && written < text.size()) {
            const ssize_t n = write(writeEnd, text.data() + written, text.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
        }
        if (writeEnd >= 0 && written == text.size()) {
            close(writeEnd);
            writeEnd = -1;
        }
        last = clipboard::readAvailable(readEnd, read);
    }
    if (writeEnd >= 0) close(writeEnd);
    close(readEnd);
    return read.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t cap = data[0] == 255 ? clipboard::kMaxTextBytes : data[0] * std::size_t{37};
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string_view list = rest.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    const std::vector<std::string> offered = typesIn(list);
    if (const auto type = clipboard::chooseTextType(offered)) {
        check(std::find(offered.begin(), offered.end(), *type) != offered.end());
        check(clipboard::chooseTextType({*type}) == type);
    }

    clipboard::PipeState last;
    const std::string got = throughThePipe(text, cap, last);
    check(got.size() == std::min(text.size(), cap));
    check(text.substr(0, got.size()) == got);
    check(last != clipboard::PipeState::Full || got.size() == cap);
    return 0;
}
