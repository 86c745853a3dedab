/*
 * Checks DemoSite, three local HTTP servers (maker, catalogue and player), by talking raw HTTP to
 * them and matching the replies against the regular expressions from page_patterns. One site,
 * shared by the whole suite, starts once in SetUpTestSuite. SetUp resets its records, update
 * version and player marker, so tests may change those freely. Tests that replace pages, add
 * delays or stop a server build their own DemoSite instead. matchAll returns one row of groups per
 * match, and the tests index those groups by number. gbk turns the UTF-8 literals here into the
 * bytes the pages carry.
 */
#include "demo_site/demo_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "page_patterns.h"

namespace {

using demo::Site;
using demo_test::gbk;
using demo_test::matchAll;

struct Reply {
    int status = 0;
    std::string head;
    std::string body;
    // The first recv that completes the head counts only if it already brought body bytes. Each
    // later recv counts as one. Head plus 100 body bytes in one read, then two more reads, gives
    // 3.
    int reads = 0;  // how many pieces the body arrived in
};

// A plain HTTP/1.1 client that sends the target byte for byte, as the program's fetch does.
Reply send(int port, const std::string& method, const std::string& target, const std::string& body = {},
           const std::string& extraHeaders = {}) {
    // Status 0 and empty head and body mark a failed connect or a reply with no complete head.
    Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n" +
                          extraHeaders + "Connection: close\r\n";
    // A GET without a body gets no Content-Type or Content-Length. A POST always gets both, even
    // with length 0.
    if (!body.empty() || method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    ::send(fd, request.data(), request.size(), 0);
    std::string raw;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    // Connection: close lets the loop read until the server closes, so no Content-Length parsing
    // is needed.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        raw.append(buffer, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            headEnd = raw.find("\r\n\r\n");
            if (headEnd != std::string::npos && raw.size() > headEnd + 4) ++reply.reads;
        } else {
            ++reply.reads;
        }
    }
    ::close(fd);
    if (headEnd == std::string::npos) return reply;
    reply.head = raw.substr(0, headEnd);
    reply.body = raw.substr(headEnd + 4);
    // The status follows the first space of the status line: "HTTP/1.1 200 OK" gives "200 OK", and
    // atoi reads 200.
    reply.status = std::atoi(reply.head.substr(reply.head.find(' ') + 1).c_str());
    return reply;
}

Reply get(int port, const std::string& target) {
    return send(port, "GET", target);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Category {
    const char* label;
    int id;
    int pages;
};
// Each id's page count bounds the category test's loop and the pager value it expects. Id 3 has 25
// pages, every other id has 3.
const Category kCategories[] = {
    {"动作片", 1, 3},  {"喜剧片", 2, 3},  {"爱情片", 3, 25}, {"科幻片", 4, 3}, {"恐怖片", 5, 3},
    {"剧情片", 6, 3},  {"战争片", 13, 3}, {"其它片", 14, 3}, {"国产剧", 9, 3}, {"港台剧", 10, 3},
    {"欧美剧", 11, 3}, {"日韩剧", 12, 3}, {"新马泰", 17, 3},
};

// Page 1 has only the bare name: (3, 1) gives "/GvodHtml/3.html" and (3, 2) gives
// "/GvodHtml/3_2.html". The not-found test expects "/GvodHtml/3_1.html" to be missing.
std::string categoryTarget(int id, int page) {
    return page == 1 ? "/GvodHtml/" + std::to_string(id) + ".html"
                     : "/GvodHtml/" + std::to_string(id) + "_" + std::to_string(page) + ".html";
}

class DemoSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_site = new demo::DemoSite();
        // A failed start ends the suite's setup, and with it every test on the shared site.
        ASSERT_TRUE(s_site->start());
    }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }
    void SetUp() override {
        // The shared site lives across tests, so each one starts with empty records, version "2.9"
        // and the marker on, whatever the previous test set.
        s_site->clearRecords();
        s_site->setUpdateVersion("2.9");
        s_site->setPlayerMarker(true);
    }
    static int port(Site site) { return s_site->port(site); }

    static demo::DemoSite* s_site;
};
demo::DemoSite* DemoSiteTest::s_site = nullptr;

