/*
 * Tests the page fetcher against a local HttpServer that records every raw request it receives:
 * the exact request bytes, response bodies and header blocks, redirects, the cookie store,
 * failures, limits, proxy routing and concurrent fetches. A fetch is a PendingPage that progresses
 * only inside the shared pollLoop; fetchNow and visit wait for it there, while the Detached
 * coroutines start fetches that resume later from the loop. The loop's settings and the abort
 * state outlive each test, so tests that change them put the defaults back themselves or through
 * ScopedLimits. A failed fetch shows as an empty body and a header buffer of 2048 spaces.
 */
#include "web/curl_transfer.h"
#include "web/page_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/poll_loop.h"

namespace {

using namespace std::string_literals;

using testsupport::pollLoop;

std::string fetchNow(std::string_view url) {
    // FetchPageText yields the body cut at its first zero byte, unlike the byte body of 网页_访问.
    return pollLoop().wait(web::FetchPageText(url));
}

// The body, with the header block put into headers.
std::string bodyAndHeaders(web::PageReply reply, std::string& headers) {
    // Takes the reply by value so both parts can be moved out.
    headers = std::move(reply.headers);
    return std::move(reply.body);
}

// 网页_访问 waited for in the test's loop.
web::PageReply visit(std::string_view url, std::optional<int> method = {},
                     std::optional<std::string> proxy = {}, std::optional<std::string> extraHeaders = {},
                     std::optional<std::string> postData = {}, std::optional<std::string> cookies = {},
                     std::optional<int> bodyConversion = {}) {
    // Arguments left unset take the fetcher's defaults. As the tests use them, method 0 is GET and
    // 1 is POST; bodyConversion 1 turns UTF-8 into GBK, 2 turns Big5 into simplified GBK, 0 leaves
    // the bytes alone.
    return pollLoop().wait(
        web::网页_访问(url, method, proxy, extraHeaders, postData, cookies, bodyConversion));
}
std::string visitBody(std::string_view url, std::optional<int> method = {},
                      std::optional<std::string> proxy = {}, std::optional<std::string> extraHeaders = {},
                      std::optional<std::string> postData = {}, std::optional<std::string> cookies = {},
                      std::optional<int> bodyConversion = {}) {
    return visit(url, method, proxy, extraHeaders, postData, cookies, bodyConversion).body;
}
using testsupport::answer;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;
using testsupport::HttpServer;

// Sent unless the caller gives an Accept line of its own; requests are compared byte for byte, so
// this must match exactly.
const std::string kAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
const std::string kUserAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";

HttpAnswer okPage(const HttpRequest&) {
    return answer(200, "page");
}

TEST(PageFetchRequest, PlainGetOfAnAddressWithoutSchemeGoesOnTheWireExactly) {
    HttpServer server(okPage);
    const std::string url = server.base() + "/page.html";
    EXPECT_EQ(fetchNow(" " + url + " "), "page");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].raw,
              "GET /page.html HTTP/1.1\r\n"
              "Host: " +
                  server.base() + "\r\n" + kUserAgentLine + kAcceptLine + "Referer: http://" + url +
                  "\r\n"
                  "Accept-Language: zh-cn\r\n"
                  "\r\n");
}

// The Referer is the address as given because it already has a scheme; POST adds Content-Type and
// Content-Length after the defaults, and the Cookie line comes last, before the body.
TEST(PageFetchRequest, PostWithBodyAndCookiesGoesOnTheWireExactly) {
    HttpServer server(okPage);
    const std::string url = "http://" + server.base() + "/form.asp?x=1";
    EXPECT_EQ(visitBody(url, 1, {}, {}, "k=v"s, "a=1"s), "page");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].raw,
              "POST /form.asp?x=1 HTTP/1.1\r\n"
              "Host: " +
                  server.base() + "\r\n" + kUserAgentLine + kAcceptLine + "Referer: " + url +
                  "\r\n"
                  "Accept-Language: zh-cn\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\n"
                  "Content-Length: 3\r\n"
                  "Cookie: a=1\r\n"
                  "\r\n"
                  "k=v");
}

struct HeaderCase {
    const char* name;
    int method;
    std::string extraHeaders;
    std::string postData;
    std::string cookies;
    std::string expectedHeaderText;  // what follows Host and User-Agent; {url} stands for the address
};

