#pragma once
// GBK <-> UTF-8 for the regex object. Same results as web::GbkToUtf8 and web::Utf8ToGbk, with a
// table-driven path for the common case (ASCII and well-formed two-byte characters) because
// every fetched page is decoded whole before it is searched.
#include <string>
#include <string_view>

namespace regex_gbk {

std::string Decode(std::string_view gbk);
std::string Encode(std::string_view utf8);

} // namespace regex_gbk