TEST_F(DemoSiteTest, AddressesPointAtTheThreePorts) {
    const int maker = port(Site::Maker);
    const int catalogue = port(Site::Catalogue);
    const int player = port(Site::Player);
    EXPECT_GT(maker, 0);
    // The three servers must listen on different ports for pages to stay with their own site.
    EXPECT_NE(maker, catalogue);
    EXPECT_NE(catalogue, player);
    EXPECT_EQ(s_site->makerBase(), "http://127.0.0.1:" + std::to_string(maker));
    EXPECT_EQ(s_site->catalogueBase(), "http://127.0.0.1:" + std::to_string(catalogue));
    EXPECT_EQ(s_site->playerPageUrl(), "http://127.0.0.1:" + std::to_string(player) + "/vod/index.php");
    EXPECT_EQ(s_site->cloudPageUrl(), "http://127.0.0.1:" + std::to_string(player) + "/cloud.html");
    EXPECT_EQ(s_site->downloadPageUrl(), s_site->makerBase() + "/download.html");

}

TEST_F(DemoSiteTest, EveryFixedPageAnswersAsGbkHtml) {
    struct Row {
        Site site;
        const char* target;
        const char* text;  // some text of the page, UTF-8 here, GBK on the wire
    };
    const Row rows[] = {
        {Site::Maker, "/", "Tavoli影视盒"},
        {Site::Maker, "/bb1.html", "Tavoli开始v1.1"},
        {Site::Maker, "/tv/tv.html", "电视直播"},
        {Site::Maker, "/tv/uusee1.html", "uusee直播"},
        {Site::Maker, "/tv/fhsp1.html", "凤凰视频"},
        {Site::Maker, "/tv/kgyy1.html", "酷狗音乐"},
        {Site::Maker, "/tv/wldt1.html", "在线电台"},
        {Site::Maker, "/tv/qyzx1.html", "爱奇艺"},
        {Site::Maker, "/book", "留言板"},
        {Site::Maker, "/download.html", "下载"},
        {Site::Player, "/vod/index.php", "云点播"},
        {Site::Player, "/cloud.html", "云播放"},
        {Site::Catalogue, "/GvodHtml/15.html", "最近更新"},
    };
    for (const auto& row : rows) {
        const Reply reply = get(port(row.site), row.target);
        EXPECT_EQ(reply.status, 200) << row.target;
        // Both the charset in the header and the encoding of the text are checked.
        EXPECT_TRUE(contains(reply.head, "Content-Type: text/html; charset=gbk")) << row.target;
        EXPECT_TRUE(contains(reply.body, gbk(row.text))) << row.target << " lacks " << row.text;
    }
}

TEST_F(DemoSiteTest, UnknownAndEscapingPathsAreNotFound) {
    const char* targets[] = {
        "/nothing.html",     "/GvodHtml/3_26.html",          "/GvodHtml/3_1.html",
        "/../demo_site.cpp", "/%2e%2e/%2e%2e/demo_site.cpp", "/tv/%2E%2E/%2E%2E/catalogue/GvodHtml/3.html"};
    for (const char* target : targets) {
        const Reply reply = get(port(Site::Maker), target);
        // Either refusal passes. No "#include" in the body shows that no source file came back
        // through a dot-dot path, plain or percent-escaped in either case.
        EXPECT_TRUE(reply.status == 404 || reply.status == 400) << target << " gave " << reply.status;
        EXPECT_FALSE(contains(reply.body, "#include")) << target;
    }
}

TEST_F(DemoSiteTest, UpdatePageAnnouncesTheVersionInTheUpdateParagraph) {
    const auto defaultMatches =
        matchAll(demo_test::updatePattern(), get(port(Site::Maker), "/bb1.html").body);
    ASSERT_EQ(defaultMatches.size(), 1u);
    // Group 1 of the update pattern is the version. SetUp put "2.9" there, and setUpdateVersion
    // changes it for later requests.
    EXPECT_EQ(defaultMatches[0][1], "2.9");

    s_site->setUpdateVersion("3.0");
    const std::string page = get(port(Site::Maker), "/bb1.html").body;
    EXPECT_TRUE(contains(page, gbk("<p>Tavoli影视盒v3.0</p>\r\n<p>Tavoli开始v1.1 </p>\r\n")));
    const auto matches = matchAll(demo_test::updatePattern(), page);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0][1], "3.0");
}