// Replaces every "{url}"; each search restarts at the beginning, which ends only because the
// address itself holds no "{url}".
std::string withUrl(std::string text, const std::string& url) {
    for (size_t at = text.find("{url}"); at != std::string::npos; at = text.find("{url}"))
        text.replace(at, 5, url);
    return text;
}

// A caller header replaces the default of the same name whatever its case, caller lines go first,
// GET ignores the post body, a POST with an empty body gets no content lines, and a lone line feed
// is turned into a CRLF line end.
TEST(PageFetchRequest, HeaderTextCases) {
    const std::string defaults = kAcceptLine + "Referer: {url}\r\nAccept-Language: zh-cn\r\n";
    const HeaderCase cases[] = {
        {"caller accept (any case) suppresses only the default Accept", 0, "accept: text/html\r\n", "", "",
         "accept: text/html\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n\r\n"},
        {"caller Referer and Accept-Language replace theirs", 0,
         "REFERER: http://x/\r\naccept-language: en\r\n", "", "",
         "REFERER: http://x/\r\naccept-language: en\r\n" + kAcceptLine + "\r\n"},
        {"GET with cookies ends with the cookie line", 0, "", "", "a=1; b=2",
         defaults + "Cookie: a=1; b=2\r\n\r\n"},
        {"GET ignores the post body", 0, "", "k=v", "", defaults + "\r\n"},
        {"POST without body has no content lines", 1, "", "", "", defaults + "\r\n"},
        {"caller lines come first", 0, "X-One: 1\r\n", "", "", "X-One: 1\r\n" + defaults + "\r\n"},
        {"lone line feeds cannot smuggle a header", 0, "X-A: 1\nX-B: 2\r\n", "", "",
         "X-A: 1\r\nX-B: 2\r\n" + defaults + "\r\n"},
    };
    for (const HeaderCase& c : cases) {
        // A fresh server per case, so requests() holds only this case's request.
        HttpServer server(okPage);
        const std::string url = "http://" + server.base() + "/h";
        visit(url, c.method, {}, c.extraHeaders, c.postData, c.cookies);
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        const std::string expected = std::string(c.method == 1 ? "POST" : "GET") +
                                     " /h HTTP/1.1\r\nHost: " + server.base() + "\r\n" + kUserAgentLine +
                                     withUrl(c.expectedHeaderText, url);
        EXPECT_EQ(server.requests()[0].raw, expected) << c.name;
    }
}

// A space and the high bytes in the path are escaped with upper-case digits; the escapes already
// in the query go as they are.
TEST(PageFetchRequest, UnsafeBytesInThePathAreEscapedOthersGoAsGiven) {
    HttpServer server(okPage);
    fetchNow("http://" + server.base() + "/a b/\xC4\xE3.html?q=%C4%E3");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/a%20b/%C4%E3.html?q=%C4%E3");
}

// Method 2 is refused: the loop's notice callback gets the message, style 0x40 and title, nothing
// reaches the server, and the body is empty.
TEST(PageFetchRequest, BadMethodShowsTheNoticeAndSendsNothing) {
    HttpServer server(okPage);
    std::string message, title;
    int style = -1;
    // The box is the loop's: whoever builds the loop gives it.
    pollLoop().settings.notice = [&](const std::string& m, int s, const std::string& t) {
        message = m;
        style = s;
        title = t;
        return 0;
    };
    EXPECT_EQ(visitBody("http://" + server.base() + "/x", 2), "");
    // The callback captures this test's locals by reference; clearing it keeps later fetches from
    // calling into a finished frame.
    pollLoop().settings.notice = nullptr;
    EXPECT_EQ(message, "【网页_访问】命令的第二个【访问方式】参数有误,请返回修改");
    EXPECT_EQ(title, "友情提醒");
    EXPECT_EQ(style, 0x40);
    EXPECT_TRUE(server.requests().empty());
}

struct BodyCase {
    const char* name;
    std::string body;
    std::string pageText;  // FetchPageText
};

