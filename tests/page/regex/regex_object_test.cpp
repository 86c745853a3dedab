/*
 * Checks RegexObject, which runs an ECMAScript-style pattern over GBK bytes and keeps a list of
 * matches whose texts and groups are read back by 1-based match and group numbers, with positions
 * counted in characters. A table of results recorded from node is turned from UTF-8 into GBK, run,
 * and compared match by match. The later tests pin down the rules around that table: only a line
 * feed ends a line, the default flags, an execute replacing the previous list, empty reads for
 * anything out of range, no list after a rejected or runaway pattern, and the replacement tokens
 * of replace(). The free function firstMatch is checked last.
 */
#include "page/regex/regex_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/regex/regex_listing_page.h"
#include "web/encoding.h"

using regex::RegexObject;

namespace {

// Test literals are UTF-8 source text, but the regex object takes GBK for both pattern and
// subject, so every Chinese input passes through here first.
std::string gbk(const std::string& utf8) {
    return web::Utf8ToGbk(utf8);
}

// Results come back as GBK and are turned back into UTF-8, so the expectations can stay readable
// literals.
std::string utf8(const std::string& gbkText) {
    return web::gbkToUtf8(gbkText);
}

struct ExpectedMatch {
    int index;                       // 0-based character position of the match
    std::vector<std::string> texts;  // the match, then each group ("" when it did not take part)
};

// The three flags go to execute in this order: case-sensitive, multiline, global. An empty matches
// list still requires execute to succeed, as with "[]", which is a valid pattern that matches
// nothing.
struct DifferentialCase {
    std::string pattern;
    std::string subject;
    bool caseSensitive;
    bool multiline;
    bool global;
    std::vector<ExpectedMatch> matches;
};

// Expected results recorded from node's RegExp by make_differential_table.js (texts UTF-8 here,
// GBK when handed to the regex object).
const DifferentialCase kDifferential[] = {
    {"a.c", "abc aXc a\nc a\tc", false, true, true, {{0, {"abc"}}, {4, {"aXc"}}, {12, {"a\tc"}}}},
    {"(\\d+)-(\\d+)",
     "10-20, 3-4 and 5-",
     false,
     true,
     true,
     {{0, {"10-20", "10", "20"}}, {7, {"3-4", "3", "4"}}}},
    {"^\\w+$", "foo\nbar baz\nqux", false, true, true, {{0, {"foo"}}, {12, {"qux"}}}},
    {"^\\w+$", "foo\nbar", false, false, true, {}},
    {"a$", "a\n", false, false, true, {}},
    {"a$", "a\na", false, true, true, {{0, {"a"}}, {2, {"a"}}}},
    {"x*", "axxb", false, true, true, {{0, {""}}, {1, {"xx"}}, {3, {""}}, {4, {""}}}},
    {"a*?", "aa", false, true, true, {{0, {""}}, {1, {""}}, {2, {""}}}},
    {"x*", "中x文", false, true, true, {{0, {""}}, {1, {"x"}}, {2, {""}}, {3, {""}}}},
    {"^", "a\nb\n", false, true, true, {{0, {""}}, {2, {""}}, {4, {""}}}},
    {"$", "a\nb", false, true, true, {{1, {""}}, {3, {""}}}},
    {"(a)|(b)", "ab", false, true, true, {{0, {"a", "a", ""}}, {1, {"b", "", "b"}}}},
    {"\\u0041\\x42", "zABz ab", true, true, true, {{1, {"AB"}}}},
    {"(a)?\\1b", "b ab aab", false, true, true, {{0, {"b", ""}}, {3, {"b", ""}}, {5, {"aab", "a"}}}},
    {"[]", "abc", false, true, true, {}},
    {"[^]", "a\nb", false, true, true, {{0, {"a"}}, {1, {"\n"}}, {2, {"b"}}}},
    {"(?:ab)+", "ABab abAB", false, true, true, {{0, {"ABab"}}, {5, {"abAB"}}}},
    {"abc", "ABC abc aBc", true, true, true, {{4, {"abc"}}}},
    {"\\bfoo\\b", "foo food foo", false, true, true, {{0, {"foo"}}, {9, {"foo"}}}},
    {"a(?=b)", "ab ac ab", false, true, true, {{0, {"a"}}, {6, {"a"}}}},
    {"(?<=\\$)\\d+", "$12 and 34 $5", false, true, true, {{1, {"12"}}, {12, {"5"}}}},
    {"<(.*?)>",
     "<a><bb>\n<c>",
     false,
     true,
     true,
     {{0, {"<a>", "a"}}, {3, {"<bb>", "bb"}}, {8, {"<c>", "c"}}}},
    {"(.*?)</p>", "x\n y</p>", false, true, true, {{2, {" y</p>", " y"}}}},
    {"主演：(.*?)</p>",
     "<p>主演：张三</p><p>主演：李四 王五</p>",
     false,
     true,
     true,
     {{3, {"主演：张三</p>", "张三"}}, {15, {"主演：李四 王五</p>", "李四 王五"}}}},
    {"电影(abc)",
     "电影abc 电影ABC 电abc",
     false,
     true,
     true,
     {{0, {"电影abc", "abc"}}, {6, {"电影ABC", "ABC"}}}},
    {"\\s+", "a \t b\nc", false, true, true, {{1, {" \t "}}, {5, {"\n"}}}},
    {"[a-c]+", "xABCyabc", false, true, true, {{1, {"ABC"}}, {5, {"abc"}}}},
    {"(\\w)(\\w)?", "abc", false, true, true, {{0, {"ab", "a", "b"}}, {2, {"c", "c", ""}}}},
    {"a{2,3}", "aaaaaaa", false, true, true, {{0, {"aaa"}}, {3, {"aaa"}}}},
    {".{2}", "中文字a影", false, true, true, {{0, {"中文"}}, {2, {"字a"}}}},
    {"\\d", "a1b2", false, true, false, {{1, {"1"}}}},
    {"(?<year>\\d{4})年",
     "2009年 和 1999年",
     false,
     true,
     true,
     {{0, {"2009年", "2009"}}, {8, {"1999年", "1999"}}}},
    {"(a)\\1", "aA Aa", false, true, true, {{0, {"aA", "a"}}, {3, {"Aa", "A"}}}},
    {"(中)(文)?", "中文 中", false, true, true, {{0, {"中文", "中", "文"}}, {3, {"中", "中", ""}}}},
    {"[^<]+", "<b>粗体</b>文字", false, true, true, {{1, {"b>粗体"}}, {6, {"/b>文字"}}}},
};

TEST(RegexObjectDifferential, MatchesAnEcmaScriptEngine) {
    for (const auto& c : kDifferential) {
        SCOPED_TRACE("pattern " + c.pattern + " over \"" + c.subject + "\"");
        RegexObject regex;
        ASSERT_TRUE(regex.execute(gbk(c.pattern), gbk(c.subject), c.caseSensitive, c.multiline, c.global));
        ASSERT_EQ(regex.matchCount(), static_cast<int>(c.matches.size()));
        // Matches are numbered from 1, so the expectation for match i sits at c.matches[i - 1].
        for (int i = 1; i <= regex.matchCount(); ++i) {
            const auto& expected = c.matches[static_cast<std::size_t>(i - 1)];
            // Seeded with -2, which is neither a real index nor the -1 written for a missing
            // match, so a position left unwritten fails the check.
            int position = -2;
            EXPECT_EQ(utf8(regex.matchText(i, &position)), expected.texts[0]) << "match " << i;
            EXPECT_EQ(position, expected.index) << "match " << i;
            // The group count belongs to the pattern, so every row of one case must list the same
            // number of group texts; for example, {"10-20", "10", "20"} means 2 groups.
            EXPECT_EQ(regex.subMatchCount(), static_cast<int>(expected.texts.size()) - 1);
            for (std::size_t j = 1; j < expected.texts.size(); ++j)
                EXPECT_EQ(utf8(regex.subMatch(i, static_cast<int>(j))), expected.texts[j])
                    << "match " << i << " group " << j;
        }
    }
}

// Where the engine knowingly differs from a browser: "." and "$" treat only a line feed as a
// line end, so a lone carriage return is an ordinary character.
TEST(RegexObjectSemantics, OnlyLineFeedEndsALine) {
    RegexObject regex;
    // The carriage return is taken by "." like any letter, but the line feed in "a\nc" is not, so
    // only the first of the two candidates matches.
    ASSERT_TRUE(regex.execute("a.c", "a\rc a\nc"));
    ASSERT_EQ(regex.matchCount(), 1);
    EXPECT_EQ(regex.matchText(1), "a\rc");

    // The first paragraph spans "\r\n", and the lazy group cannot cross the line feed, so no match
    // can start at the first "<p>". Only the second paragraph gives a match.
    ASSERT_TRUE(regex.execute("<p>(.*?)</p>", "<p>one\r\ntwo</p>\r\n<p>three</p>\r\n"));
    ASSERT_EQ(regex.matchCount(), 1);
    EXPECT_EQ(regex.subMatch(1, 1), "three");
}

TEST(RegexObjectSemantics, DefaultFlagsAreCaselessMultilineGlobal) {
    RegexObject regex;
    // No flags given: caseless multiline matching takes the lines "ab" and "Ab" but not "abc", so
    // 2.
    ASSERT_TRUE(regex.execute("^AB$", "ab\nAb\nabc"));
    EXPECT_EQ(regex.matchCount(), 2);
    // Case-sensitive: neither line is exactly "AB", so nothing matches.
    ASSERT_TRUE(regex.execute("^AB$", "ab\nAb\nabc", true));
    EXPECT_EQ(regex.matchCount(), 0);
    // std::nullopt keeps a flag at its default. With multiline off, ^ and $ must span the whole
    // subject, which contains line feeds, so there are 0 matches.
    ASSERT_TRUE(regex.execute("^AB$", "ab\nAb\nabc", std::nullopt, false));
    EXPECT_EQ(regex.matchCount(), 0);
    // With global off, the search stops after the first line, so 1.
    ASSERT_TRUE(regex.execute("^AB$", "ab\nAb\nabc", std::nullopt, std::nullopt, false));
    EXPECT_EQ(regex.matchCount(), 1);
    // Explicit values equal to the defaults behave as the defaults.
    ASSERT_TRUE(regex.execute("^AB$", "ab\nAb\nabc", false, true, true));
    EXPECT_EQ(regex.matchCount(), 2);
}

TEST(RegexObjectSemantics, SubjectWithoutMatch) {
    RegexObject regex;
    // A subject without a match is still a successful execute; it simply leaves an empty list, so
    // reads of match 1 come back empty.
    EXPECT_TRUE(regex.execute("GvodUrls = \"(.*?)\";</script> ", "<html>nothing here</html>"));
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatchCount(), 0);
    EXPECT_EQ(regex.subMatch(1, 1), "");
    EXPECT_EQ(regex.matchText(1), "");
}

