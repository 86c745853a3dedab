/*
 * Turns a typed address and the caller's options into the text sent with a page request, and reads
 * the text that comes back. normaliseUrl trims and prefixes the address, and buildHeaderText uses
 * that address as its default Referer. splitHeaderLines cuts header text into single lines, and
 * responseCookies pulls the Set-Cookie lines out of a response header block. Header names are
 * matched with ASCII-only case folding through lowerAscii and containsIgnoringCase. No state is
 * shared: each function works only on its arguments.
 */
#include "web/request_text.h"

#include <algorithm>

namespace web {
namespace {

// Only A to Z are folded; bytes outside ASCII, such as GBK or UTF-8 lead bytes, pass unchanged.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `what` occurs anywhere in `text`, ignoring ASCII letter case; here it is only called
// with non-empty literals.
bool containsIgnoringCase(std::string_view text, std::string_view what) {
    auto it = std::search(text.begin(), text.end(), what.begin(), what.end(),
                          [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
    return it != text.end();
}

constexpr std::string_view kAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

}  // namespace

std::string normaliseUrl(std::string_view url) {
    size_t first = url.find_first_not_of(' ');
    if (first == std::string_view::npos) return "http://";
    url = url.substr(first, url.find_last_not_of(' ') - first + 1);
    if (url.starts_with("http://") || url.starts_with("https://")) return std::string(url);
    return "http://" + std::string(url);
}

std::string buildHeaderText(std::string_view normalisedUrl, std::string_view extraHeaders, Method method,
                            std::string_view postData, std::string_view cookies) {
    // The caller's lines come first and unchanged; nothing adds a missing CR LF to their last
    // line.
    std::string text(extraHeaders);
    // The three searches look at the caller's lines only, as they stood before any default was added.
    const bool hasAccept = containsIgnoringCase(extraHeaders, "Accept: ");
    const bool hasReferer = containsIgnoringCase(extraHeaders, "Referer: ");
    const bool hasLanguage = containsIgnoringCase(extraHeaders, "Accept-Language: ");
    // "Accept-Language: " does not count as "Accept: ", because a "-" follows "Accept" there.
    if (!hasAccept) text += kAcceptLine;
    if (!hasReferer) text.append("Referer: ").append(normalisedUrl).append("\r\n");
    if (!hasLanguage) text += "Accept-Language: zh-cn\r\n";
    // Content-Length counts bytes: "a=1&b=2" gives 7. A GET, or a POST with no body, gets neither
    // line.
    if (method == Method::Post && !postData.empty()) {
        text += "Content-Type: application/x-www-form-urlencoded\r\n";
        text += "Content-Length: " + std::to_string(postData.size()) + "\r\n";
    }
    // The cookie line ends in an extra CR LF, which closes the block; without cookies no blank
    // line is added.
    if (!cookies.empty()) text.append("Cookie: ").append(cookies).append("\r\n\r\n");
    return text;
}

std::vector<std::string> splitHeaderLines(std::string_view headerText) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= lets a final line with no terminator in it be taken, then the loop ends at size +
    // 1. For "A\r\nB" the empty gap between CR and LF is skipped, giving {"A", "B"}.
    while (start <= headerText.size()) {
        size_t end = headerText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = headerText.size();
        if (end > start) lines.emplace_back(headerText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<ResponseCookie> responseCookies(std::string_view headerBlock) {
    std::vector<ResponseCookie> cookies;
    size_t start = 0;
    // Lines are split at CR LF only; a bare LF stays inside a line.
    while (start < headerBlock.size()) {
        size_t end = headerBlock.find("\r\n", start);
        if (end == std::string_view::npos) end = headerBlock.size();
        std::string_view line = headerBlock.substr(start, end - start);
        start = end + 2;
        // The marker may appear anywhere in the line, yet the name is cut at a fixed offset of 12,
        // its length. "Set-Cookie: sid=abc; Path=/" gives name "sid" and data "abc; Path=/", and a
        // value with no '=' gives an empty name with the whole rest as data.
        if (!containsIgnoringCase(line, "Set-Cookie: ") || line.size() < 12) continue;
        std::string_view rest = line.substr(12);
        size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            cookies.push_back({"", std::string(rest)});
        else
            cookies.push_back({std::string(rest.substr(0, equals)), std::string(rest.substr(equals + 1))});
    }
    return cookies;
}

}  // namespace web