// Lengths sit on and just past a 1024-byte read buffer; the byte body keeps what follows a zero
// byte while the page text stops there.
TEST(PageFetchResponse, BodiesOfEveryShape) {
    const BodyCase cases[] = {
        {"exactly one read buffer", std::string(1024, 'x'), std::string(1024, 'x')},
        {"one byte more than a buffer", std::string(1025, 'y'), std::string(1025, 'y')},
        {"empty", "", ""},
        {"zero byte cuts the text", "abc\0def"s, "abc"},
        {"large", std::string(300000, 'z'), std::string(300000, 'z')},
    };
    for (const BodyCase& c : cases) {
        HttpServer server([&](const HttpRequest&) { return answer(200, c.body); });
        EXPECT_EQ(fetchNow(server.base() + "/b"), c.pageText) << c.name;
        EXPECT_EQ(visitBody(server.base() + "/b"), c.body) << c.name << " (byte array)";
    }
}

TEST(PageFetchResponse, ErrorStatusBodyIsThePage) {
    HttpServer server([](const HttpRequest&) { return answer(404, "not here"); });
    // The status code is not checked: a 404's body is returned as the page.
    EXPECT_EQ(fetchNow(server.base() + "/missing.html"), "not here");
}

TEST(PageFetchResponse, ChunkedBodyIsJoined) {
    HttpServer server([](const HttpRequest&) {
        return HttpAnswer{
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
            "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"};
    });
    EXPECT_EQ(fetchNow(server.base() + "/c"), "abcde");
}

TEST(PageFetchResponse, ABodyOfManyPiecesArrivesWhole) {
    const std::string body(64 * 1024, 'p');
    HttpServer server([&](const HttpRequest&) { return answer(200, body); });
    EXPECT_EQ(fetchNow(server.base() + "/big"), body);
}

// A relative Location is resolved against the same host with its query kept, and the header block
// handed back is the final response's, not the 302's.
TEST(PageFetchResponse, RedirectIsFollowedToItsTarget) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/old") return answer(302, "moved", "Location: /new?x=1\r\n");
        return answer(200, "target " + r.target);
    });
    std::string headers;
    EXPECT_EQ(bodyAndHeaders(visit(server.base() + "/old", {}, {}, {}, {}, {}), headers), "target /new?x=1");
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 ")) << "the header block is the last response's";
}

// After a 302 the POST is repeated as a GET without body or content headers, two requests in all.
TEST(PageFetchResponse, PostRedirectedBy302BecomesAPlainGet) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/post") return answer(302, "", "Location: /done\r\n");
        return answer(200, r.method);
    });
    EXPECT_EQ(visitBody(server.base() + "/post", 1, {}, {}, "k=v"s), "GET");
    ASSERT_EQ(server.requests().size(), 2u);
    const std::string follow = server.requests()[1].raw;
    EXPECT_EQ(follow.find("Content-Length"), std::string::npos) << follow;
    EXPECT_EQ(follow.find("Content-Type"), std::string::npos) << follow;
}

// A 307 resends the method and the body, so the target echoes "k=v".
TEST(PageFetchResponse, PostRedirectedBy307StaysAPost) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/post") return answer(307, "", "Location: /again\r\n");
        return answer(200, r.raw.substr(r.raw.find("\r\n\r\n") + 4));
    });
    EXPECT_EQ(visitBody(server.base() + "/post", 1, {}, {}, "k=v"s), "k=v");
}

// Redirects are capped, at most 12 requests here, and the body of the last redirect answer is
// returned rather than empty text.
TEST(PageFetchResponse, RedirectLoopEndsWithTheLastAnswer) {
    HttpServer server([](const HttpRequest&) { return answer(302, "again", "Location: /loop\r\n"); });
    EXPECT_EQ(fetchNow(server.base() + "/loop"), "again");
    EXPECT_LE(server.requests().size(), 12u);
}

