/*
 * Runs a GBK pattern over a GBK subject with PCRE2 by decoding both to UTF-8. All matches are
 * recorded as byte spans into the decoded subject, and reads turn a span back into GBK or into a
 * character position. execute must come first: it clears the previous result, and matchCount,
 * matchText, subMatch and replace work only on the m_decoded and m_spans it leaves behind. The
 * compile and match contexts are created once per thread and shared by every pattern on that
 * thread. firstMatch wraps a short-lived object for a single read.
 */
#include "page/regex/regex_object.h"

// The width must be defined before pcre2.h is included, so that the unsuffixed names map to the
// 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "page/regex/regex_gbk.h"
#include "web/encoding.h"

namespace regex {

namespace {

// A page must never hang the program: a pathological pattern gives up after this many
// backtracking steps per search (a 200 KB listing page needs well under 100,000), its
// recursion depth and heap are bounded, and the JIT stack grows to at most 4 MB.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackStart = 64 * 1024;
constexpr std::size_t kJitStackMax = 4 * 1024 * 1024;

// These deleters let unique_ptr free each PCRE2 object on every early return from execute.
struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// Contexts are the same for every pattern; the JIT stack may not be shared between threads.
pcre2_compile_context* compileContext() {
    // The lambda runs once per thread. If creation fails, a null context reaches pcre2_compile,
    // which then uses its defaults. LF as the only newline is what makes "." stop only at a line
    // feed.
    thread_local std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context = [] {
        std::unique_ptr<pcre2_compile_context, CompileContextDeleter> made(
            pcre2_compile_context_create(nullptr));
        if (made) pcre2_set_newline(made.get(), PCRE2_NEWLINE_LF);
        return made;
    }();
    return context.get();
}

pcre2_match_context* matchContext() {
    // The stack is declared before the context, so it is destroyed after the context that refers
    // to it.
    thread_local std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack(
        pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    thread_local std::unique_ptr<pcre2_match_context, MatchContextDeleter> context = [] {
        std::unique_ptr<pcre2_match_context, MatchContextDeleter> made(pcre2_match_context_create(nullptr));
        if (made) {
            pcre2_set_match_limit(made.get(), kMatchLimit);
            pcre2_set_depth_limit(made.get(), kDepthLimit);
            pcre2_set_heap_limit(made.get(), kHeapLimitKiB);
            // When the stack could not be created, JIT matching uses its default stack instead.
            if (stack) pcre2_jit_stack_assign(made.get(), nullptr, stack.get());
        }
        return made;
    }();
    return context.get();
}

// The program's texts end at their first zero byte.
std::string_view untilZero(std::string_view text) {
    const auto zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Called only on the byte at a match end, which in UTF mode is a character boundary. For example,
// 0xE4 gives 3.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

void RegexObject::clear() {
    m_decoded.clear();
    m_spans.clear();
    m_groupCount = 0;
    m_hasList = false;
}

bool RegexObject::execute(std::string_view pattern, std::string_view subject,
                          std::optional<bool> caseSensitive, std::optional<bool> multiline,
                          std::optional<bool> global) {
    // Clearing first means that every false return leaves no match list and a count of 0.
    clear();
    pattern = untilZero(pattern);
    m_pattern.assign(pattern);

    // The pattern is not marked well-formed, so PCRE2 checks its UTF-8 while compiling and rejects
    // it if invalid.
    const std::string decodedPattern = regex::gbk::decode(pattern);
    std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS;
    if (!caseSensitive.value_or(false)) options |= PCRE2_CASELESS;
    // As in ECMAScript: with multiline "^" also matches after a line feed that ends the text;
    // without it "$" matches only at the very end, never before a last line feed.
    options |= multiline.value_or(true) ? PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX : PCRE2_DOLLAR_ENDONLY;
    const bool all = global.value_or(true);

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, CodeDeleter> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(decodedPattern.data()), decodedPattern.size(), options,
                      &errorCode, &errorOffset, compileContext()));
    if (!code) return false;
    // Without JIT (an unsupported machine) the interpreter gives the same results, only slower.
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);

