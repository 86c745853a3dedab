#pragma once
// The text side of a page request: the normalised address, the header text sent with it and the
// cookies read back from the response header block. No network here.
#include <string>
#include <string_view>
#include <vector>

namespace web {

enum class Method { Get, Post };

// Spaces trimmed; "http://" put in front unless the text starts with "http://" or "https://".
std::string normaliseUrl(std::string_view url);

// The caller's lines, then the default Accept, Referer and Accept-Language lines each unless the
// caller already sent one, then the POST lines and the cookie line.
std::string buildHeaderText(std::string_view normalisedUrl, std::string_view extraHeaders, Method method,
                            std::string_view postData, std::string_view cookies);

// The header text cut into single header lines (any CR or LF ends a line; empty lines dropped).
std::vector<std::string> splitHeaderLines(std::string_view headerText);

struct ResponseCookie {
    std::string name;
    std::string data;  // value and attributes, as sent
};

// Every line of a response header block holding "Set-Cookie: " (any letter case), split at its
// first "=" after the 12-character marker.
std::vector<ResponseCookie> responseCookies(std::string_view headerBlock);

}  // namespace web
