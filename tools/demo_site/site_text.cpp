/*
 * Byte-level text helpers for the demo site: percent-decoding, splitting a form query into decoded
 * pairs, HTML escaping, upper-case hex, in-place substring replacement and a path check.
 * parseQuery sends every key and value through percentDecode with plus-as-space. No helper looks
 * at character encoding, so multi-byte text is copied byte for byte.
 */
#include "demo_site/site_text.h"

namespace demo {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecode(const std::string& text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' needs two more bytes after it. "%4" at the end, or "%4g", is copied literally and
        // scanning resumes at the next byte.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For example, "%C4" gives 12*16+4 = 196.
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // Only a literal '+' becomes a space. "%2B" has already been decoded above into a '+' that
        // stays a plus.
        out.push_back(plusAsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // The <= makes the loop visit a trailing empty item, which is then skipped like any empty
    // item. So "a&&b=" gives ("a","") and ("b",""), and only the first '=' splits an item: "a=b=c"
    // gives ("a","b=c").
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(start, end - start);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            if (equals == std::string::npos)
                pairs.emplace_back(percentDecode(item, true), std::string());
            else
                pairs.emplace_back(percentDecode(item.substr(0, equals), true),
                                   percentDecode(item.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return pairs;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string hexUpper(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // With an empty from, find would match at every position and never finish.
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Scanning resumes after the inserted text, so replacing "a" with "aa" does not loop
        // forever.
        at += to.size();
    }
}

bool isSafeSitePath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    size_t start = 1;
    // Whole segments are compared, so "/a..b" passes while "/a/./b" fails. The trailing empty
    // segment lets "/" pass.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == ".." || segment == ".") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace demo
