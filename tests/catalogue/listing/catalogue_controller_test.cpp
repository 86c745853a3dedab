#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "catalogue/listing/catalogue_controller.h"
#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_view.h"
#include "catalogue/listing/listing_fixtures.h"
#include "page/regex/regex_object.h"

using listing::CatalogueController;
using listing::CatalogueState;
using listing::CatalogueView;
using listing::CategoryEntry;
using listing::FilmRecord;
using listing::findCategoryId;
using listing::PageRequest;
using regex::RegexObject;

using fixtures::Film;
using web::Utf8ToGbk;

namespace {

// Nothing goes over the network: StandInView::fetch strips exactly this many leading characters
// and looks the rest up in its map, so requests are compared as path plus query.
const std::string kBase = "http://127.0.0.1:1";

// The film list window as plain values; pages come from a map, every request is logged.
class StandInView : public CatalogueView {
public:
    std::map<std::string, std::string> pages;  // path + query -> GBK page
    std::vector<std::string> requests;         // path + query, in order

    // The page a request asks for, as the window fetches it.
    std::string fetch(const std::string& url) {
        // std::min keeps substr in range when a URL is shorter than the base; such a URL becomes
        // an empty target.
        const std::string target = url.substr(std::min(url.size(), kBase.size()));
        // Logged before the lookup, so a path with no stored page still counts as a request.
        requests.push_back(target);
        auto it = pages.find(target);
        // An unknown path answers with empty text, which the tests use as a page that lists no
        // films.
        return it == pages.end() ? std::string() : it->second;
    }

    // These fields hold what the controller last pushed into the view; pageText and keyword are
    // what it reads back from the view.
    std::vector<FilmRecord> films;
    int pageCount = 0;
    std::string pageText;
    std::string mode;
    std::optional<bool> previousEnabled;  // unset: never touched
    std::string keyword;
    std::vector<std::string> addresses;

    void clearFilms() override { films.clear(); }
    void showFilms(const std::vector<FilmRecord>& rows) override { films = rows; }
    void setPageCount(int count) override { pageCount = count; }
    std::string pageNumberText() const override { return pageText; }
    void setModeField(const std::string& m) override { mode = m; }
    void setPreviousEnabled(bool enabled) override { previousEnabled = enabled; }
    std::string searchText() const override { return keyword; }
    void clearAddresses() override { addresses.clear(); }
    void showAddresses(const std::vector<std::string>& list) override { addresses = list; }

    // Each title is followed by a comma, so an empty list gives "" and rows a and b give "a,b,".
    std::string titles() const {
        std::string t;
        for (const auto& f : films) t += f.title + ",";
        return t;
    }
};

// A small catalogue: 爱情片 (id 3) with 3 pages, 战争片 (13) with 2, a start listing whose first
// film is 爱情片, and the keyword "ab" with two result pages.
class CatalogueControllerTest : public ::testing::Test {
protected:
    // Pager lines: category 3's first page declares 25 pages, category 13's declares 2 and the
    // keyword page declares 7. The start listing and every later page have none, and 3_3 and 3_4
    // have no entry, so they answer empty.
    void SetUp() override {
        // Every URL the controller builds starts with this base, which fetch strips off again.
        state.catalogueBase = kBase;
        auto& p = view.pages;
        p["/GvodHtml/15.html"] = fixtures::categoryPage(fixtures::films(4, "爱情片", "start"));
        p["/GvodHtml/3.html"] = fixtures::categoryPage(fixtures::films(5, "爱情片", "love1-"), 25);
        p["/GvodHtml/3_2.html"] = fixtures::categoryPage(fixtures::films(5, "爱情片", "love2-"));
        p["/GvodHtml/3_5.html"] = fixtures::categoryPage(fixtures::films(5, "爱情片", "love5-"));
        p["/GvodHtml/13.html"] = fixtures::categoryPage(fixtures::films(3, "战争片", "war1-"), 2);
        p["/GvodHtml/13_2.html"] = fixtures::categoryPage(fixtures::films(3, "战争片", "war2-"));
        p["/search.asp?searchword=%61%62"] = fixtures::searchPage(fixtures::films(3, "动作片", "first"), 7);
        // Later search pages put page first, then the escaped keyword, then searchtype=-1; the
        // first keyword request carries only searchword.
        const std::string q = "&searchword=%61%62&searchtype=-1";
        p["/search.asp?page=1" + q] = fixtures::searchPage(fixtures::films(3, "动作片", "ab1-"));
        p["/search.asp?page=2" + q] = fixtures::searchPage(fixtures::films(3, "动作片", "ab2-"));
        p["/search.asp?page=12" + q] = fixtures::searchPage(fixtures::films(3, "动作片", "ab12-"));
    }

