/*
 * Table tests for the demo site's text helpers: percent decoding, query parsing, HTML escaping,
 * upper-case hex, the check that a requested path stays inside the site, and in-place replacement.
 * Each case states its input and the exact bytes expected, GBK bytes included.
 */
#include "demo_site/site_text.h"

#include <gtest/gtest.h>

namespace {

// Malformed escapes stay as written ("100%", "%4", "%zz"), hex digits of either case decode, "+"
// becomes a space only when asked while an escaped %2B stays a plus, and %00 gives a real zero
// byte rather than ending the text.
TEST(SiteText, PercentDecode) {
    struct Case {
        const char* input;
        bool plusAsSpace;
        std::string expected;
    };
    const Case cases[] = {
        {"%61%62", false, "ab"},
        {"%D6%D0", false, "\xD6\xD0"},
        {"%d6%d0", false, "\xD6\xD0"},
        {"a+b", true, "a b"},
        {"a+b", false, "a+b"},
        {"%2B", true, "+"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%zz%41", false, "%zzA"},
        {"%00x", false, std::string("\0x", 2)},
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo::percentDecode(c.input, c.plusAsSpace), c.expected) << "input " << c.input;
}

TEST(SiteText, ParseQueryDecodesKeysAndValues) {
    // Pieces split at "&"; the empty piece between "&&" is dropped, leaving four pairs. A piece
    // without "=" has an empty value, only the first "=" splits, so "a+b=c" gives "a b=c"; keys
    // and values are both decoded.
    const auto pairs = demo::parseQuery("inputurl=ed2k%3A%2F%2F%7Cfile%7C&playsubmit=%B5%E3&&flag&x=a+b=c");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0], std::make_pair(std::string("inputurl"), std::string("ed2k://|file|")));
    EXPECT_EQ(pairs[1], std::make_pair(std::string("playsubmit"), std::string("\xB5\xE3")));
    EXPECT_EQ(pairs[2], std::make_pair(std::string("flag"), std::string()));
    EXPECT_EQ(pairs[3], std::make_pair(std::string("x"), std::string("a b=c")));
    EXPECT_TRUE(demo::parseQuery("").empty());
}

// All five markup characters are escaped, the single quote as a numeric reference.
TEST(SiteText, EscapeHtmlLeavesGbkBytesAlone) {
    EXPECT_EQ(demo::escapeHtml("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // The second byte of a GBK character may be any byte from 0x40; it must pass unchanged.
    EXPECT_EQ(demo::escapeHtml("\xB0\xAE\x81\x40"), "\xB0\xAE\x81\x40");
}

TEST(SiteText, HexUpper) {
    // Two upper-case hex digits per byte, so the length always doubles.
    EXPECT_EQ(demo::hexUpper("ab"), "6162");
    EXPECT_EQ(demo::hexUpper("\xD6\xD0"), "D6D0");
    EXPECT_EQ(demo::hexUpper(""), "");
}

// A safe path starts with "/" and has no "." or ".." segment; ".." inside a name such as "..html"
// is allowed, while a backslash-separated ".." and an embedded zero byte are refused.
TEST(SiteText, SafeSitePaths) {
    struct Case {
        std::string path;
        bool safe;
    };
    const Case cases[] = {
        {"/", true},
        {"/GvodHtml/3_2.html", true},
        {"/movie/..html", true},
        {"/../etc/passwd", false},
        {"/tv/../../x", false},
        {"/tv/..", false},
        {"/./x", false},
        {"relative", false},
        {"", false},
        {"/a\\..\\b", false},
        {std::string("/a\0b", 4), false},
    };
    for (const auto& c : cases) EXPECT_EQ(demo::isSafeSitePath(c.path), c.safe) << "path " << c.path;
}

TEST(SiteText, ReplaceAll) {
    std::string text = "{{v}} and {{v}}";
    // The replacement contains the searched text, yet each of the two occurrences is replaced
    // exactly once: inserted text is not searched again, so the call ends rather than growing
    // forever.
    demo::replaceAll(text, "{{v}}", "{{v}}{{v}}");
    EXPECT_EQ(text, "{{v}}{{v}} and {{v}}{{v}}");
}

}  // namespace