TEST(RegexObjectSemantics, FilmPageWithOneAddressLine) {
    RegexObject regex;
    const std::string page =
        "<script>var GvodUrls = \"ed2k://|file|a.rmvb|1|AB|/###magnet:?xt=1\";</script> \r\n";
    ASSERT_TRUE(regex.execute("GvodUrls = \"(.*?)\";</script> ", page));
    ASSERT_EQ(regex.matchCount(), 1);
    EXPECT_EQ(regex.subMatch(1, 1), "ed2k://|file|a.rmvb|1|AB|/###magnet:?xt=1");
    // There is only one match, so reads of matches 2 and 3 are past the list and give "".
    EXPECT_EQ(regex.subMatch(2, 1), "");
    EXPECT_EQ(regex.subMatch(3, 1), "");
}

TEST(RegexObjectSemantics, LaterExecuteReplacesEarlierMatches) {
    RegexObject listing;
    const std::string page = regex_fixture::listingPage(3, 0);
    ASSERT_TRUE(listing.execute(gbk("页次:1/(.*?)页"), page));
    ASSERT_EQ(listing.matchCount(), 1);
    EXPECT_EQ(listing.subMatch(1, 1), "25");
    // The second execute on the same page discards the single "页次" match and its group in favour
    // of the three film matches.
    ASSERT_TRUE(listing.execute(regex_fixture::categoryPattern(), page));
    ASSERT_EQ(listing.matchCount(), 3);
    EXPECT_EQ(listing.subMatch(1, 1), "/GvodHtml/film1001.html");
    EXPECT_EQ(listing.subMatch(4, 1), "");
    EXPECT_EQ(listing.pattern(), regex_fixture::categoryPattern());

    // Another instance keeps its own list.
    RegexObject other;
    ASSERT_TRUE(other.execute("film(\\d+)", page));
    // Running another instance leaves this one's list and group count untouched, so the lists are
    // per object.
    EXPECT_EQ(listing.matchCount(), 3);
    EXPECT_EQ(listing.subMatchCount(), 13);
}

