#include "web/url.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace web {
namespace {

// Drops every occurrence of `what` in one left-to-right pass, the way a text replace does.
std::string removeAll(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(what, pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, hit - pos));
        pos = hit + what.size();
    }
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

size_t findIgnoringCase(std::string_view text, std::string_view what) {
    auto it = std::search(text.begin(), text.end(), what.begin(), what.end(),
                          [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
    return it == text.end() && !what.empty() ? std::string_view::npos
                                             : static_cast<size_t>(it - text.begin());
}

// Leading decimal digits read as a number; anything after them is ignored, none gives 0.
int leadingNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

std::string UrlHost(std::string_view url) {
    std::string rest = removeAll(removeAll(url, "https://"), "http://");
    if (size_t slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
    if (size_t colon = rest.find(':'); colon != std::string::npos) rest.resize(colon);
    std::transform(rest.begin(), rest.end(), rest.begin(), lowerAscii);
    return rest;
}

std::string UrlPath(std::string_view url) {
    const std::string host = UrlHost(url);
    // The host is looked for after the scheme, so a host such as "tp" is not found inside "http://".
    size_t schemeEnd = 0;
    if (findIgnoringCase(url.substr(0, 8), "https://") == 0)
        schemeEnd = 8;
    else if (findIgnoringCase(url.substr(0, 7), "http://") == 0)
        schemeEnd = 7;
    size_t start = findIgnoringCase(url.substr(schemeEnd), host);
    // A host glued together from pieces of the text is nowhere: then the whole address is searched.
    start = start == std::string_view::npos ? 0 : start + schemeEnd;
    size_t slash = url.find('/', start);
    if (slash == std::string_view::npos) return "/";
    return std::string(url.substr(slash));
}

int UrlPort(std::string_view url) {
    std::string_view authority;
    if (url.size() >= 7 && findIgnoringCase(url.substr(0, 7), "http://") == 0) {
        size_t slash = url.find('/', 7);
        authority = slash == std::string_view::npos ? url.substr(7) : url.substr(7, slash - 7);
    } else {
        size_t slash = url.find('/');
        authority = slash == std::string_view::npos ? url : url.substr(0, slash);
    }
    size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return 80;
    return leadingNumber(authority.substr(colon + 1));
}

}  // namespace web
