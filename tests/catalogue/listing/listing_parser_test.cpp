/*
 * Tests the parsing helpers on fixture pages and small strings: the category and search listing
 * parsers, the pager count, page-number text and page stepping, film address blocks, and category
 * lookup. The parsers take the base URL and the fixture's RegexObject and return FilmRecord rows
 * in page order, and the regex object reports how many matches the last parse found. Most cases
 * are tables checked in loops, with the input streamed into each failure message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "catalogue/listing/category_table.h"
#include "catalogue/listing/listing_fixtures.h"
#include "catalogue/listing/listing_parser.h"
#include "catalogue/listing/page_number.h"
#include "page/regex/regex_object.h"

using listing::FilmRecord;
using listing::findCategoryId;
using listing::pageNumberFromText;
using listing::parseCategoryListing;
using listing::parseSearchListing;
using listing::readFilmAddresses;
using listing::readPageCount;
using listing::stepPage;
using regex::RegexObject;

using namespace listing;
using fixtures::Film;
using web::Utf8ToGbk;

namespace {

// Only prefixed to links; nothing is fetched.
const char* kBase = "http://127.0.0.1:1";

class ListingParserTest : public ::testing::Test {
protected:
    RegexObject regex;
};

TEST_F(ListingParserTest, CategoryRowsCarryTheirGroupsInListOrder) {
    Film f;
    f.path = "/GvodHtml/12345.html";
    f.title = "甜蜜蜜";
    f.starring = "黎明 张曼玉";
    f.type = "爱情片";
    f.region = "香港";
    f.released = "1996";
    f.updated = "2011-05-06";
    const auto rows = parseCategoryListing(kBase, regex, fixtures::categoryPage({f}, 3));
    ASSERT_EQ(rows.size(), 1u);
    const FilmRecord& r = rows[0];
    EXPECT_EQ(r.address, std::string(kBase) + "/GvodHtml/12345.html");
    EXPECT_EQ(r.number, "1");
    EXPECT_EQ(r.title, Utf8ToGbk("甜蜜蜜"));
    EXPECT_EQ(r.starring, Utf8ToGbk("黎明 张曼玉"));
    EXPECT_EQ(r.type, Utf8ToGbk("爱情片"));
    EXPECT_EQ(r.region, Utf8ToGbk("香港"));
    EXPECT_EQ(r.released, "1996");
    EXPECT_EQ(r.updated, "2011-05-06");
    EXPECT_EQ(r.remark, "");
    // For a film with every field filled, each column except index 8 must carry text.
    for (int c = 0; c < FilmRecord::kColumnCount; ++c) EXPECT_FALSE(r.column(c).empty() && c != 8) << c;
}

TEST_F(ListingParserTest, TwentyFilmsAreNumberedFromOneInPageOrder) {
    const auto rows =
        parseCategoryListing(kBase, regex, fixtures::categoryPage(fixtures::films(20, "喜剧片", "c")));
    ASSERT_EQ(rows.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rows[i].number, std::to_string(i + 1));
        EXPECT_EQ(rows[i].title, "c" + std::to_string(i + 1));
    }
    // The regex object keeps the match count of the last parse, one per listed film.
    EXPECT_EQ(regex.matchCount(), 20);
}

// Items that differ from the site's template in one character are skipped; the rest still match.
TEST_F(ListingParserTest, OnlyItemsLaidOutExactlyAreListed) {
    struct Case {
        const char* name;
        std::string broken;
        bool searchPattern;
    };
    // A single item broken one way per case, placed between two well-formed items.
    Film bad;
    bad.path = "/bad.html";
    bad.title = "bad";
    std::string unclosedStarring = fixtures::categoryItem(bad);
    // The first "</p>" followed by CR LF closes the starring line; turning it into "<p>" leaves
    // that group unclosed.
    unclosedStarring.replace(unclosedStarring.find("</p>\r\n"), 4, "<p>");
    std::string otherIndentation = fixtures::categoryItem(bad);
    // Drops two of the 22 spaces before the info div.
    otherIndentation.replace(otherIndentation.find("  <div class=\"info\">"), 2, "");
    std::string upperCase = fixtures::categoryItem(bad);
    for (const char* tag : {"<div class=\"info\">", "<h1 class"}) {
        const std::string t(tag);
        std::string up = t;
        // Casts to unsigned char because std::toupper needs a value representable as unsigned
        // char.
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upperCase.replace(upperCase.find(t), t.size(), up);
    }
    const Case cases[] = {
        {"LF line ends", fixtures::categoryItem(bad, " ", "\n"), false},
        {"no space before the poster link", fixtures::categoryItem(bad, ""), false},
        {"other indentation", otherIndentation, false},
        {"a line lacking the text that closes its group", unclosedStarring, false},
        {"search item with LF line ends", fixtures::searchItem(bad, "\n"), true},
    };
    for (const Case& c : cases) {
        const auto good = fixtures::films(2, "爱情片", "g");
        std::string page;
        if (c.searchPattern) {
            page = fixtures::searchItem(good[0]) + c.broken + fixtures::searchItem(good[1]);
        } else {
            page = fixtures::categoryItem(good[0]) + c.broken + fixtures::categoryItem(good[1]);
        }
        // Each case expects only the two good items, so the broken one is skipped without
        // disturbing the match of the item after it.
        const auto rows = c.searchPattern ? parseSearchListing(kBase, regex, page)
                                          : parseCategoryListing(kBase, regex, page);
        std::string titles;
        for (const auto& r : rows) titles += r.title + ",";
        EXPECT_EQ(titles, "g1,g2,") << c.name;
    }
    // Tags in upper case still match: letters are compared regardless of case.
    const auto rows = parseCategoryListing(kBase, regex, upperCase);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "bad");
}

TEST_F(ListingParserTest, SearchRowsAreMarkedAndNeedNoLeadingSpace) {
    const auto list = fixtures::films(12, "动作片", "s");
    // The pager line adds no row; 12 items give 12 rows numbered 1 to 12.
    const auto rows = parseSearchListing(kBase, regex, fixtures::searchPage(list, 2));
    ASSERT_EQ(rows.size(), 12u);
    for (const auto& r : rows) EXPECT_EQ(r.remark, Utf8ToGbk("搜索")) << r.number;
    EXPECT_EQ(rows[11].number, "12");
    EXPECT_EQ(rows[0].type, Utf8ToGbk("动作片"));
    // A search page is no category page and the other way round.
    EXPECT_TRUE(parseCategoryListing(kBase, regex, fixtures::searchPage(list)).empty());
    EXPECT_TRUE(parseSearchListing(kBase, regex, fixtures::categoryPage(list)).empty());
}

TEST_F(ListingParserTest, EmptyLinkGivesTheBaseAlone) {
    Film f;
    f.path = "";
    const auto rows = parseCategoryListing(kBase, regex, fixtures::categoryPage({f}));
    ASSERT_EQ(rows.size(), 1u);
    // The address is the base followed by the path, so an empty path leaves the base alone.
    EXPECT_EQ(rows[0].address, kBase);
    // An empty page yields no rows.
    EXPECT_TRUE(parseCategoryListing(kBase, regex, "").empty());
}

TEST_F(ListingParserTest, PageCountComesFromTheFirstPagesPagerLine) {
    // Only the form 页次:1/N页 counts. A first number other than 1 gives 0, and N is read as a
    // truncated number clamped to INT_MAX, so 7.9 gives 7 and abc gives 0.
    const struct {
        std::string page;
        int count;
    } cases[] = {
        {Utf8ToGbk("<p>页次:1/25页 共500部</p>"), 25},
        {Utf8ToGbk("页次:1/1页"), 1},
        {Utf8ToGbk("页次:2/25页"), 0},  // later pages carry no count
        {Utf8ToGbk("页次:1/abc页"), 0},
        {Utf8ToGbk("页次:1/7.9页"), 7},
        {Utf8ToGbk("页次:1/2000000000页"), 2000000000},
        {Utf8ToGbk("页次:1/99999999999页"), INT_MAX},
        {Utf8ToGbk("页次：1/5页"), 0},  // full-width colon is another text
        {"", 0},
    };
    // Failures print the page back as UTF-8.
    for (const auto& c : cases) EXPECT_EQ(readPageCount(regex, c.page), c.count) << web::gbkToUtf8(c.page);
}

TEST(PageNumberTest, TextIsReadAsATruncatedNumber) {
    // Leading spaces and one sign are accepted, reading stops at the first non-digit, and values
    // beyond int clamp to INT_MIN or INT_MAX; text with no leading digit gives 0.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"12", 12},
        {" 12", 12},
        {"12abc", 12},
        {"3.99", 3},
        {"-2", -2},
        {"+4", 4},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".5", 0},
        {"0007", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(pageNumberFromText(c.text), c.number) << '"' << c.text << '"';
    // stepPage saturates at the int limits instead of wrapping, but has no floor at 0 or 1:
    // stepping 0 by -1 gives -1.
    EXPECT_EQ(stepPage(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(stepPage(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(stepPage(0, -1), -1);
}

TEST_F(ListingParserTest, FilmAddressesComeFromTheFirstThreeBlocks) {
    const struct {
        const char* name;
        std::vector<std::string> blocks;
        std::vector<std::string> addresses;
    } cases[] = {
        {"one block, two addresses",
         {"http://a/1.rmvb###ftp://b/2.avi"},
         {"http://a/1.rmvb", "ftp://b/2.avi"}},
        {"two blocks",
         {"ed2k://|file|x|1|AB|/", "thunder://QUFZ###magnet:?xt=urn:btih:AB"},
         {"ed2k://|file|x|1|AB|/", "thunder://QUFZ", "magnet:?xt=urn:btih:AB"}},
        {"four blocks", {"a1###a2", "b1", "c1", "d1"}, {"a1", "a2", "b1", "c1"}},
        {"separators at the ends of a block", {"###a###", "b"}, {"a", "b"}},
        {"no block", {}, {}},
    };
    // Blocks after the third are ignored; each block splits on ###, dropping empty pieces, so
    // ###a### yields only a.
    for (const auto& c : cases) {
        EXPECT_EQ(readFilmAddresses(regex, fixtures::filmPage(c.blocks)), c.addresses) << c.name;
    }
    // A block needs its exact closing text and one line.
    EXPECT_TRUE(readFilmAddresses(regex, "GvodUrls = \"x\";</script>\r\n").empty());
    // No spaces around the equals sign.
    EXPECT_TRUE(readFilmAddresses(regex, "GvodUrls=\"x\";</script> ").empty());
    // A newline inside the quoted value.
    EXPECT_TRUE(readFilmAddresses(regex, "GvodUrls = \"x\ny\";</script> ").empty());
}

// Category recognition compares the whole type text; what each label fetches is shown on the
// film list window against the demo catalogue.
TEST(CategoryTableTest, OnlyAWholeLabelNamesACategory) {
    // The whole GBK label must match: a shorter label, a trailing space, an empty string or an
    // unlisted label each give 0.
    EXPECT_EQ(findCategoryId(Utf8ToGbk("战争片")), 13);
    for (const char* other : {"", "动画片", "爱情", "爱情片 "})
        EXPECT_EQ(findCategoryId(Utf8ToGbk(other)), 0) << other;
}

}  // namespace
