// The regex object over any pattern, subject and replacement. The input is: one byte of options
// (case, multiline, global: each left out, off or on), one byte giving the pattern's length, one
// giving the replacement's, the pattern, the replacement, then the subject.
#include <optional>

#include "fuzz/support/fuzz_check.h"
#include "page/regex/regex_gbk.h"
#include "page/regex/regex_object.h"

namespace {

std::optional<bool> option(std::uint8_t bits) {
    if (bits == 0) return std::nullopt;
    return bits == 1;
}

int characters(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t options = data[0];
    std::string_view rest = fuzz::bytesOf(data + 3, size - 3);
    const std::string_view pattern = rest.substr(0, data[1]);
    rest.remove_prefix(pattern.size());
    const std::string_view replacement = rest.substr(0, data[2]);
    rest.remove_prefix(replacement.size());
    const std::string_view subject = rest;

    regex::RegexObject regex;
    const bool listed = regex.execute(pattern, subject, option(options & 3), option((options >> 2) & 3),
                                      option((options >> 4) & 3));
    FUZZ_CHECK(regex.pattern() == pattern.substr(0, pattern.find('\0')));
    const int count = regex.matchCount();
    const int groups = regex.subMatchCount();
    FUZZ_CHECK(count >= 0 && groups >= 0);
    if (!listed) {
        FUZZ_CHECK(count == 0 && groups == 0);
        FUZZ_CHECK(regex.replace("$&x").empty());
        return 0;
    }
    if (option((options >> 4) & 3) == false) FUZZ_CHECK(count <= 1);

    // What the object searched: the subject as GBK read and written back.
    const std::string searched = regex::gbk::encode(regex::gbk::decode(subject));
    const int length = characters(regex::gbk::decode(subject));
    int previous = 0;
    for (int i = 1; i <= count && i <= 64; ++i) {
        int position = -2;
        const std::string match = regex.matchText(i, &position);
        FUZZ_CHECK(position >= previous && position <= length);
        FUZZ_CHECK(searched.find(match) != std::string::npos);
        previous = position;
        for (int j = 1; j <= groups && j <= 16; ++j) {
            int groupPosition = -2;
            const std::string group = regex.subMatch(i, j, &groupPosition);
            FUZZ_CHECK(groupPosition >= 0 && groupPosition <= length);
            FUZZ_CHECK(searched.find(group) != std::string::npos);
        }
        int outside = 0;
        FUZZ_CHECK(regex.subMatch(i, groups + 1, &outside).empty() && outside == -1);
        FUZZ_CHECK(regex.subMatch(i, 0, &outside).empty() && outside == -1);
    }
    int outside = 0;
    FUZZ_CHECK(regex.matchText(count + 1, &outside).empty() && outside == -1);
    FUZZ_CHECK(regex.matchText(0, &outside).empty() && outside == -1);

    // Putting every match back in its place gives the searched text; dropping them never grows it.
    FUZZ_CHECK(regex.replace("$&") == searched);
    FUZZ_CHECK(regex.replace("").size() <= searched.size());
    FUZZ_CHECK(regex.replace("$`$&$'").size() >= searched.size());
    regex.replace(replacement);
    return 0;
}
