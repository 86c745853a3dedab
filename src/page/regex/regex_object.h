#pragma once
// One regular expression run over one subject text, with its match list kept for later reads.
// Pattern and subject are GBK byte text; matching runs on characters (PCRE2 in UTF mode over
// the decoded text), so a two-byte character is never split and results come back as GBK.
// Defaults: letters match regardless of case, ^ and $ at every line, all matches. The dialect
// is ECMAScript's; "." matches everything but a line feed. Every index is 1-based; a match or
// group that does not exist reads as the empty text, counts read as 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regex {

class RegexObject {
public:
    RegexObject() = default;
    RegexObject(const RegexObject&) = delete;
    RegexObject& operator=(const RegexObject&) = delete;

    // Runs the pattern over the subject and replaces the stored match list. True when a match
    // list was produced (an empty one too); false for a rejected pattern or a subject that
    // could not be searched within the engine's limits, which leaves no match list.
    bool execute(std::string_view pattern, std::string_view subject, std::optional<bool> caseSensitive = {},
                 std::optional<bool> multiline = {}, std::optional<bool> global = {});

    // The pattern of the last execute; empty before the first one.
    std::string pattern() const;

    // The stored subject with the stored matches replaced. "$$", "$&", "$`", "$'" and "$1".."$99"
    // work as in ECMAScript; anything else is plain text.
    std::string replace(std::string_view replacement) const;

    int matchCount() const;

    // position, when given, receives the 0-based character position of the match (or group) in
    // the subject, or -1 when there is no such match.
    std::string matchText(int i, int* position = nullptr) const;
    std::string subMatch(int i, int j, int* position = nullptr) const;

    // Capture groups of the first match; 0 when the list is empty.
    int subMatchCount() const;

private:
    // Byte offsets into m_decoded; unset groups hold kUnset in both.
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
    };
    static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

    const Span* span(int i, int j) const;
    int characterPosition(std::uint32_t byteOffset) const;
    std::string encodeBack(std::uint32_t begin, std::uint32_t end) const;
    void clear();

    std::string m_pattern;      // GBK, as given
    std::string m_decoded;      // the subject decoded to UTF-8; every span points into it
    std::vector<Span> m_spans;  // (groups + 1) spans per match, match after match
    int m_groupCount = 0;
    bool m_hasList = false;
};

// The first match of the pattern in the subject as values, for a caller that reads one match
// and keeps no regex object: the whole match, then groups 1, 2, ... (a group that took part in
// nothing is the empty text). Empty when nothing matched or the pattern is rejected. The
// defaults are RegexObject's.
std::vector<std::string> firstMatch(std::string_view pattern, std::string_view subject);

}  // namespace regex