// Every page of every category: the category pattern finds each film, every film's type is the
// category's label, first pages carry the pager line, and every film page holds 1 to 4 blocks.
TEST_F(DemoSiteTest, CategoryPagesMatchTheCategoryPatternAndLinkToFilmPages) {
    const std::string pattern = demo_test::categoryPattern();
    for (const auto& category : kCategories) {
        for (int page = 1; page <= category.pages; ++page) {
            const std::string target = categoryTarget(category.id, page);
            const Reply reply = get(port(Site::Catalogue), target);
            ASSERT_EQ(reply.status, 200) << target;
            const auto films = matchAll(pattern, reply.body);
            // The first page of id 3 lists 20 films, and every other page lists 10.
            const size_t expected = (category.id == 3 && page == 1) ? 20 : 10;
            EXPECT_EQ(films.size(), expected) << target;
            for (size_t i = 0; i < films.size(); ++i) {
                // Group 12 holds the film's type and must equal the category label. Groups 1 and 5
                // both hold the film page's link. The test follows group 1.
                EXPECT_EQ(films[i][12], gbk(category.label)) << target << " film " << i;
                EXPECT_EQ(films[i][1], films[i][5]) << target << " film " << i;
                const Reply film = get(port(Site::Catalogue), films[i][1]);
                EXPECT_EQ(film.status, 200) << films[i][1];
                const size_t blocks = matchAll(demo_test::filmPagePattern(), film.body).size();
                EXPECT_TRUE(blocks >= 1 && blocks <= 4) << films[i][1] << " has " << blocks << " blocks";
            }
            const auto pager = matchAll(demo_test::pagerPattern(), reply.body);
            // Only the first page carries the pager line, and its group 1 is the page count, e.g.
            // "25" for id 3.
            if (page == 1) {
                ASSERT_EQ(pager.size(), 1u) << target;
                EXPECT_EQ(pager[0][1], std::to_string(category.pages)) << target;
            } else {
                EXPECT_TRUE(pager.empty()) << target;
            }
            // Lines end in CRLF, and no bare blank LF line appears.
            EXPECT_TRUE(contains(reply.body, "\r\n") && !contains(reply.body, "\n\n")) << target;
        }
        // The page after the last one does not exist: for id 3, "/GvodHtml/3_26.html" gives 404.
        EXPECT_EQ(get(port(Site::Catalogue), categoryTarget(category.id, category.pages + 1)).status, 404);
    }
    EXPECT_TRUE(contains(get(port(Site::Catalogue), "/GvodHtml/3.html").body, gbk("页次:1/25页")));
}

TEST_F(DemoSiteTest, StartListingMixesCategoriesAndStartsWithARealOne) {
    const Reply reply = get(port(Site::Catalogue), "/GvodHtml/15.html");
    const auto films = matchAll(demo_test::categoryPattern(), reply.body);
    ASSERT_GE(films.size(), 6u);
    EXPECT_EQ(films[0][12], gbk("动作片"));
    size_t distinct = 0;
    for (const auto& category : kCategories) {
        bool seen = false;
        // Counts the categories whose label appears on at least one film of the mixed listing. All
        // 13 must appear.
        for (const auto& film : films) seen = seen || film[12] == gbk(category.label);
        distinct += seen;
    }
    EXPECT_EQ(distinct, 13u);
    EXPECT_TRUE(matchAll(demo_test::pagerPattern(), reply.body).empty());
}

TEST_F(DemoSiteTest, FifthRomanceFilmHasFourBlocksInPageOrder) {
    const auto films =
        matchAll(demo_test::categoryPattern(), get(port(Site::Catalogue), "/GvodHtml/3.html").body);
    ASSERT_GE(films.size(), 7u);
    // The first five films of the romance listing have 1, 1, 2, 3 and 4 blocks in page order.
    const size_t expectedBlocks[] = {1, 1, 2, 3, 4};
    for (size_t row = 0; row < 5; ++row) {
        const auto blocks =
            matchAll(demo_test::filmPagePattern(), get(port(Site::Catalogue), films[row][1]).body);
        EXPECT_EQ(blocks.size(), expectedBlocks[row]) << "row " << row;
    }
    const auto blocks = matchAll(demo_test::filmPagePattern(), get(port(Site::Catalogue), films[4][1]).body);
    ASSERT_EQ(blocks.size(), 4u);
    // "###" joins two addresses within one block, here an http and an ftp address.
    EXPECT_EQ(blocks[0][1],
              "http://media.tavoli.test/film/30041.mp4###ftp://ftp.tavoli.test/film/30042.rmvb");
    EXPECT_TRUE(blocks[1][1].starts_with("ed2k://|file|"));
    EXPECT_TRUE(blocks[2][1].starts_with("thunder://"));
    EXPECT_TRUE(contains(blocks[2][1], "###magnet:?xt=urn:btih:"));
    EXPECT_EQ(blocks[3][1], "http://media.tavoli.test/film/30049.mp4");
    // The seventh film keeps its character reference as written.
    EXPECT_EQ(films[6][3], gbk("罗密欧&amp;朱丽叶"));
}