// The header buffer is 2048 bytes: a block that fits is returned exactly as the server wrote it,
// while the 2100-byte value does not fit and leaves 2048 spaces.
TEST(PageFetchResponse, HeaderBlockAndItsSizeLimit) {
    const std::string longValue(2100, 'h');
    HttpServer server([&](const HttpRequest& r) {
        if (r.path == "/long") return answer(200, "body", "X-Long: " + longValue + "\r\n");
        return answer(200, "body", "X-Short: 1\r\n");
    });
    std::string headers;
    EXPECT_EQ(bodyAndHeaders(visit(server.base() + "/short", {}, {}, {}, {}, {}), headers), "body");
    EXPECT_EQ(headers,
              "HTTP/1.1 200 Whatever\r\nContent-Length: 4\r\nConnection: close\r\nX-Short: 1\r\n\r\n");
    EXPECT_EQ(bodyAndHeaders(visit(server.base() + "/long", {}, {}, {}, {}, {}), headers), "body");
    EXPECT_EQ(headers, std::string(2048, ' ')) << "a block that does not fit leaves the buffer as it was";
}

// One server answers UTF-8 bytes on /utf8 and Big5 bytes on every other path.
TEST(PageFetchResponse, BodyConversions) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/utf8") return answer(200, "\xE4\xBD\xA0!");
        return answer(200, "\xB9\x71\xBC\x76");
    });
    EXPECT_EQ(visitBody(server.base() + "/utf8", {}, {}, {}, {}, {}, 1), "\xC4\xE3!");
    EXPECT_EQ(visitBody(server.base() + "/big5", {}, {}, {}, {}, {}, 2), "\xB5\xE7\xD3\xB0");
    EXPECT_EQ(visitBody(server.base() + "/big5", {}, {}, {}, {}, {}, 0), "\xB9\x71\xBC\x76");
}

// Value of the first Cookie line: 10 skips "\r\nCookie: ", and the end search starts at at + 2 so
// it passes the leading CRLF. Empty when there is no such line.
std::string cookieHeader(const HttpRequest& request) {
    size_t at = request.raw.find("\r\nCookie: ");
    if (at == std::string::npos) return "";
    return request.raw.substr(at + 10, request.raw.find("\r\n", at + 2) - at - 10);
}

TEST(PageFetchCookies, ResponseCookieGoesBackToTheSameHostOnly) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/login") return answer(200, "in", "Set-Cookie: sid1=abc; path=/\r\n");
        return answer(200, "page");
    });
    fetchNow(server.base() + "/login");
    fetchNow(server.base() + "/next");
    fetchNow("localhost:" + std::to_string(server.port()) + "/other-host");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(cookieHeader(requests[1]), "sid1=abc") << "sent once, to the host that set it";
    EXPECT_EQ(cookieHeader(requests[2]), "") << "never to another host";
}

TEST(PageFetchCookies, CookieWithoutPathIsFiledForTheWholeHost) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/dir/set.html") return answer(200, "", "Set-Cookie: sid2=xyz\r\n");
        return answer(200, "page");
    });
    // The cookie is set under /dir/ but must also go to a path outside it; find is used because
    // cookies from earlier tests on this host may ride along.
    fetchNow(server.base() + "/dir/set.html");
    fetchNow(server.base() + "/elsewhere.html");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(cookieHeader(requests[1]).find("sid2=xyz"), std::string::npos) << requests[1].raw;
}

// Max-Age=0 removes the stored cookie, so the third request does not carry it.
TEST(PageFetchCookies, ExpiredCookieIsRemoved) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/set") return answer(200, "", "Set-Cookie: sid3=1; path=/\r\n");
        if (r.path == "/clear") return answer(200, "", "Set-Cookie: sid3=; Max-Age=0; path=/\r\n");
        return answer(200, "");
    });
    fetchNow(server.base() + "/set");
    fetchNow(server.base() + "/clear");
    fetchNow(server.base() + "/after");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(cookieHeader(requests[2]).find("sid3"), std::string::npos) << requests[2].raw;
}

// The caller's cookie string belongs to the first host; the redirect to another port under
// "localhost" must not carry it.
TEST(PageFetchCookies, CallerCookiesAreNotCarriedToAnotherHostByARedirect) {
    HttpServer target(okPage);
    HttpServer origin([&](const HttpRequest&) {
        return answer(302, "", "Location: http://localhost:" + std::to_string(target.port()) + "/t\r\n");
    });
    EXPECT_EQ(visitBody(origin.base() + "/r", 0, {}, {}, {}, "secret=1"s), "page");
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].raw.find("secret"), std::string::npos) << target.requests()[0].raw;
}