    std::uint32_t captures = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!data) return false;

    bool wellFormed = false;
    m_decoded = regex::gbk::decode(subject, &wellFormed);
    // Spans hold 32-bit offsets and reserve kUnset, so a decoded subject of kUnset bytes or more
    // cannot be recorded.
    if (m_decoded.size() >= kUnset) {
        clear();
        return false;
    }
    const auto* text = reinterpret_cast<PCRE2_SPTR>(m_decoded.data());
    const PCRE2_SIZE length = m_decoded.size();
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    // The ovector holds a begin/end pair for the whole match followed by one pair for each capture
    // group.
    const std::size_t perMatch = captures + 1;

    // PCRE2 checks the whole subject on every call unless told not to. A text decoded through
    // the table is valid UTF-8 by construction; any other is checked once, by the first search.
    std::uint32_t matchOptions = wellFormed ? PCRE2_NO_UTF_CHECK : 0;
    PCRE2_SIZE start = 0;
    // Using "<=" allows one last search at the very end, where an empty pattern still matches
    // once.
    while (start <= length) {
        const int rc = pcre2_match(code.get(), text, length, start, matchOptions, data.get(), matchContext());
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) {
            clear();
            return false;
        }
        // The first search has already validated the subject, so later searches skip the check.
        matchOptions = PCRE2_NO_UTF_CHECK;
        for (std::size_t g = 0; g < perMatch; ++g) {
            const PCRE2_SIZE begin = ovector[2 * g];
            const PCRE2_SIZE end = ovector[2 * g + 1];
            // Pairs at or beyond rc did not take part in this match, so they are stored as unset
            // rather than read.
            if (g < static_cast<std::size_t>(rc) && begin != PCRE2_UNSET)
                m_spans.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
            else
                m_spans.push_back({kUnset, kUnset});
        }
        if (!all) break;
        const PCRE2_SIZE end = ovector[1];
        // For example, an empty match at byte 5, followed by a three-byte character, moves the
        // next search to byte 8.
        if (end > ovector[0]) {
            start = end;
        } else {
            // As in ECMAScript, an empty match moves the next search on by one character.
            if (end >= length) break;
            start = end + utf8Length(static_cast<unsigned char>(m_decoded[end]));
        }
    }
    m_groupCount = static_cast<int>(captures);
    m_hasList = true;
    return true;
}

std::string RegexObject::pattern() const {
    return m_pattern;
}

int RegexObject::matchCount() const {
    if (!m_hasList || m_groupCount < 0) return 0;
    // Spans are stored in fixed-size blocks. For example, 6 spans with 2 groups make 2 matches.
    return static_cast<int>(m_spans.size() / (static_cast<std::size_t>(m_groupCount) + 1));
}

int RegexObject::subMatchCount() const {
    return matchCount() > 0 ? m_groupCount : 0;
}

const RegexObject::Span* RegexObject::span(int i, int j) const {
    // i counts matches from 1, while j is 0 for the whole match and 1..groups for capture groups.
    if (i < 1 || i > matchCount() || j < 0 || j > m_groupCount) return nullptr;
    return &m_spans[static_cast<std::size_t>(i - 1) * (static_cast<std::size_t>(m_groupCount) + 1) +
                    static_cast<std::size_t>(j)];
}

// Counts the bytes that are not UTF-8 continuation bytes. In "a中b", the 中 takes bytes 1..3, so
// offset 4 gives 2 characters.
int RegexObject::characterPosition(std::uint32_t byteOffset) const {
    int characters = 0;
    for (std::uint32_t k = 0; k < byteOffset && k < m_decoded.size(); ++k) {
        if ((static_cast<unsigned char>(m_decoded[k]) & 0xC0) != 0x80) ++characters;
    }
    return characters;
}

std::string RegexObject::encodeBack(std::uint32_t begin, std::uint32_t end) const {
    // This also returns the empty text for an empty match, without calling the encoder.
    if (begin == kUnset || end <= begin) return {};
    return regex::gbk::encode(std::string_view(m_decoded).substr(begin, end - begin));
}