TEST_F(DemoSiteTest, SearchAnswersEscapedGbkKeywords) {
    struct Row {
        const char* target;
        size_t films;
        // The pager's group 1 when a first-page pager line is present.
        const char* pages;  // group of the pager pattern; empty: no first-page pager line
    };
    const Row rows[] = {
        {"/search.asp?searchword=%61%62", 12, "2"},
        {"/search.asp?page=1&searchword=%61%62&searchtype=-1", 12, "2"},
        {"/search.asp?page=2&searchword=%61%62&searchtype=-1", 5, ""},
        {"/search.asp?page=3&searchword=%61%62&searchtype=-1", 0, ""},
        {"/search.asp?searchword=%D6%D0", 8, "1"},
        {"/search.asp?searchword=%d6%d0", 8, "1"},
        {"/search.asp?searchword=%B0%AE", 12, "3"},
        {"/search.asp?page=3&searchword=%B0%AE&searchtype=-1", 6, ""},
        {"/search.asp?searchword=%7A%7A", 0, ""},
        {"/search.asp?searchword=", 0, ""},
        {"/search.asp?searchword=%GG", 0, ""},
    };
    for (const auto& row : rows) {
        const Reply reply = get(port(Site::Catalogue), row.target);
        EXPECT_EQ(reply.status, 200) << row.target;
        const auto films = matchAll(demo_test::searchPattern(), reply.body);
        EXPECT_EQ(films.size(), row.films) << row.target;
        for (const auto& film : films)
            EXPECT_EQ(get(port(Site::Catalogue), film[1]).status, 200) << row.target << " links " << film[1];
        const auto pager = matchAll(demo_test::pagerPattern(), reply.body);
        EXPECT_EQ(pager.empty() ? std::string() : pager[0][1], std::string(row.pages)) << row.target;
        // Search results use their own pattern and must not also match the category one.
        EXPECT_TRUE(matchAll(demo_test::categoryPattern(), reply.body).empty()) << row.target;
    }
    const auto requests = s_site->requests(Site::Catalogue);
    ASSERT_FALSE(requests.empty());
    // The log keeps the target exactly as sent, escapes included. SetUp emptied it, so the first
    // search comes first.
    EXPECT_EQ(requests.front().target, "/search.asp?searchword=%61%62");
}

TEST_F(DemoSiteTest, BadInputPagesForTheParser) {
    struct Row {
        const char* target;
        size_t categoryFilms;
        const char* pages;
    };
    const Row rows[] = {
        {"/GvodHtml/broken.html", 3, "2"},
        {"/GvodHtml/lf.html", 0, "2"},
        {"/GvodHtml/huge.html", 5, "2000000000"},
        {"/GvodHtml/nopager.html", 5, ""},
    };
    for (const auto& row : rows) {
        const std::string body = get(port(Site::Catalogue), row.target).body;
        // Each page is built for a parser edge case. The expected film count and pager value are
        // what the patterns must and must not find there, e.g. the pager of huge.html reads
        // 2000000000.
        EXPECT_EQ(matchAll(demo_test::categoryPattern(), body).size(), row.categoryFilms) << row.target;
        const auto pager = matchAll(demo_test::pagerPattern(), body);
        EXPECT_EQ(pager.empty() ? std::string() : pager[0][1], std::string(row.pages)) << row.target;
    }
    for (const char* target : {"/movie/noblock.html", "/movie/badblocks.html"}) {
        const Reply reply = get(port(Site::Catalogue), target);
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_TRUE(matchAll(demo_test::filmPagePattern(), reply.body).empty()) << target;
    }
}

