// The clipboard watch's rule for which copied texts it offers to play, over any bytes.
#include <array>

#include "app/play/play_rules.h"
#include "fuzz/support/fuzz_check.h"

namespace {

// The seven play prefixes and "ip代理" in GBK, compared byte for byte and in this letter case.
constexpr std::array<std::string_view, 8> kOffered = {
    "http://", "ftp://", "thunder", "ed2k:", "magnet:?xt", "bt://", "xlpan:", "ip\xB4\xFA\xC0\xED",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    bool expected = false;
    for (std::string_view prefix : kOffered) expected = expected || text.starts_with(prefix);
    FUZZ_CHECK(play::isPromptPrefix(text) == expected);
    // What decides is the start alone: more text after an offered one keeps it offered.
    if (expected) FUZZ_CHECK(play::isPromptPrefix(std::string(text) + "tail"));

    // Upper-casing touches ASCII letters only, and never the second byte of a GBK character.
    const std::string upper = play::asciiUpper(text);
    FUZZ_CHECK(upper.size() == text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            FUZZ_CHECK(upper.compare(i, 2, text.substr(i, 2)) == 0);
            ++i;
        } else {
            FUZZ_CHECK(upper[i] == ((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : text[i]));
        }
    }
    return 0;
}
