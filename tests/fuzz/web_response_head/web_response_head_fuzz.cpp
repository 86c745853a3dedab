// What the web library reads from a response head (header lines, Set-Cookie lines, dates) and the
// request text it builds around an address and the caller's lines, over any bytes.
#include "fuzz/support/fuzz_check.h"
#include "web/curl_transfer.h"
#include "web/request_text.h"

namespace {

size_t count(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool findIgnoringCase(std::string_view text, std::string_view what) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    std::string a(text), b(what);
    for (char& c : a) c = lower(c);
    for (char& c : b) c = lower(c);
    return a.find(b) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view block = fuzz::bytesOf(data, size);

    // Header lines: none empty, none holding a line break, and nothing else lost.
    std::string joined;
    for (const std::string& line : web::splitHeaderLines(block)) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        joined += line;
    }
    std::string withoutBreaks;
    for (char c : block)
        if (c != '\r' && c != '\n') withoutBreaks += c;
    FUZZ_CHECK(joined == withoutBreaks);

    // Cookies: at most one per CR LF line, each cut at its first "=", both halves from the block.
    const auto cookies = web::responseCookies(block);
    FUZZ_CHECK(cookies.size() <= count(block, "\r\n") + 1);
    for (const web::ResponseCookie& cookie : cookies) {
        FUZZ_CHECK(cookie.name.find('=') == std::string::npos);
        FUZZ_CHECK(block.find(cookie.name.empty() ? cookie.data : cookie.name + "=" + cookie.data) !=
                   std::string_view::npos);
        web::transfer::parseHttpDate(cookie.data);
    }

    // The address: always with a scheme, and normalising twice changes nothing.
    const auto [firstLine, rest] = fuzz::splitAt(block, "\r\n");
    const std::string url = web::normaliseUrl(firstLine);
    FUZZ_CHECK(url.starts_with("http://") || url.starts_with("https://"));
    FUZZ_CHECK(web::normaliseUrl(url) == url);

    // The request text keeps the caller's lines first and adds each default only when missing.
    const std::string headers = web::buildHeaderText(url, rest, web::Method::Post, firstLine, "");
    FUZZ_CHECK(headers.starts_with(rest));
    FUZZ_CHECK(findIgnoringCase(headers, "Referer: "));
    FUZZ_CHECK(findIgnoringCase(headers, "Accept-Language: "));
    FUZZ_CHECK(firstLine.empty() || headers.find("Content-Length: " + std::to_string(firstLine.size()) +
                                                 "\r\n") != std::string::npos);
    return 0;
}