TEST_F(DemoSiteTest, PlayerPageOffersTheFormTheSwitchAndTheMarker) {
    const std::string page = get(port(Site::Player), "/vod/index.php").body;
    EXPECT_TRUE(contains(page, "<input type=\"text\" id=\"inputurl\" name=\"inputurl\">"));
    EXPECT_TRUE(contains(page, "<input type=\"submit\" id=\"playsubmit\" name=\"playsubmit\""));
    EXPECT_TRUE(contains(page, "<div id=\"layer1\""));
    EXPECT_TRUE(contains(page, gbk("遇302错误时点这切换")));
    // No submission yet, so no "now playing" line is shown.
    EXPECT_FALSE(contains(page, gbk("正在播放：")));

    // The marker switch removes only the marker text. The layer div stays, and plain visits record
    // no submission.
    s_site->setPlayerMarker(false);
    const std::string plain = get(port(Site::Player), "/vod/index.php").body;
    EXPECT_FALSE(contains(plain, gbk("遇302错误时点这切换")));
    EXPECT_TRUE(contains(plain, "<div id=\"layer1\""));
    EXPECT_TRUE(s_site->submissions().empty());
}

TEST_F(DemoSiteTest, SubmissionsAreRecordedDecodedAndShownEscaped) {
    const Reply first =
        get(port(Site::Player), "/vod/index.php?inputurl=%B0%AEab+%3Cb%3E%26%22&playsubmit=%B5%E3%B2%A5");
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(contains(first.body, gbk("正在播放：") + "\xB0\xAE"
                                                         "ab &lt;b&gt;&amp;&quot;"));
    EXPECT_FALSE(contains(first.body, "<b>&"));
    EXPECT_TRUE(contains(first.body, "id=\"inputurl\""));  // the form is there for the next address

    // A POST form body is decoded the same way as a query.
    send(port(Site::Player), "POST", "/vod/index.php",
         "inputurl=ed2k%3A%2F%2F%7Cfile%7Ca.rmvb%7C1%7CAB%7C%2F");
    get(port(Site::Player), "/vod/index.php?inputurl=&playsubmit=x");
    get(port(Site::Player), "/vod/index.php");  // a plain visit submits nothing

    // The empty inputurl is recorded as an empty string. The plain visit adds nothing.
    const std::vector<std::string> expected = {
        "\xB0\xAE"
        "ab <b>&\"",
        "ed2k://|file|a.rmvb|1|AB|/", ""};
    EXPECT_EQ(s_site->submissions(), expected);
}

TEST_F(DemoSiteTest, LayerClicksAreCounted) {
    EXPECT_EQ(s_site->layerClicks(), 0);
    get(port(Site::Player), "/vod/layer1?n=1");
    get(port(Site::Player), "/vod/layer1?n=2");
    get(port(Site::Maker), "/vod/layer1");  // another site: not the player's switch
    // Only the player site's /vod/layer1 counts, whatever its query. The same path on the maker
    // site does not.
    EXPECT_EQ(s_site->layerClicks(), 2);
    // clearRecords empties both the click count and the per-site request logs.
    s_site->clearRecords();
    EXPECT_EQ(s_site->layerClicks(), 0);
    EXPECT_TRUE(s_site->requests(Site::Player).empty());
}