TEST(PageFetchCookies, CallerAndStoredCookiesShareOneLineWhereTheHeaderTextPutsIt) {
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/set") return answer(200, "", "Set-Cookie: sid5=stored; path=/\r\n");
        return answer(200, "page", "Set-Cookie: sid6=later; path=/\r\n");
    });
    fetchNow(server.url("/set"));
    EXPECT_EQ(visitBody(server.url("/both"), 0, {}, {}, {}, "a=1"s), "page");
    const auto requests = server.requests("/both");
    ASSERT_EQ(requests.size(), 1u);
    const std::string& raw = requests[0].raw;
    // Counts Cookie lines; the caller's and the stored cookies must share one.
    size_t lines = 0;
    for (size_t at = raw.find("\r\nCookie:"); at != std::string::npos; at = raw.find("\r\nCookie:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << raw;
    // Cookies of earlier tests on this host may ride along; the caller's come first.
    const std::string line = cookieHeader(requests[0]);
    EXPECT_TRUE(line.starts_with("a=1; ")) << line;
    EXPECT_NE(line.find("sid5=stored"), std::string::npos) << line;
    EXPECT_TRUE(raw.ends_with("Accept-Language: zh-cn\r\nCookie: " + line + "\r\n\r\n")) << raw;

    // The store still learns what such an answer sets.
    fetchNow(server.url("/after"));
    // The sid6 cookie set by the /both answer must be sent on the next request.
    EXPECT_NE(cookieHeader(server.requests("/after").at(0)).find("sid6=later"), std::string::npos);
}

TEST(PageFetchCookies, SecureCookieIsKeptSecure) {
    // curl counts loopback as a secure origin, so what goes on the wire to 127.0.0.1 cannot show
    // the rule; the store must carry the flag that keeps the cookie off plain HTTP elsewhere.
    HttpServer server(
        [](const HttpRequest&) { return answer(200, "", "Set-Cookie: sid4=s; Secure; path=/\r\n"); });
    fetchNow(server.base() + "/s");
    bool found = false;
    // Lines are tab-separated cookie-file records: domain, subdomain flag, path, secure flag, then
    // the rest.
    for (const std::string& line : web::transfer::cookieStoreLines()) {
        if (line.find("\tsid4\t") != std::string::npos) {
            found = true;
            EXPECT_NE(line.find("\tTRUE\t"), std::string::npos) << line;
            EXPECT_TRUE(line.starts_with("127.0.0.1\tFALSE\t/\tTRUE\t")) << line;
        }
    }
    EXPECT_TRUE(found);
}

TEST(PageFetchFailure, ClosedPortGivesEmptyTextQuickly) {
    auto start = std::chrono::steady_clock::now();
    std::string headers;
    EXPECT_EQ(bodyAndHeaders(
                  visit("127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/x", {}, {}, {}, {}, {}),
                  headers),
              "");
    EXPECT_EQ(headers, std::string(2048, ' '));
    // A refused connection fails at once instead of waiting for a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PageFetchFailure, StallingServerIsGivenUpWhileTheLoopSleeps) {
    // Short limits so the silent server is given up within seconds; the line after the fetch puts
    // the defaults back.
    pollLoop().settings.limits.connectSeconds = 2;
    pollLoop().settings.limits.stallSeconds = 2;
    HttpServer server([](const HttpRequest&) { return HttpAnswer{"", true}; });
    // The loop counts its wake-ups, so the test can tell sleeping until an event from polling in
    // slices.
    const int wakeUpsBefore = pollLoop().wakeUps();
    EXPECT_EQ(fetchNow(server.base() + "/stall"), "");
    pollLoop().settings.limits = {};
    // Slices of 20 ms would wake it a hundred times in these two seconds; it wakes only for the
    // connection, the request, and the transfer's own checks of the stall.
    EXPECT_LT(pollLoop().wakeUps() - wakeUpsBefore, 20);
}

TEST(PageFetchFailure, WaitingOnASilentServerSleepsBetweenItsEvents) {
    // With the stall limit far off, a fetch that hears nothing wakes the loop for its connection
    // and its request and then not again: a check once a second would wake it three more times.
    HttpServer server([](const HttpRequest&) { return HttpAnswer{"", true}; });
    testsupport::PollLoop& loop = pollLoop();  // installed before the fetch starts
    web::PendingPage pending = web::FetchPageText(server.base() + "/stall");
    // Half a second lets the connection be made and the request sent before counting starts.
    loop.runFor(std::chrono::milliseconds(500));
    const int wakeUpsBefore = loop.wakeUps();
    loop.runFor(std::chrono::milliseconds(3200));
    // Still waiting after 3.7 seconds, since the default stall limit is far off.
    EXPECT_FALSE(pending.await_ready());
    EXPECT_LE(loop.wakeUps() - wakeUpsBefore, 1);
    // Aborting resumes the fetch with empty text; allowFetchesAgain must follow, or every later
    // test's fetch would be refused.
    web::abortAllFetches();
    EXPECT_EQ(loop.wait(std::move(pending)), "");
    web::allowFetchesAgain();
}

TEST(PageFetchFailure, BytesKeepAStallingServerAliveUntilTheyStop) {
    // A byte every 50 ms for a second, then silence: given up one stall limit after the last byte,
    // not one after the start.
    pollLoop().settings.limits.connectSeconds = 2;
    pollLoop().settings.limits.stallSeconds = 2;
    HttpServer server([](const HttpRequest&) {
        // fillerAnswer(1000, 50) sends filler bytes every 50 ms; stopping after 20 leaves about
        // one second of bytes before the silence.
        HttpAnswer trickle = testsupport::fillerAnswer(1000, 50);
        trickle.fillerBytes = 20;  // of the thousand announced
        trickle.stall = true;
        return trickle;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchNow(server.base() + "/trickle"), "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pollLoop().settings.limits = {};
    // About one second of bytes plus the two-second stall limit gives near three seconds; giving
    // up two seconds after the start would fall under 2.5.
    EXPECT_GT(seconds, 2.5);
    EXPECT_LT(seconds, 6.0);
}

// Lowers the limits of the test's fetch loop for one test and puts the defaults back after it.
class ScopedLimits {
public:
    // Its destructor also calls allowFetchesAgain, so a test that aborts fetches leaves a working
    // loop even when an ASSERT returns early.
    explicit ScopedLimits(web::FetchLimits limits) { pollLoop().settings.limits = limits; }
    ~ScopedLimits() {
        pollLoop().settings.limits = {};
        web::allowFetchesAgain();
    }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(PageFetchLimits, TricklingServerIsGivenUpAtTheOverallLimit) {
    // A byte every 50 ms never trips the stall limit; only the overall one ends it.
    ScopedLimits limits({.connectSeconds = 5, .stallSeconds = 30, .totalSeconds = 2});
    HttpServer server([](const HttpRequest&) { return testsupport::fillerAnswer(100000, 50); });
    const auto start = std::chrono::steady_clock::now();
    std::string headers;
    EXPECT_EQ(bodyAndHeaders(visit(server.url("/slow"), {}, {}, {}, {}, {}), headers), "");
    EXPECT_LT(secondsSince(start), 8.0);
    // A fetch ended by the overall limit fails like any other: empty body and 2048 spaces.
    EXPECT_EQ(headers, std::string(2048, ' '));
}

TEST(PageFetchLimits, OverallLimitCoversEveryRedirect) {
    ScopedLimits limits({.connectSeconds = 5, .stallSeconds = 30, .totalSeconds = 2});
    HttpServer server([](const HttpRequest& r) {
        // Each hop answers just under a second late, so no single hop is slow.
        testsupport::HttpAnswer hop = answer(302, "", "Location: /next" + r.path + "\r\n");
        hop.delayMs = 700;
        return hop;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchNow(server.url("/a")), "");
    EXPECT_LT(secondsSince(start), 5.0);
    // The limit stops the chain after a few hops, not at the redirect cap.
    EXPECT_LE(server.requests().size(), 4u);
}

TEST(PageFetchLimits, BodyOverTheCapGivesEmptyText) {
    constexpr size_t kCap = 64 * 1024;
    ScopedLimits limits({.maxBodyBytes = kCap});
    struct Case {
        const char* name;
        size_t length;
        bool announced;  // with Content-Length; else chunked, so only counting can catch it
        bool kept;
    };
    const Case cases[] = {
        {"exactly the cap", kCap, true, true},
        {"one byte over", kCap + 1, true, false},
        {"far over, chunked", 10 * kCap, false, false},
    };
    // With Content-Length the size is known at once; the chunked case can only be caught by
    // counting bytes as they arrive.
    for (const Case& c : cases) {
        HttpServer server([&](const HttpRequest&) {
            if (c.announced) return testsupport::fillerAnswer(c.length);
            std::string chunked =
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            // Chunks of 4096 bytes, "1000" in hex, until the length is reached: 160 chunks for ten
            // times the cap.
            for (size_t sent = 0; sent < c.length; sent += 4096)
                chunked += "1000\r\n" + std::string(4096, 'x') + "\r\n";
            return testsupport::HttpAnswer{chunked + "0\r\n\r\n"};
        });
        const std::string text = fetchNow(server.url("/big"));
        EXPECT_EQ(text.size(), c.kept ? c.length : 0u) << c.name;
    }
}

TEST(PageFetchFailure, UnfetchableAddressesGiveEmptyText) {
    // Each of these fails before any request: empty, blank, a scheme without host, a query
    // straight after the host, a space in the host name, and a port past 65535.
    for (const char* url :
         {"", "   ", "http://", "http://host?x=1", "http://bad host/x", "http://h:99999/"}) {
        std::string headers;
        EXPECT_EQ(bodyAndHeaders(visit(url, {}, {}, {}, {}, {}), headers), "") << url;
        EXPECT_EQ(headers, std::string(2048, ' ')) << url;
    }
}

TEST(PageFetchRoute, HttpsGoesOverTlsToTheNamedPort) {
    HttpServer server(okPage);
    // The server speaks plain HTTP, so the handshake fails and the text is empty, but the first
    // recorded byte shows TLS went to the given port.
    EXPECT_EQ(fetchNow("https://" + server.base() + "/secret"), "");
    ASSERT_EQ(server.requests().size(), 1u);
    ASSERT_FALSE(server.requests()[0].raw.empty());
    EXPECT_EQ(server.requests()[0].raw[0], '\x16') << "a TLS handshake, not a plain request";
}

TEST(PageFetchRoute, ProxyCarriesHttpOnly) {
    HttpServer proxy(okPage);
    HttpServer direct(okPage);
    // Through the proxy the request line carries the whole address, and the proxy's answer comes
    // back as the page.
    EXPECT_EQ(visitBody("http://films.example/list.html", 0, proxy.base()), "page");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests()[0].raw.starts_with("GET http://films.example/list.html HTTP/1.1\r\n"))
        << proxy.requests()[0].raw;
    // The https request goes straight to its server, leaving the proxy's count at one.
    visit("https://" + direct.base() + "/x", 0, proxy.base());
    EXPECT_EQ(proxy.requests().size(), 1u) << "https does not go through the http proxy";
    EXPECT_EQ(direct.requests().size(), 1u);
    EXPECT_EQ(visitBody(direct.base() + "/y", 0, "   "s), "page") << "a blank proxy means none";
}

// A coroutine that records what it sees, as the program's handlers are written.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

// Records "asked" before waiting and "got" with the text after; keep, when given, receives the
// fetch's abort handle. Assigning over a handle that holds a running fetch aborts that fetch.
Detached fetchInto(std::string url, std::vector<std::string>& seen, web::AbortHandle* keep) {
    web::PendingPage pending = web::FetchPageText(url);
    if (keep) *keep = pending.handle();
    // The part from the last "/" on, such as "/slow".
    seen.push_back("asked " + url.substr(url.rfind('/')));
    std::string page = co_await std::move(pending);
    seen.push_back("got " + url.substr(url.rfind('/')) + ": " + page);
}

// Quits, as a handler does, once the page has come.
Detached quitWhenAnswered(std::string url) {
    co_await web::FetchPageText(url);
    // Calls abortAllFetches from inside the loop, as a handler resuming there would.
    web::abortAllFetches();
}

TEST(PageFetchLimits, AbortEndsRunningFetchesAndRefusesLaterOnes) {
    // Default limits, taken for the destructor's allowFetchesAgain after the abort below.
    ScopedLimits limits({});
    HttpServer server([](const HttpRequest& r) {
        if (r.path == "/ok") return answer(200, "page");
        if (r.path == "/quit") {
            HttpAnswer late = answer(200, "quit");
            late.delayMs = 300;
            return late;
        }
        return testsupport::HttpAnswer{"", true};
    });
    // Quitting is asked from the loop, by a handler, while another fetch waits on a silent server.
    const auto start = std::chrono::steady_clock::now();
    quitWhenAnswered(server.url("/quit"));
    // The /quit answer comes after 300 ms and its handler aborts, ending this wait on the silent
    // path well inside two seconds.
    EXPECT_EQ(fetchNow(server.url("/stall")), "");
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_TRUE(web::fetchesAborted());

    // While aborted a new fetch returns empty text at once and never reaches the server;
    // allowFetchesAgain lifts this.
    EXPECT_EQ(fetchNow(server.url("/ok")), "") << "nothing new starts once quitting";
    EXPECT_EQ(server.requests("/ok").size(), 0u);
    web::allowFetchesAgain();
    EXPECT_EQ(fetchNow(server.url("/ok")), "page");
}

TEST(PageFetchConcurrency, FetchesWaitSideBySideAndEachResumesOnceFromTheLoop) {
    HttpServer server([](const HttpRequest& r) {
        HttpAnswer a = answer(200, r.path);
        if (r.path == "/slow") a.delayMs = 600;
        return a;
    });
    std::vector<std::string> seen;
    fetchInto(server.url("/slow"), seen, nullptr);
    fetchInto(server.url("/fast"), seen, nullptr);
    // Starting a fetch never resumes its caller inside the call, so both "asked" entries come
    // before any answer.
    EXPECT_EQ(seen, (std::vector<std::string>{"asked /slow", "asked /fast"}))
        << "nothing answers inside the call";
    pollLoop().runUntil([&] { return seen.size() == 4; });
    // The extra 100 ms would show a second resume of either fetch; answers arrive in the order the
    // server sends them, fast first.
    pollLoop().runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(seen, (std::vector<std::string>{"asked /slow", "asked /fast", "got /fast: /fast",
                                              "got /slow: /slow"}));
}

TEST(PageFetchConcurrency, AnAbortedFetchResumesOnceWithEmptyTextFromTheLoop) {
    HttpServer server([](const HttpRequest& r) {
        HttpAnswer a = answer(200, "page");
        a.delayMs = r.path == "/first" ? 800 : 0;
        return a;
    });
    std::vector<std::string> seen;
    web::AbortHandle handle;
    fetchInto(server.url("/first"), seen, &handle);
    pollLoop().runFor(std::chrono::milliseconds(200));
    // Replacing the handle aborts the fetch it held, as a newer request supersedes an older one.
    fetchInto(server.url("/second"), seen, &handle);
    EXPECT_EQ(seen, (std::vector<std::string>{"asked /first", "asked /second"}))
        << "not resumed inside the abort";
    pollLoop().runUntil([&] { return seen.size() == 4; });
    // Runs past /first's delay so a late second resume of the aborted fetch would show.
    pollLoop().runFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(seen, (std::vector<std::string>{"asked /first", "asked /second",
                                              "got /first: ", "got /second: page"}));

    // A fetch aborted before its first event never reaches the site.
    fetchInto(server.url("/never"), seen, &handle);
    // Aborted before the loop ran it, so the fetch resumes with empty text and no request is sent.
    handle.abort();
    pollLoop().runUntil([&] { return seen.size() == 6; });
    EXPECT_EQ(seen.back(), "got /never: ");
    pollLoop().runFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(server.requests("/never").empty());
}

TEST(PageFetchConcurrency, AFetchNobodyAwaitsIsAbortedWithItsPending) {
    HttpServer server([](const HttpRequest&) {
        HttpAnswer a = answer(200, "page");
        a.delayMs = 300;
        return a;
    });
    { web::PendingPage dropped = web::FetchPageText(server.url("/dropped")); }
    // The 300 ms wait for /kept gives /dropped time to reach the server had it not been aborted.
    EXPECT_EQ(fetchNow(server.url("/kept")), "page");
    EXPECT_TRUE(server.requests("/dropped").empty());
}

}  // namespace