TEST(RegexObjectListing, ThirteenGroupsOfEveryFilm) {
    RegexObject regex;
    const std::string page = regex_fixture::listingPage(30, 200 * 1024);
    // The page passes 190 KiB, so the 30 matches are found across a large subject, not a short
    // one.
    EXPECT_GT(page.size(), 190u * 1024);
    ASSERT_TRUE(regex.execute(regex_fixture::categoryPattern(), page));
    ASSERT_EQ(regex.matchCount(), 30);
    ASSERT_EQ(regex.subMatchCount(), 13);
    const std::vector<std::string> first = {"/GvodHtml/film1001.html",
                                            "/pic/1001.jpg\"",
                                            "电影第1001部",
                                            "em class=\"v\">高清",
                                            "/GvodHtml/film1001.html",
                                            "电影第1001部",
                                            "2011",
                                            "25",
                                            "演员甲1001 演员乙",
                                            "HD1001",
                                            "大陆",
                                            "爱情片",
                                            "2013-05-11"};
    for (int j = 1; j <= 13; ++j)
        EXPECT_EQ(utf8(regex.subMatch(1, j)), first[static_cast<std::size_t>(j - 1)]) << "group " << j;
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(regex.subMatch(i, 1), "/GvodHtml/film" + std::to_string(1000 + i) + ".html")
            << "film " << i;
    // The pattern has 13 groups, so group 14 is out of range even on a real match.
    EXPECT_EQ(regex.subMatch(30, 14), "");
}