std::string RegexObject::matchText(int i, int* position) const {
    const Span* whole = span(i, 0);
    if (position) *position = whole ? characterPosition(whole->begin) : -1;
    return whole ? encodeBack(whole->begin, whole->end) : std::string();
}

std::string RegexObject::subMatch(int i, int j, int* position) const {
    // Group 0 is the whole match there, which is matchText's business, not a capture group.
    const Span* group = j >= 1 ? span(i, j) : nullptr;
    if (position) {
        if (!group)
            *position = -1;
        else if (group->begin == kUnset)
            *position = characterPosition(span(i, 0)->begin);
        else
            *position = characterPosition(group->begin);
    }
    return group ? encodeBack(group->begin, group->end) : std::string();
}

std::string RegexObject::replace(std::string_view replacement) const {
    if (!m_hasList) return {};
    // Decoding first lets the '$' sequences be scanned as characters. An ASCII '$' never occurs
    // inside a multibyte UTF-8 character.
    const std::string decodedReplacement = regex::gbk::decode(untilZero(replacement));
    const std::string_view subject(m_decoded);
    const std::string_view with(decodedReplacement);
    const std::size_t groups = static_cast<std::size_t>(m_groupCount);
    std::string out;
    out.reserve(subject.size());
    std::size_t copiedTo = 0;
    for (int i = 1; i <= matchCount(); ++i) {
        const Span* whole = span(i, 0);
        // The text between the previous match and this one is copied unchanged. Matches are stored
        // in ascending, non-overlapping order.
        out.append(subject.substr(copiedTo, whole->begin - copiedTo));
        for (std::size_t k = 0; k < with.size(); ++k) {
            const char c = with[k];
            if (c != '$' || k + 1 >= with.size()) {
                out.push_back(c);
                continue;
            }
            const char next = with[k + 1];
            if (next == '$') {
                out.push_back('$');
                ++k;
            } else if (next == '&') {
                out.append(subject.substr(whole->begin, whole->end - whole->begin));
                ++k;
            } else if (next == '`') {
                out.append(subject.substr(0, whole->begin));
                ++k;
            } else if (next == '\'') {
                out.append(subject.substr(whole->end));
                ++k;
            } else if (next >= '0' && next <= '9') {
                // Two digits when they name a group, else one digit when it does, else plain text.
                std::size_t number = static_cast<std::size_t>(next - '0');
                std::size_t used = 1;
                // With 3 groups, "$12" gives two=12, which is too large, so $1 is used and the '2'
                // is then copied as plain text on the next pass.
                if (k + 2 < with.size() && with[k + 2] >= '0' && with[k + 2] <= '9') {
                    const std::size_t two = number * 10 + static_cast<std::size_t>(with[k + 2] - '0');
                    if (two >= 1 && two <= groups) {
                        number = two;
                        used = 2;
                    }
                }
                if (number >= 1 && number <= groups) {
                    const Span* group = span(i, static_cast<int>(number));
                    if (group->begin != kUnset)
                        out.append(subject.substr(group->begin, group->end - group->begin));
                    k += used;
                } else {
                    // For "$0" or a group number that is too large, only the '$' is pushed here,
                    // and the loop copies the digit next.
                    out.push_back(c);
                }
            } else {
                out.push_back(c);
            }
        }
        // The next gap starts after this match, so the matched text itself is never copied from
        // the subject.
        copiedTo = whole->end;
    }
    out.append(subject.substr(copiedTo));
    // The result is built in UTF-8 and returned as GBK, like every other text the object hands
    // out.
    return regex::gbk::encode(out);
}

std::vector<std::string> firstMatch(std::string_view pattern, std::string_view subject) {
    RegexObject regex;
    // A rejected pattern and a pattern with no match both give an empty vector, so the caller
    // cannot tell them apart.
    if (!regex.execute(pattern, subject) || regex.matchCount() == 0) return {};
    std::vector<std::string> groups{regex.matchText(1)};
    for (int j = 1; j <= regex.subMatchCount(); ++j) groups.push_back(regex.subMatch(1, j));
    return groups;
}

}  // namespace regex
