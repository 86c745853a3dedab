#pragma once
// GBK <-> UTF-8 for the regex object. Same results as web::gbkToUtf8 and web::Utf8ToGbk, with a
// table-driven path for the common case (ASCII and well-formed two-byte characters) because
// every fetched page is decoded whole before it is searched.
#include <string>
#include <string_view>

namespace regex::gbk {

// Ends at the first zero byte. wellFormed, when given, tells whether the result is known to be
// valid UTF-8 (true on the table path; the general converter's output is left to be checked).
std::string decode(std::string_view gbk, bool* wellFormed = nullptr);
std::string encode(std::string_view utf8);

}  // namespace regex::gbk