TEST(RegexObjectListing, UpperCaseTagsMatchLowerCasePattern) {
    RegexObject regex;
    const std::string page = gbk(regex_fixture::filmItem(1, true) + regex_fixture::filmItem(2));
    // The default caseless flag lets the pattern match the item built with true as well as the
    // plain one.
    ASSERT_TRUE(regex.execute(regex_fixture::categoryPattern(), page));
    ASSERT_EQ(regex.matchCount(), 2);
    EXPECT_EQ(utf8(regex.subMatch(1, 3)), "电影第1001部");
    EXPECT_EQ(utf8(regex.subMatch(2, 3)), "电影第1002部");
}

TEST(RegexObjectListing, BrokenItemIsSkippedAndLaterItemsStillMatch) {
    // The second film's starring line lacks its closing "</p>": a lazy group must not run on
    // into the next lines to find one.
    std::string broken = regex_fixture::filmItem(2);
    const auto cut = broken.find(" 演员乙</p>");
    ASSERT_NE(cut, std::string::npos);
    // This removes the 4 bytes of "</p>" right after " 演员乙", leaving the starring line unclosed.
    broken.erase(cut + std::string(" 演员乙").size(), 4);
    // The third film uses LF line ends, which the pattern does not accept either.
    std::string lf = regex_fixture::filmItem(3);
    // After erasing the "\r", `at` points at the following "\n", so the next search starts there
    // and every CRLF loses exactly one byte.
    for (auto at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) lf.erase(at, 1);
    const std::string page = gbk(regex_fixture::filmItem(1) + broken + lf + regex_fixture::filmItem(4) +
                                 regex_fixture::filmItem(5));
    RegexObject regex;
    ASSERT_TRUE(regex.execute(regex_fixture::categoryPattern(), page));
    // Films 2 and 3 find no match, so matches 1 to 3 are films 1001, 1004 and 1005, and group 9 of
    // match 2 belongs to film 1004.
    ASSERT_EQ(regex.matchCount(), 3);
    EXPECT_EQ(regex.subMatch(1, 1), "/GvodHtml/film1001.html");
    EXPECT_EQ(regex.subMatch(2, 1), "/GvodHtml/film1004.html");
    EXPECT_EQ(regex.subMatch(3, 1), "/GvodHtml/film1005.html");
    EXPECT_EQ(utf8(regex.subMatch(2, 9)), "演员甲1004 演员乙");
}

