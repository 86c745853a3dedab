#pragma once
#include <string_view>

namespace listing {

// A page number read from text the way the window reads numbers: leading blanks, an optional
// sign, digits and an optional fraction, truncated toward zero; anything else after the
// number is ignored. Text that does not start with a number gives 0; numbers beyond the
// 32-bit range are held at its ends.
int pageNumberFromText(std::string_view text);

// currentPage + step without wrapping around at the ends of the 32-bit range.
int stepPage(int page, int step);

}  // namespace listing
