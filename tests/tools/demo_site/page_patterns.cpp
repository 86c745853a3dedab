/*
 * Supplies the regular expressions the demo pages are checked with, as GBK bytes, and a PCRE2
 * matcher that returns every match with its groups. Four patterns come straight from the catalogue
 * listing code, so a demo page passes only if the program itself would match it. The update
 * pattern is built here from UTF-8 text converted to GBK through iconv. Tests hand a pattern and a
 * GBK page to matchAll, which compiles the pattern caseless on each call and frees everything
 * before it returns.
 */
#include "page_patterns.h"

#include "catalogue/listing/catalogue_texts.h"

// Must be defined before pcre2.h to select the 8-bit API; without PCRE2_UTF the pattern and
// subject are plain bytes, which is what GBK text needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <iconv.h>

#include <stdexcept>

namespace demo_test {

std::string gbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    // GBK uses one or two bytes per character and UTF-8 never fewer, so this room is always enough
    // for a single iconv call.
    std::string out(in.size() * 2 + 4, '\0');
    // iconv advances a non-const char pointer through its input, hence the mutable copy.
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // On success src and dst have been moved past everything converted; (size_t)-1 means a
    // character with no GBK form or an invalid or truncated sequence.
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("not convertible to GBK: " + utf8);
    // Keeps only the bytes written: a three-byte Chinese character gives a ten-byte buffer, two
    // bytes written, dstLeft 8, result size 2.
    out.resize(out.size() - dstLeft);
    return out;
}

// The program's own patterns, so the demo pages are checked against what the program matches.
std::string categoryPattern() {
    return listing::categoryPattern();
}

std::string searchPattern() {
    return listing::searchPattern();
}

std::string pagerPattern() {
    return listing::pagerPattern();
}

std::string filmPagePattern() {
    return listing::filmPagePattern();
}

std::string updatePattern() {
    return gbk("<p>Tavoli影视盒v(.*?)</p>\r\n<p>Tavoli开始v1.1 </p>\r\n");
}

std::vector<std::vector<std::string>> matchAll(const std::string& pattern, const std::string& subject) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // Caseless for letters only; no UTF flag, so "." and classes see single bytes.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_CASELESS, &error, &errorOffset, nullptr);
    if (!code) throw std::runtime_error("bad pattern");
    // Sized from the pattern so the ovector has a slot for group 0 and every capture group.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    std::vector<std::vector<std::string>> matches;
    PCRE2_SIZE start = 0;
    // Uses <= so an empty match at the very end of the subject is still tried.
    while (start <= subject.size()) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                   0, data, nullptr);
        // Ends on no-match and equally on any other matching error, returning what was found so
        // far.
        if (rc < 0) break;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        std::vector<std::string> groups;
        // Unset groups become empty strings, so every match has the same number of entries,
        // capture count plus one.
        for (uint32_t g = 0; g < pcre2_get_ovector_count(data); ++g) {
            if (ovector[2 * g] == PCRE2_UNSET)
                groups.emplace_back();
            else
                groups.push_back(subject.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]));
        }
        matches.push_back(std::move(groups));
        // Resumes at the end of the match; an empty match moves on one byte so the loop ends. For
        // "x*" on "ab": empty matches at 0, 1 and 2, then start 3 exceeds size 2.
        start = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return matches;
}

}  // namespace demo_test
