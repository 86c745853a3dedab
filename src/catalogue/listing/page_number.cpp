/*
 * Reads and steps page numbers in 64-bit arithmetic and clamps the result to the int range, so no
 * input text or step wraps around.
 */
#include "catalogue/listing/page_number.h"

#include <climits>
#include <cstdint>

namespace listing {

int pageNumberFromText(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // The value stops growing once past INT_MAX, which keeps the 64-bit value from overflowing
        // on long digit runs. Example: "  -12.9x" gives -12.
        if (value <= INT_MAX) value = value * 10 + (text[at] - '0');
    }
    // The fraction only ever truncates away, so it needs no reading.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int stepPage(int page, int step) {
    const std::int64_t next = static_cast<std::int64_t>(page) + step;
    if (next > INT_MAX) return INT_MAX;
    if (next < INT_MIN) return INT_MIN;
    return static_cast<int>(next);
}

}  // namespace listing