    // Both the label and the lookup use GBK text, the encoding the pages and the category table
    // share.
    CategoryEntry category(const char* label) { return {Utf8ToGbk(label), findCategoryId(Utf8ToGbk(label))}; }

    // Fetches every page the request asks for, one after the other, as the window does.
    void run(PageRequest request) {
        // A zero ticket ends the chain; an answer may return a further request, as a search does
        // after its keyword page.
        while (request.ticket != 0)
            request = controller->listingPageArrived(request.ticket, view.fetch(request.url));
    }
    // A film page is a single fetch whose answer starts nothing further.
    void pick(const std::string& address) {
        const PageRequest request = controller->pickFilm(address);
        controller->filmPageArrived(request.ticket, view.fetch(request.url));
    }

    CatalogueState state;
    RegexObject listingRegex, filmPageRegex;
    StandInView view;
    // Declared after state, the regex objects and view, which it is given, because members are
    // initialized in declaration order.
    std::unique_ptr<CatalogueController> controller =
        std::make_unique<CatalogueController>(state, listingRegex, filmPageRegex, view);
};

TEST_F(CatalogueControllerTest, OpeningShowsTheStartListingAndKeepsThePageCounter) {
    // A counter set before opening must survive, since the start listing neither resets the page
    // nor touches the previous button.
    state.currentPage = 4;
    run(controller->showStartListing());
    EXPECT_EQ(view.requests, std::vector<std::string>{"/GvodHtml/15.html"});
    EXPECT_EQ(view.titles(), "start1,start2,start3,start4,");
    EXPECT_EQ(view.films[0].number, "1");
    // The start page has no pager line, so the count stays at its initial 0.
    EXPECT_EQ(view.pageCount, 0);
    EXPECT_FALSE(view.previousEnabled.has_value());
    EXPECT_EQ(state.currentPage, 4);
    EXPECT_EQ(view.mode, "");
}

// One row per paging step: the state before, the action, and what must follow.
struct PagingCase {
    const char* name;
    const char* listing;  // "category": 爱情片 page 1 shown; "search": "ab" page 1; "foreign": unknown type;
                          // "empty": a listing without films
    int pageBefore;
    // nullopt here, and in previousAfter, means the button was never set, so an unset expectation
    // asserts that the action left it untouched.
    std::optional<bool> previousBefore;
    enum Action { Next, Previous, Jump } action;
    const char* jumpText;
    const char* expectedRequest;  // nullptr: nothing fetched
    int pageAfter;
    std::optional<bool> previousAfter;
    const char* expectedTitles;
};

// Each instance reuses the fixture's pages and wiring with one PagingCase.
class PagingTable : public CatalogueControllerTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTable, LoadsTheRightPage) {
    const PagingCase& c = GetParam();
    const std::string listing = c.listing;
    if (listing == "category") {
        run(controller->SelectCategory(category("爱情片")));
    } else if (listing == "search") {
        view.keyword = "ab";
        run(controller->StartSearch());
    } else if (listing == "foreign") {
        // The first film's type has no category id, so paging from this start listing has no
        // category to fetch from.
        view.pages["/GvodHtml/15.html"] = fixtures::categoryPage(fixtures::films(2, "动画片", "cartoon"));
        run(controller->showStartListing());
    } else {
        // Empty text parses to no films.
        view.pages["/GvodHtml/15.html"] = "";
        run(controller->showStartListing());
    }
    // Applied after the listing loads, so each case starts from exactly its stated page and button
    // state.
    state.currentPage = c.pageBefore;
    view.previousEnabled = c.previousBefore;
    view.pageText = c.jumpText ? c.jumpText : "";
    // Only the requests made by the action itself are compared.
    view.requests.clear();

    switch (c.action) {
        case PagingCase::Next:
            run(controller->nextPage());
            break;
        case PagingCase::Previous:
            run(controller->previousPage());
            break;
        case PagingCase::Jump:
            run(controller->jump());
            break;
    }

    // An empty expectation asserts that the action fetched nothing at all.
    const std::vector<std::string> expected =
        c.expectedRequest ? std::vector<std::string>{c.expectedRequest} : std::vector<std::string>{};
    EXPECT_EQ(view.requests, expected);
    EXPECT_EQ(state.currentPage, c.pageAfter);
    EXPECT_EQ(view.previousEnabled, c.previousAfter);
    EXPECT_EQ(view.titles(), c.expectedTitles);
}

