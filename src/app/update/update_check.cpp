/*
 * Looks for a version number on the update page with a GBK pattern and reads its leading decimal.
 * The version is reported only when that number exceeds the local version. The other two functions
 * build the GBK question and its title for asking the user.
 */
#include "app/update/update_check.h"

#include <charconv>
#include <vector>

#include "page/regex/regex_object.h"

namespace update {

namespace {

// Texts in GBK; the source file itself is UTF-8.
// "<p>Tavoli影视盒v(.*?)</p>\r\n<p>Tavoli开始v1.1 </p>\r\n"
const char kVersionPattern[] =
    "<p>Tavoli"
    "\xD3\xB0\xCA\xD3\xBA\xD0"
    "v(.*?)</p>\r\n<p>Tavoli"
    "\xBF\xAA\xCA\xBC"
    "v1.1 </p>\r\n";
// "Tavoli影视盒升级到V"
const char kQuestionStart[] =
    "Tavoli"
    "\xD3\xB0\xCA\xD3\xBA\xD0\xC9\xFD\xBC\xB6\xB5\xBD"
    "V";
// "了！O(∩_∩)O"
const char kQuestionEnd[] =
    "\xC1\xCB\xA3\xA1"
    "O("
    "\xA1\xC9"
    "_"
    "\xA1\xC9"
    ")O";
// "升级吗"
const char kQuestionTitle[] = "\xC9\xFD\xBC\xB6\xC2\xF0";

constexpr float kLocalVersion = 2.9f;

// The longest decimal number at the start of the text (after blanks); 0 when there is none.
double leadingDecimal(const std::string& text) {
    // Only spaces and tabs are skipped; an empty or blank text gives 0.
    std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return 0;
    const char* first = text.data() + from;
    const char* last = text.data() + text.size();
    bool negative = false;
    // from_chars rejects a leading '+', so both signs are taken here by hand.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    double value = 0;
    // The fixed format takes digits with an optional point and no exponent, and it stops at the
    // first other character, so "2.95beta" gives 2.95.
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

}  // namespace

std::optional<std::string> findNewerVersion(const std::string& updatePageText) {
    const std::vector<std::string> match = regex::firstMatch(kVersionPattern, updatePageText);
    // No match, or no captured group, gives the empty text. That reads as 0, so it is never newer.
    const std::string version = match.size() > 1 ? match[1] : std::string();
    const float number = static_cast<float>(leadingDecimal(version));
    // Example: "3.0" gives 3.0f, which is above 2.9f, so "3.0" is returned. "2.9" gives an equal
    // float, so nothing is returned.
    if (number > kLocalVersion) return version;
    return std::nullopt;
}

std::string updateQuestionText(const std::string& versionText) {
    return kQuestionStart + versionText + kQuestionEnd;
}

std::string updateQuestionTitle() {
    return kQuestionTitle;
}

}  // namespace update