TEST(RegexObjectChinese, GroupsEndOnCharacterBoundaries) {
    // The second bytes of many GBK characters are ASCII: 丂 is 0x81 0x40 ("@") and 乭 is
    // 0x81 0x68 ("h"). A byte-level match would end the group inside them.
    RegexObject regex;
    // The literal "h" must match only the real "h" character, not the trailing byte of 乭, so the
    // lazy group takes both characters.
    ASSERT_TRUE(regex.execute(gbk("主演：(.*?)h"), gbk("<p>主演：丂乭h</p>")));
    ASSERT_EQ(regex.matchCount(), 1);
    EXPECT_EQ(utf8(regex.subMatch(1, 1)), "丂乭");
    int position = -2;
    EXPECT_EQ(utf8(regex.matchText(1, &position)), "主演：丂乭h");
    // "<p>" is three characters before the match, and the same count holds even if the Chinese
    // text before a match were wider in bytes.
    EXPECT_EQ(position, 3);  // characters, not bytes

    // Nor is such a second byte folded as a letter, or counted as a character of its own.
    ASSERT_TRUE(regex.execute("H|@", gbk("乭丂乭")));
    EXPECT_EQ(regex.matchCount(), 0);
    // "." takes 乭 as one character and "a" as another, so 2 matches, not 3.
    ASSERT_TRUE(regex.execute(".", gbk("乭a")));
    EXPECT_EQ(regex.matchCount(), 2);
}

TEST(RegexObjectPositions, CountCharactersAndPointAtTheGroup) {
    RegexObject regex;
    // Characters: 中0 文1 a2 a3 中4 a5 a6, so the two matches start at 2 and 5.
    ASSERT_TRUE(regex.execute("(a)(a)", gbk("中文aa中aa")));
    ASSERT_EQ(regex.matchCount(), 2);
    int position = -2;
    regex.matchText(2, &position);
    EXPECT_EQ(position, 5);
    // Group 2 of match 1 is the second "a", at character 3.
    regex.subMatch(1, 2, &position);
    EXPECT_EQ(position, 3);  // the group's own place, not the first "a" after the match start
    // There is no match 3 and no match 0, so both reads write -1.
    regex.subMatch(3, 1, &position);
    EXPECT_EQ(position, -1);
    regex.matchText(0, &position);
    EXPECT_EQ(position, -1);

    // The match "x" is at 1 and (y) does not take part, so the group reports the match's position,
    // 1.
    ASSERT_TRUE(regex.execute("x(y)?", "-x"));
    regex.subMatch(1, 1, &position);
    EXPECT_EQ(position, 1);  // a group that did not take part reports the match's place
}

