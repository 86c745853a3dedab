#pragma once
// The one place the web library reaches ICU: decoding byte text into UTF-16 and encoding it
// back, with the converters of the Windows code pages the program's text comes in.
#include <string>
#include <string_view>

namespace web::codepage {

inline constexpr const char* kGbk = "windows-936-2000";
inline constexpr const char* kBig5 = "windows-950-2000";  // "cp950" opens a different table
inline constexpr const char* kUtf8 = "UTF-8";

// Every byte decoded; bad sequences become U+FFFD and never swallow the byte after them.
std::u16string decode(std::string_view bytes, const char* converter);

// Characters the code page cannot hold become `replacement` (may be empty). Default-ignorable
// characters (soft hyphen, zero-width space and the like) are dropped: they are invisible.
std::string encode(std::u16string_view text, const char* converter, std::string_view replacement);

// Canonical composition, so "e" + combining acute becomes the single character GBK holds.
std::u16string composed(std::u16string_view text);

// Traditional Chinese characters mapped to their simplified forms.
std::u16string simplified(std::u16string_view text);

// The same for Han characters only, and only where the simplified form is a single character
// the code page holds: a text already in that code page stays in it, and punctuation such as
// corner brackets is not touched.
std::u16string simplifiedWithin(std::u16string_view text, const char* converter);

}  // namespace web::codepage
