#pragma once
// Byte-text helpers of the demo site: query decoding, HTML escaping and path checks.
// Everything works on raw bytes; GBK text passes through untouched.
#include <string>
#include <utility>
#include <vector>

namespace demo {

// %XX becomes the byte XX (either letter case); a malformed escape stays as it is.
// plusAsSpace: "+" becomes a space, as in a submitted form.
std::string percentDecode(const std::string& text, bool plusAsSpace);

// "a=1&b=%61" -> {("a","1"), ("b","a")}, keys and values decoded as a form submission.
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query);

// & < > " ' as character references; every other byte unchanged.
std::string escapeHtml(const std::string& text);

// Each byte as two upper-case hexadecimal digits: "ab" -> "6162".
std::string hexUpper(const std::string& bytes);

void replaceAll(std::string& text, const std::string& from, const std::string& to);

// A decoded request path that may be looked up under the site folder: absolute, no "..",
// no backslash and no zero byte.
bool isSafeSitePath(const std::string& path);

}  // namespace demo
