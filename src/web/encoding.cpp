#include "web/encoding.h"
std::string web::Utf8ToGbk(std::string_view) { return {}; }
std::string web::Utf8BytesToGbk(std::string_view) { return {}; }
std::string web::Big5ToGbkSimplified(std::string_view) { return {}; }
std::string web::UrlEscapeGbk(std::string_view, std::optional<bool>) { return {}; }
std::string web::DecodeEscapedName(std::string_view) { return {}; }
std::string web::LastPathSegment(std::string_view) { return {}; }
std::string web::GbkToUtf8(std::string_view) { return {}; }
