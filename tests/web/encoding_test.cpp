/*
 * Table tests for the web encoding helpers: escaping GBK bytes for URLs, converting UTF-8 and Big5
 * to GBK, pulling the escaped name out of an address, taking the last path segment, and converting
 * GBK back to UTF-8. Rules run through the tables: a text ends at its first zero byte, and a bad
 * or truncated byte becomes one "?" without swallowing the ASCII byte after it. Expected values
 * are GBK bytes, with the constants below naming the characters that recur.
 */
#include "web/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// GBK bytes of the texts the tests use.
const std::string kNi = "\xC4\xE3";                          // 你
// Expected output of the Big5 cases, which turn the traditional form into these simplified GBK
// bytes.
const std::string kDianYingSimplified = "\xB5\xE7\xD3\xB0";  // 电影

struct EscapeCase {
    std::string text;
    // Unset gives the same result as false in the table below.
    std::optional<bool> keepSafe;
    std::string expected;
};

// Without keepSafe every byte is escaped, letters included; with it only ",", "-", ".", "/",
// digits and ASCII letters stay. Every other byte, "+", "_", "~", "%" and ":" among them, becomes
// "%" and two upper-case hex digits.
TEST(UrlEscapeGbk, TableOfTexts) {
    const EscapeCase cases[] = {
        {"a b", std::nullopt, "%61%20%62"},
        {"a b", false, "%61%20%62"},
        {"thunder://x", true, "thunder%3A//x"},
        {kNi, std::nullopt, "%C4%E3"},
        {kNi, true, "%C4%E3"},
        {"\xD6\xD0", true, "%D6%D0"},  // 中
        {"\n\x01", true, "%0A%01"},    // always two digits
        {"+_~%:", true, "%2B%5F%7E%25%3A"},
        {",-./09AZaz", true, ",-./09AZaz"},
        {"\x2B\x3A\x40\x5B\x60\x7B", true, "%2B%3A%40%5B%60%7B"},  // the bytes just outside the safe set
        {"", true, ""},
        {"ab\0cd"s, true, "ab"},  // a text ends at its first zero byte
    };
    for (const EscapeCase& c : cases) {
        // The message prints -1 for an unset keepSafe so the three settings can be told apart.
        EXPECT_EQ(web::UrlEscapeGbk(c.text, c.keepSafe), c.expected)
            << "text \"" << c.text << "\" keepSafe " << (c.keepSafe ? int(*c.keepSafe) : -1);
    }
}

struct ConversionCase {
    const char* name;
    std::string input;
    std::string expected;
};

// A character with no GBK form, outside the BMP, or malformed becomes one "?"; a bad or truncated
// sequence consumes only its own bytes, so "a\xFF" "b" keeps the b.
TEST(Utf8ToGbk, TableOfTexts) {
    const ConversionCase cases[] = {
        {"chinese", "\xE4\xBD\xA0", kNi},
        {"ascii", "film 1.rmvb", "film 1.rmvb"},
        {"no GBK form (Hangul) becomes ?",
         "a\xEA\xB0\x80"
         "b",
         "a?b"},
        {"outside the BMP becomes ?", "\xF0\x9F\x98\x80", "?"},
        {"bad byte does not swallow the next ASCII byte",
         "a\xFF"
         "b",
         "a?b"},
        {"truncated sequence then ASCII",
         "\xE4\xBD"
         "x",
         "?x"},
        {"truncated at the end", "x\xE4", "x?"},
        {"stops at the first zero byte", "ab\0\xE4\xBD\xA0"s, "ab"},
        {"euro sign is byte 80 in code page 936", "\xE2\x82\xAC", "\x80"},
        {"empty", "", ""},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::Utf8ToGbk(c.input), c.expected) << c.name;
}

// Invisible formatting characters (soft hyphen, zero-width space, zero-width joiner, BOM) have no
// GBK form. They are dropped rather than turned into "?": they carry nothing a reader sees, and a
// "?" would put a visible wrong character into film names and search keywords.
TEST(Utf8ToGbk, DropsInvisibleFormattingCharacters) {
    EXPECT_EQ(web::Utf8ToGbk("a\xC2\xAD"
                             "b\xE2\x80\x8B"
                             "c\xE2\x80\x8D"
                             "d\xEF\xBB\xBF"
                             "e"),
              "abcde");
    // The byte-array variant drops the same invisible characters, here between two GBK characters.
    EXPECT_EQ(web::Utf8BytesToGbk("\xE4\xBD\xA0\xE2\x80\x8B\xE4\xBD\xA0"), kNi + kNi);
}

// Like Utf8ToGbk but composes a base letter and a following combining accent into one character
// before converting; a leading zero byte gives an empty result.
TEST(Utf8BytesToGbk, TableOfByteArrays) {
    const ConversionCase cases[] = {
        {"chinese", "\xE4\xBD\xA0", kNi},
        {"ends at the first zero byte", "\xE4\xBD\xA0\0\xE4\xBD\xA0"s, kNi},
        {"leading zero byte gives empty", "\0abc"s, ""},
        {"decomposed accent composed first", "e\xCC\x81", "\xA8\xA6"},  // é
        {"empty", "", ""},
        {"bad byte",
         "\xC0"
         "a",
         "?a"},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::Utf8BytesToGbk(c.input), c.expected) << c.name;
}

