#pragma once
// Conversions between the program's GBK byte text and the forms the outside world hands it:
// UTF-8 (torrents, some pages), Big5 (traditional pages) and percent escapes.
// Characters GBK cannot hold become "?"; bad input bytes never crash.
#include <optional>
#include <string>
#include <string_view>

namespace web {

// UTF-8 text (up to its first zero byte) to GBK; "?" for what GBK cannot hold.
std::string Utf8ToGbk(std::string_view utf8);

// Every byte of a UTF-8 byte array (zero bytes included) to GBK, cut at the first zero byte.
std::string Utf8BytesToGbk(std::string_view bytes);

// Big5 text to GBK with traditional characters mapped to simplified ones; the result ends
// before the first character GBK has no form for.
std::string Big5ToGbkSimplified(std::string_view big5);

// Percent-escapes each byte as %XX (upper-case hex, always two digits). With keepSafe true the
// bytes ",-./0-9A-Za-z" stay as they are.
std::string UrlEscapeGbk(std::string_view text, std::optional<bool> keepSafe = std::nullopt);

// The name made of an address's percent-escaped bytes only, read as UTF-8 and given in GBK.
std::string DecodeEscapedName(std::string_view address);

// The part after the last "/" (the whole text when it holds none; empty when it ends in "/").
std::string LastPathSegment(std::string_view address);

// GBK text to UTF-8, for handing text to the windows.
std::string gbkToUtf8(std::string_view gbk);

}  // namespace web