TEST_F(DemoSiteTest, RequestsAreRecordedPerSiteInOrderWithTheirHeaders) {
    // extraHeaders must end in CRLF, because send appends its own headers right after it.
    send(port(Site::Catalogue), "GET", "/GvodHtml/3.html", {}, "Referer: http://x/GvodHtml/3.html\r\n");
    get(port(Site::Catalogue), "/search.asp?searchword=%D6%D0");
    get(port(Site::Maker), "/");
    const auto catalogue = s_site->requests(Site::Catalogue);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].method, "GET");
    EXPECT_EQ(catalogue[0].target, "/GvodHtml/3.html");
    EXPECT_EQ(catalogue[1].target, "/search.asp?searchword=%D6%D0");
    bool referer = false;
    bool agent = false;
    for (const auto& [name, value] : catalogue[0].headers) {
        referer = referer || (name == "Referer" && value == "http://x/GvodHtml/3.html");
        agent =
            agent || (name == "User-Agent" && value == "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    }
    EXPECT_TRUE(referer);
    EXPECT_TRUE(agent);
    // The maker's request goes only to the maker's log, and the untouched player log stays empty.
    ASSERT_EQ(s_site->requests(Site::Maker).size(), 1u);
    EXPECT_TRUE(s_site->requests(Site::Player).empty());
}

TEST_F(DemoSiteTest, PagesCanBeReplacedAndAdded) {
    // A site of its own, so the replaced pages never reach the shared site.
    demo::DemoSite site;
    ASSERT_TRUE(site.start());
    site.setPage(Site::Catalogue, "/GvodHtml/3.html", "<p>replaced</p>");
    site.setPage(Site::Catalogue, "/search.asp?searchword=%61", "only this query", 200);
    site.setPage(Site::Maker, "/gone.html", "gone", 500);
    EXPECT_EQ(get(site.port(Site::Catalogue), "/GvodHtml/3.html").body, "<p>replaced</p>");
    // A page set under a bare path also answers that path with any query.
    EXPECT_EQ(get(site.port(Site::Catalogue), "/GvodHtml/3.html?x=1").body, "<p>replaced</p>");
    EXPECT_EQ(get(site.port(Site::Catalogue), "/search.asp?searchword=%61").body, "only this query");
    // A page set with a query answers only that exact query.
    EXPECT_NE(get(site.port(Site::Catalogue), "/search.asp?searchword=%62").body, "only this query");
    const Reply gone = get(site.port(Site::Maker), "/gone.html");
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(gone.body, "gone");
    EXPECT_EQ(get(site.port(Site::Maker), "/GvodHtml/3.html").status, 404);  // pages stay with their site
}

TEST_F(DemoSiteTest, DelayedPagesArriveWholeInPieces) {
    demo::DemoSite site;
    ASSERT_TRUE(site.start());
    site.setDelay(Site::Catalogue, "/GvodHtml/3.html", 200);
    // The undelayed copy comes from the shared site, so both bodies can be compared.
    const std::string whole = get(port(Site::Catalogue), "/GvodHtml/3.html").body;
    const Reply slow = get(site.port(Site::Catalogue), "/GvodHtml/3.html");
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, whole);
    // A 200 delay spreads the body over more than five reads, yet it arrives whole.
    EXPECT_GT(slow.reads, 5);
}

TEST_F(DemoSiteTest, StopEndsAStalledAnswer) {
    // Owned by a unique_ptr, so the site also ends when the test returns early.
    auto site = std::make_unique<demo::DemoSite>();
    ASSERT_TRUE(site->start());
    site->setDelay(Site::Maker, "/", 600000);
    const int makerPort = site->port(Site::Maker);
    Reply reply;
    std::thread client([&] { reply = get(makerPort, "/"); });
    while (site->requests(Site::Maker).empty()) std::this_thread::yield();
    site->stop();  // must not wait the ten minutes out
    client.join();
    // The cut-off body is shorter than the full page from the shared site, and a stopped site
    // reports port 0.
    EXPECT_LT(reply.body.size(), get(port(Site::Maker), "/").body.size());
    EXPECT_EQ(site->port(Site::Maker), 0);
}

TEST_F(DemoSiteTest, BusyPortFailsAndSitesRunSideBySide) {
    demo::DemoSite other;
    // The shared site already holds this port, so start fails. The catalogue then reports 0 as
    // well.
    EXPECT_FALSE(other.start(port(Site::Maker), 0, 0));
    EXPECT_EQ(other.port(Site::Catalogue), 0);
    ASSERT_TRUE(other.start());
    EXPECT_EQ(get(other.port(Site::Player), "/cloud.html").status, 200);
    other.stop();
    // The same object starts again after a stop.
    ASSERT_TRUE(other.start());  // restarts after a stop
    EXPECT_EQ(get(other.port(Site::Maker), "/").status, 200);
}

TEST(DemoSiteFixtures, MissingFolderAnswersNotFoundWithoutCrashing) {
    demo::DemoSite site("/nonexistent/folder");
    ASSERT_TRUE(site.start());
    // With no page folder, pages answer 404, yet submissions are still recorded.
    EXPECT_EQ(get(site.port(Site::Maker), "/").status, 404);
    EXPECT_EQ(get(site.port(Site::Player), "/vod/index.php?inputurl=x").status, 404);
    EXPECT_EQ(site.submissions(), std::vector<std::string>{"x"});
}

}  // namespace