// Defined at namespace scope before the instantiation below, so their c_str pointers are valid
// when the cases are built and for the whole run.
const std::string kSearch2 = "/search.asp?page=2&searchword=%61%62&searchtype=-1";
const std::string kSearch1 = "/search.asp?page=1&searchword=%61%62&searchtype=-1";
const std::string kSearch12 = "/search.asp?page=12&searchword=%61%62&searchtype=-1";

// Page 1 of a category has no suffix (3.html), while page N adds _N, so Next from page 2 asks for
// 3_3. Stepping down to page 0, or jumping to text that reads as 0, fetches nothing and leaves the
// held rows and the button as they were. The name field becomes the test-name suffix, so it keeps
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paging, PagingTable,
    ::testing::Values(PagingCase{"next_from_page_1", "category", 1, false, PagingCase::Next, nullptr,
                                 "/GvodHtml/3_2.html", 2, true, "love2-1,love2-2,love2-3,love2-4,love2-5,"},
                      PagingCase{"previous_to_page_1", "category", 2, true, PagingCase::Previous, nullptr,
                                 "/GvodHtml/3.html", 1, false, "love1-1,love1-2,love1-3,love1-4,love1-5,"},
                      PagingCase{"previous_to_page_0_shows_the_held_listing", "category", 1, true,
                                 PagingCase::Previous, nullptr, nullptr, 0, true,
                                 "love1-1,love1-2,love1-3,love1-4,love1-5,"},
                      PagingCase{"jump_to_5", "category", 1, false, PagingCase::Jump, "5",
                                 "/GvodHtml/3_5.html", 5, true, "love5-1,love5-2,love5-3,love5-4,love5-5,"},
                      PagingCase{"jump_with_empty_text", "category", 3, true, PagingCase::Jump, "", nullptr,
                                 0, true, "love1-1,love1-2,love1-3,love1-4,love1-5,"},
                      PagingCase{"jump_with_text_that_is_no_number", "category", 3, false, PagingCase::Jump,
                                 "abc", nullptr, 0, false, "love1-1,love1-2,love1-3,love1-4,love1-5,"},
                      PagingCase{"next_past_the_last_page_fetches_and_shows_nothing", "category", 2, true,
                                 PagingCase::Next, nullptr, "/GvodHtml/3_3.html", 3, true, ""},
                      PagingCase{"type_in_no_row_fetches_nothing", "foreign", 1, std::nullopt,
                                 PagingCase::Next, nullptr, nullptr, 2, std::nullopt, "cartoon1,cartoon2,"},
                      PagingCase{"listing_without_films_fetches_nothing", "empty", 1, false, PagingCase::Next,
                                 nullptr, nullptr, 2, false, ""},
                      PagingCase{"search_next", "search", 1, false, PagingCase::Next, nullptr,
                                 kSearch2.c_str(), 2, true, "ab2-1,ab2-2,ab2-3,"},
                      PagingCase{"search_previous_to_page_1", "search", 2, true, PagingCase::Previous,
                                 nullptr, kSearch1.c_str(), 1, false, "ab1-1,ab1-2,ab1-3,"},
                      PagingCase{"search_jump_to_12", "search", 1, false, PagingCase::Jump, "12",
                                 kSearch12.c_str(), 12, true, "ab12-1,ab12-2,ab12-3,"},
                      PagingCase{"search_previous_to_page_0", "search", 1, false, PagingCase::Previous,
                                 nullptr, nullptr, 0, false, "ab1-1,ab1-2,ab1-3,"}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST_F(CatalogueControllerTest, AnotherCategoryRestartsAtPage1AndKeepsThePreviousButton) {
    run(controller->SelectCategory(category("爱情片")));
    view.pageText = "5";
    run(controller->jump());
    // Jumping from page 1 to page 5 enabled the button.
    EXPECT_EQ(view.previousEnabled, true);
    view.requests.clear();
    run(controller->SelectCategory(category("战争片")));
    // The new category starts at page 1 but keeps the button state the earlier jump left.
    EXPECT_EQ(state.currentPage, 1);
    EXPECT_EQ(view.previousEnabled, true);
    EXPECT_EQ(view.pageCount, 2);
    run(controller->previousPage());  // page 0: the held page 1 again, nothing fetched
    EXPECT_EQ(view.titles(), "war1-1,war1-2,war1-3,");
    run(controller->nextPage());  // page 1
    run(controller->nextPage());  // page 2
    // 13.html appears twice: once for selecting the category, and once for Next from page 0 back
    // to page 1.
    const std::vector<std::string> expected{"/GvodHtml/13.html", "/GvodHtml/13.html", "/GvodHtml/13_2.html"};
    EXPECT_EQ(view.requests, expected);
    EXPECT_EQ(view.titles(), "war2-1,war2-2,war2-3,");
}

TEST_F(CatalogueControllerTest, SearchFetchesTheKeywordThenItsFirstPage) {
    view.keyword = "ab";
    // The page text is set to show that a search ignores it and starts at page 1.
    view.pageText = "9";
    run(controller->StartSearch());
    // Two fetches: the keyword page, whose pager gives the count of 7, then result page 1, whose
    // rows are shown.
    const std::vector<std::string> expected{"/search.asp?searchword=%61%62", kSearch1};
    EXPECT_EQ(view.requests, expected);
    // The kept keyword is the escaped form, which is reused in every later result-page query.
    EXPECT_EQ(state.searchKeyword, "%61%62");
    EXPECT_EQ(view.titles(), "ab1-1,ab1-2,ab1-3,");
    for (const auto& f : view.films) EXPECT_EQ(f.remark, Utf8ToGbk("搜索"));
    EXPECT_EQ(view.mode, Utf8ToGbk("搜索"));
    EXPECT_EQ(view.pageCount, 7);
    EXPECT_EQ(state.currentPage, 1);
    EXPECT_EQ(view.previousEnabled, false);
    // A category afterwards goes back to the category mode.
    run(controller->SelectCategory(category("爱情片")));
    EXPECT_EQ(view.mode, "");
}

TEST_F(CatalogueControllerTest, KeywordIsSentAsEscapedGbkBytes) {
    // Each byte, ASCII letters and spaces included, is sent as % and two upper-case hex digits; an
    // empty keyword still sends a bare searchword=.
    const struct {
        const char* keyword;
        const char* firstRequest;
    } cases[] = {{"中", "/search.asp?searchword=%D6%D0"},
                 {"", "/search.asp?searchword="},
                 {"a b", "/search.asp?searchword=%61%20%62"}};
    for (const auto& c : cases) {
        view.requests.clear();
        view.keyword = Utf8ToGbk(c.keyword);
        run(controller->StartSearch());
        // ASSERT ends the test at the first keyword that fetched nothing, before requests[0] is
        // read.
        ASSERT_FALSE(view.requests.empty()) << c.keyword;
        EXPECT_EQ(view.requests[0], c.firstRequest) << c.keyword;
    }
}

TEST_F(CatalogueControllerTest, SearchWithoutResultsShowsAnEmptyListEvenWhenPaging) {
    run(controller->SelectCategory(category("爱情片")));
    view.requests.clear();
    view.keyword = "zz";
    // No page is stored for zz, so the keyword fetch answers empty and the chain stops after one
    // request.
    run(controller->StartSearch());
    EXPECT_EQ(view.requests, std::vector<std::string>{"/search.asp?searchword=%7A%7A"});
    // The earlier category rows are gone and the mode is still the empty category text.
    EXPECT_EQ(view.titles(), "");
    EXPECT_EQ(view.mode, "");
    run(controller->nextPage());
    run(controller->previousPage());
    EXPECT_EQ(view.titles(), "");
    // Paging after an empty search asks for nothing, so the single keyword request is still the
    // only one.
    EXPECT_EQ(view.requests.size(), 1u);
}

TEST_F(CatalogueControllerTest, PickedRowFetchesThePageAtItsOwnAddress) {
    run(controller->SelectCategory(category("爱情片")));
    // Four blocks, the first holding two addresses joined by ###; only the first three blocks are
    // read, so d is dropped.
    view.pages["/film/love1-5.html"] =
        fixtures::filmPage({"http://a/1.rmvb###ftp://b/2.avi", "ed2k://x", "c", "d"});
    view.addresses = {"old"};
    view.requests.clear();
    ASSERT_EQ(controller->films().size(), 5u);
    // A row's address is the base followed by the link path.
    EXPECT_EQ(controller->films()[4].address, kBase + "/film/love1-5.html");
    // Any later listing run over the same regex object leaves the row's address as it was.
    run(controller->StartSearch());
    view.requests.clear();
    pick(kBase + "/film/love1-5.html");
    EXPECT_EQ(view.requests, std::vector<std::string>{"/film/love1-5.html"});
    const std::vector<std::string> expected{"http://a/1.rmvb", "ftp://b/2.avi", "ed2k://x", "c"};
    EXPECT_EQ(view.addresses, expected);
    // The raw film page is kept in the state exactly as fetched.
    EXPECT_EQ(state.filmPageText, view.pages["/film/love1-5.html"]);
}

// Each request supersedes the one of its kind before it: an answer to an earlier ticket, coming
// late, changes nothing on the screen or in the state.
TEST_F(CatalogueControllerTest, AnAnswerToASupersededRequestChangesNothing) {
    using Request = std::function<PageRequest(CatalogueController&)>;
    // Each entry issues one request that is left unanswered until a newer category request has
    // fully settled.
    const std::pair<const char*, Request> requests[] = {
        {"start listing", [](CatalogueController& c) { return c.showStartListing(); }},
        {"category", [this](CatalogueController& c) { return c.SelectCategory(category("爱情片")); }},
        {"next", [](CatalogueController& c) { return c.nextPage(); }},
        {"jump", [](CatalogueController& c) { return c.jump(); }},
        {"search", [](CatalogueController& c) { return c.StartSearch(); }},
    };
    for (const auto& [name, request] : requests) {
        // The fresh view comes first, then SetUp refills its pages. Clearing state afterwards also
        // wipes the base SetUp set, so the base is set again and the controller is rebuilt with no
        // earlier tickets.
        view = StandInView{};
        SetUp();
        state = {};
        state.catalogueBase = kBase;
        controller = std::make_unique<CatalogueController>(state, listingRegex, filmPageRegex, view);
        run(controller->SelectCategory(category("爱情片")));
        view.keyword = "ab";
        // The keyword and page text make search and jump issue a real request, as the ASSERT below
        // demands.
        view.pageText = "2";
        const PageRequest early = request(*controller);
        ASSERT_NE(early.ticket, 0) << name;
        run(controller->SelectCategory(category("战争片")));
        const CatalogueState settled = state;
        // The late answer is fed in directly, and whatever it returns is ignored.
        controller->listingPageArrived(early.ticket, view.fetch(early.url));
        EXPECT_EQ(view.titles(), "war1-1,war1-2,war1-3,") << name;
        EXPECT_EQ(view.pageCount, 2) << name;
        EXPECT_EQ(view.mode, "") << name;
        EXPECT_EQ(state.listingText, settled.listingText) << name;
        EXPECT_EQ(state.currentPage, 1) << name;
        // Paging goes on in the category asked for last.
        view.requests.clear();
        run(controller->nextPage());
        // Next asks for 13_2, so the late answer did not switch the category back.
        EXPECT_EQ(view.requests, std::vector<std::string>{"/GvodHtml/13_2.html"}) << name;
    }
}

TEST_F(CatalogueControllerTest, PagingCountsFromThePageLastAskedFor) {
    run(controller->SelectCategory(category("爱情片")));
    view.requests.clear();
    const PageRequest second = controller->nextPage();
    // Counts on from page 2, the page last asked for, not from page 1, whose rows were shown.
    const PageRequest third = controller->nextPage();  // asked while page 2 is loading
    EXPECT_EQ(third.url, kBase + "/GvodHtml/3_3.html");
    // Stored only now; the fetch for the third request happens in run below.
    view.pages["/GvodHtml/3_3.html"] = fixtures::categoryPage(fixtures::films(2, "爱情片", "love3-"));
    controller->listingPageArrived(second.ticket, view.fetch(second.url));
    // The page-2 answer carries a superseded ticket, so the list stays empty until page 3 arrives.
    EXPECT_EQ(view.titles(), "") << "page 2 came too late to be shown";
    run(third);
    EXPECT_EQ(view.titles(), "love3-1,love3-2,");
    EXPECT_EQ(state.currentPage, 3);
}

TEST_F(CatalogueControllerTest, APickSupersedesTheEarlierPickAndForgettingEndsIt) {
    view.pages["/film/a.html"] = fixtures::filmPage({"a1###a2"});
    view.pages["/film/b.html"] = fixtures::filmPage({"b1"});
    const PageRequest a = controller->pickFilm(kBase + "/film/a.html");
    const PageRequest b = controller->pickFilm(kBase + "/film/b.html");
    // b is answered first; then the earlier request for a answers late and is dropped.
    controller->filmPageArrived(b.ticket, view.fetch(b.url));
    controller->filmPageArrived(a.ticket, view.fetch(a.url));
    EXPECT_EQ(view.addresses, std::vector<std::string>{"b1"});

    const PageRequest again = controller->pickFilm(kBase + "/film/a.html");
    controller->forgetFilm();  // the selection moved on before the page came
    controller->filmPageArrived(again.ticket, view.fetch(again.url));
    // After forgetFilm, the answer to the new pick is dropped and the address list ends up empty.
    EXPECT_TRUE(view.addresses.empty());
}

}  // namespace