// A bad lead byte becomes "?" and the newline after it is kept, so the following character still
// converts.
TEST(Big5ToGbkSimplified, TableOfTexts) {
    const ConversionCase cases[] = {
        {"traditional becomes simplified", "\xB9\x71\xBC\x76", kDianYingSimplified},  // 電影
        {"mixed with ASCII", "HD \xB9\x71\xBC\x76!", "HD " + kDianYingSimplified + "!"},
        {"bad lead byte before newline keeps the newline", "\xB9\n\xB9\x71", "?\n\xB5\xE7"},
        {"truncated character at the end", "ok\xB9", "ok?"},
        {"ends at the first zero byte", "a\0\xB9\x71"s, "a"},
        {"empty", "", ""},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::Big5ToGbkSimplified(c.input), c.expected) << c.name;
}

// Unlike the UTF-8 converters, a character without GBK form ends the output: what came before
// stays, everything from it on, ASCII included, is dropped, and at the start the result is empty.
TEST(Big5ToGbkSimplified, EndsBeforeACharacterWithoutGbkForm) {
    // Big5 A15A is a box-drawing stroke (U+2574) that GBK has no form for.
    EXPECT_EQ(web::Big5ToGbkSimplified("ab\xB9\x71\xA1\x5A"
                                       "cd"),
              "ab\xB5\xE7");
    EXPECT_EQ(web::Big5ToGbkSimplified("\xA1\x5A"
                                       "cd"),
              "");
}

TEST(Big5ToGbkSimplified, KeepsEveryCharacterGbkHolds) {
    // Characters whose simplified form GBK lacks stay as they are; the text goes on after them.
    const ConversionCase cases[] = {
        {"襬",
         "\xC4\xFC"
         "ok",
         "\xD2\x6F"
         "ok"},
        {"訢",
         "\xB3\x60"
         "ok",
         "\xD4\x44"
         "ok"},
        {"儸",
         "\xC4\xD8"
         "ok",
         "\x83\xAC"
         "ok"},
        {"絅",
         "\xD6\xE7"
         "ok",
         "\xBD\x4E"
         "ok"},
        {"corner brackets are punctuation, not traditional", "\xA1\x75\xB9\x71\xBC\x76\xA1\x76",
         "\xA1\xB8" + kDianYingSimplified + "\xA1\xB9"},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::Big5ToGbkSimplified(c.input), c.expected) << c.name;
}

// Only the percent-escaped bytes of the address are collected, joined and decoded as UTF-8 into
// GBK; unescaped characters add nothing, so an address without "%" gives "". A final one-digit
// escape "%4" counts as the byte 4, "%zz" adds nothing, and an escaped zero ends the name.
TEST(DecodeEscapedName, TableOfAddresses) {
    const ConversionCase cases[] = {
        {"ed2k name", "ed2k://|file|%E4%BD%A0.rmvb|123|H|/", kNi},
        {"no percent", "ed2k://|file|film.rmvb|123|H|/", ""},
        {"trailing percent", "%E4%BD%A0%", kNi},
        {"lower-case digits", "%e4%bd%a0", kNi},
        {"single digit part", "%41%4", "A\x04"},
        {"percent without hex digit adds nothing", "%E4%zz%BD%A0", kNi},
        {"escaped zero byte ends the name", "%41%00%42", "A"},
        {"bad UTF-8", "%FF%41", "?A"},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::DecodeEscapedName(c.input), c.expected) << c.name;
}

TEST(LastPathSegment, TableOfAddresses) {
    // The text after the last "/", the whole text without a slash, and empty when the text ends in
    // a slash.
    const ConversionCase cases[] = {
        {"url", "http://host/dir/film.rmvb", "film.rmvb"},
        {"no slash", "film.rmvb", "film.rmvb"},
        {"ends in slash", "http://host/dir/", ""},
        {"empty", "", ""},
    };
    for (const ConversionCase& c : cases) EXPECT_EQ(web::LastPathSegment(c.input), c.expected) << c.name;
}

TEST(GbkToUtf8, RoundTripsThroughGbk) {
    const std::string utf8 = "\xE7\x94\xB5\xE5\xBD\xB1 film";  // 电影 film
    EXPECT_EQ(web::gbkToUtf8(web::Utf8ToGbk(utf8)), utf8);
    // A bad lead byte becomes one replacement sequence and the newline after it survives.
    EXPECT_EQ(web::gbkToUtf8("\xC4\n"), "\xEF\xBF\xBD\n") << "a bad lead byte keeps the next ASCII byte";
    EXPECT_EQ(web::gbkToUtf8(""), "");
}

}  // namespace