TEST(RegexObjectFailures, RejectedPatternLeavesNoMatchList) {
    RegexObject regex;
    ASSERT_TRUE(regex.execute("(b)", "abc"));
    // The bad patterns are: unclosed "(", stray ")", unclosed "[", a reversed range {2,1}, a
    // duplicate group name, and a lone trailing backslash.
    for (const char* bad : {"(", "a)", "[a", "a{2,1}", "(?<x>a)(?<x>b)", "\\"}) {
        SCOPED_TRACE(bad);
        // Each rejection clears the list left by the earlier good "(b)". replace then returns ""
        // rather than the subject, while pattern() still reports the rejected text.
        EXPECT_FALSE(regex.execute(bad, "abc"));
        EXPECT_EQ(regex.matchCount(), 0);
        EXPECT_EQ(regex.subMatchCount(), 0);
        EXPECT_EQ(regex.matchText(1), "");
        EXPECT_EQ(regex.subMatch(1, 1), "");
        EXPECT_EQ(regex.replace("x"), "");
        EXPECT_EQ(regex.pattern(), bad);
    }
}

TEST(RegexObjectFailures, NothingToReadBeforeTheFirstExecute) {
    // A const object shows that all reads work on const, and that a position seeded with 7 is
    // overwritten with -1 even though nothing was ever run.
    const RegexObject regex;
    EXPECT_EQ(regex.pattern(), "");
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatchCount(), 0);
    int position = 7;
    EXPECT_EQ(regex.matchText(1, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.subMatch(1, 1), "");
    EXPECT_EQ(regex.replace("x"), "");
}

TEST(RegexObjectFailures, OutOfRangeReadsAreEmpty) {
    RegexObject regex;
    ASSERT_TRUE(regex.execute("(\\w)(\\d)", "a1 b2"));
    ASSERT_EQ(regex.matchCount(), 2);
    // The pairs test match 0, a negative match, and match 3 past the 2 found; group 0, group 3
    // past the 2 defined, and a negative group; and one huge pair. Group 0 is not the whole match
    // here.
    const std::pair<int, int> outside[] = {{0, 1},  {-1, 1},           {3, 1}, {1, 0}, {1, 3},
                                           {1, -1}, {1000000, 1000000}};
    for (const auto& [i, j] : outside) EXPECT_EQ(regex.subMatch(i, j), "") << i << ", " << j;
    EXPECT_EQ(regex.matchText(0), "");
    EXPECT_EQ(regex.matchText(3), "");
    EXPECT_EQ(regex.matchText(2), "b2");
}

TEST(RegexObjectFailures, PathologicalBacktrackingEndsWithoutAList) {
    RegexObject regex;
    const std::string subject = std::string(40, 'a') + "!";
    // The nested quantifiers can try an exponential number of splits of the 40 "a"s before the "!"
    // rules out $. Here execute reports failure instead, and keeps no list.
    EXPECT_FALSE(regex.execute("(a+)+$", subject));
    EXPECT_EQ(regex.matchCount(), 0);
    EXPECT_EQ(regex.subMatch(1, 1), "");
    // The instance is usable again afterwards.
    EXPECT_TRUE(regex.execute("(a+)$", std::string(40, 'a')));
    EXPECT_EQ(regex.matchCount(), 1);
}

TEST(RegexObjectFailures, DamagedGbkAndZeroBytes) {
    RegexObject regex;
    // A lead byte at the end, a lone 0x80 and 0xFF: the ASCII around them is still found.
    for (const std::string& subject : {std::string("ab\x81"),
                                       std::string("\xFF"
                                                   "ab"),
                                       std::string("a\x80"
                                                   "ab"),
                                       std::string("\x81\x30"
                                                   "ab")}) {
        // In every subject, the damaged bytes around the ASCII "ab" neither hide it nor join with
        // it, so exactly one match is found.
        EXPECT_TRUE(regex.execute("ab", subject));
        EXPECT_EQ(regex.matchCount(), 1);
        EXPECT_EQ(regex.matchText(1), "ab");
    }
    // Texts end at their first zero byte.
    EXPECT_TRUE(regex.execute("b", std::string("ab\0b", 4)));
    EXPECT_EQ(regex.matchCount(), 1);
    EXPECT_EQ(regex.replace("-"), "a-");
    // The pattern is cut the same way, so it becomes "a", and pattern() reports the cut text.
    EXPECT_TRUE(regex.execute(std::string("a\0b", 3), "ab"));
    EXPECT_EQ(regex.pattern(), "a");
}

TEST(RegexObjectReplace, EcmaScriptReplacementTokens) {
    struct Row {
        const char* pattern;
        const char* subject;
        const char* replacement;
        const char* expected;
    };
    // Expected texts as a browser's String.prototype.replace gives them (flags "gim").
    const Row rows[] = {
        {"(\\w+)@(\\w+)", "joe@home, ann@work", "$2:$1", "home:joe, work:ann"},
        {"o", "foo", "[$&]", "f[o][o]"},
        {"b", "abc", "$`|$'", "aa|cc"},
        {"b", "abc", "$$", "a$c"},
        {"(b)", "abc", "$2$0$", "a$2$0$c"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$10-$11-$01", "j-a1-a"},
        {"x*", "ab", "-", "-a-b-"},
        {"(影)(视)?", "影视盒 影", "<$2$1>", "<视影>盒 <影>"},
        {"z", "abc", "-", "abc"},
    };
    for (const auto& row : rows) {
        RegexObject regex;
        ASSERT_TRUE(regex.execute(gbk(row.pattern), gbk(row.subject))) << row.pattern;
        EXPECT_EQ(utf8(regex.replace(gbk(row.replacement))), row.expected)
            << row.pattern << " over " << row.subject << " with " << row.replacement;
        const int before = regex.matchCount();
        regex.replace("x");
        // replace only reads the list, so a second call with another replacement leaves the match
        // count as it was.
        EXPECT_EQ(regex.matchCount(), before);  // replacing leaves the match list as it was
    }
    RegexObject once;
    ASSERT_TRUE(once.execute("a", "aaa", std::nullopt, std::nullopt, false));
    // With global off, only the first "a" is in the list, so only it is replaced.
    EXPECT_EQ(once.replace("b"), "baa");
}

}  // namespace

// The first match as values: whole match, then every group, with the object's defaults
// (caseless, one match of several).
TEST(RegexFirstMatch, GroupsOfTheFirstMatchAsValues) {
    using Groups = std::vector<std::string>;
    // firstMatch returns the whole match followed by each group. An absent group becomes "", and
    // no match or a rejected pattern gives an empty vector. The last row shows that "." takes a
    // whole two-byte GBK character.
    const struct {
        const char* pattern;
        const char* subject;
        Groups expected;
    } cases[] = {
        {"v(\\d+)\\.(\\d+)", "V3.1 and v4.2", {"V3.1", "3", "1"}},
        {"a(x)?b", "ab", {"ab", ""}},  // a group that took no part is empty
        {"\\d+", "abc 42 7", {"42"}},  // no groups: the match alone
        {"(z)", "abc", {}},            // no match
        {"(", "abc", {}},              // a rejected pattern
        {"\xD3\xB0(.)", "\xB5\xE7\xD3\xB0\xCA\xD3", {"\xD3\xB0\xCA\xD3", "\xCA\xD3"}},  // GBK 影视
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(regex::firstMatch(c.pattern, c.subject), c.expected);
    }
}
