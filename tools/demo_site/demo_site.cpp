/*
 * Serves three loopback HTTP sites, numbered 0 to 2 for the maker, catalogue and player folders,
 * from files under a site directory, each with its own cpp-httplib server and listener thread.
 * Every request goes through Impl::handle, which records it, applies overrides set by the test,
 * builds a dynamic page or reads a file, and hands the body to respond, which may delay or trickle
 * it. All test state lives in Impl behind one mutex; the condition variable and stopRequested let
 * stop() cut delayed replies short. Ports and base URLs are 0-based only after start().
 */
#include "demo_site/demo_site.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "demo_site/site_text.h"

#ifndef TAVOLI_DEMO_SITE_DIR
// Used only when neither the constructor argument nor the environment variable names a directory;
// being relative, it resolves against the working directory.
#define TAVOLI_DEMO_SITE_DIR "site"
#endif

namespace demo {
namespace {

// Every reply, including overrides and the 404 page, is labelled with this type, so bodies are
// expected to be GBK bytes.
constexpr const char* kHtmlType = "text/html; charset=gbk";
constexpr const char* kLoopback = "127.0.0.1";

// GBK bytes of the few texts the server writes itself.
constexpr const char* kNowPlaying = "\xd5\xfd\xd4\xda\xb2\xa5\xb7\xc5\xa3\xba";  // 正在播放：
constexpr const char* kStartPageMarker =  // 遇302错误时点这切换
    "\xd3\xf6\x33\x30\x32\xb4\xed\xce\xf3\xca\xb1\xb5\xe3\xd5\xe2\xc7\xd0\xbb\xbb";
constexpr const char* kSwitchMode = "\xc7\xd0\xbb\xbb\xb2\xa5\xb7\xc5\xc4\xa3\xca\xbd";  // 切换播放模式
constexpr const char* kNotFound = "\xd2\xb3\xc3\xe6\xb2\xbb\xb4\xe6\xd4\xda";            // 页面不存在

// Indexed by site number; start()'s port order and Impl's per-site arrays use the same order.
constexpr std::array<const char*, 3> kSiteFolders = {"maker", "catalogue", "player"};

// A reply set by setPage. It replaces the file but still goes through respond, so delays apply to
// it.
struct PageOverride {
    std::string body;
    int status = 200;
};

// Reports existence through found instead of an empty result, because an empty file is still a
// page.
std::string readFile(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    *found = static_cast<bool>(in);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

struct DemoSite::Impl {
    std::string siteDir;
    // The listener threads hold raw pointers to these servers, so a server is released only after
    // its thread is joined in stop().
    std::array<std::unique_ptr<httplib::Server>, 3> servers;
    std::array<std::thread, 3> threads;
    std::array<int, 3> ports{0, 0, 0};

    mutable std::mutex mutex;
    std::condition_variable stopping;
    // Predicate for the stopping condition; stop() sets it and start() clears it, so delayed
    // replies can wait again after a restart.
    bool stopRequested = false;
    std::string updateVersion = "2.9";
    bool playerMarker = true;
    // Keyed by the full target with its query or by the decoded path; handle() and respond() try
    // the target first.
    std::array<std::map<std::string, PageOverride>, 3> overrides;
    std::array<std::map<std::string, int>, 3> delays;
    std::array<std::vector<Request>, 3> requests;
    std::vector<std::string> submissions;
    int layerClicks = 0;

    void handle(int site, const httplib::Request& req, httplib::Response& res);
    std::string staticPage(int site, const std::string& path, bool* found) const;
    std::string playerPage(const std::optional<std::string>& playing) const;
    std::string searchPage(const std::string& query, bool* found) const;
    void respond(int site, const std::string& target, const std::string& path, std::string body, int status,
                 httplib::Response& res);
};

// Paths rejected by isSafeSitePath act as not found before any file is touched. The path is
// appended to the folder as is, so it carries its own leading '/'. A trailing '/' maps to
// index.html, and a last segment without a dot gets a second try with ".html".
std::string DemoSite::Impl::staticPage(int site, const std::string& path, bool* found) const {
    *found = false;
    if (!isSafeSitePath(path)) return {};
    std::string relative = path;
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    const std::string base = siteDir + "/" + kSiteFolders[site];
    std::string body = readFile(base + relative, found);
    if (!*found && relative.find('.', relative.rfind('/')) == std::string::npos)
        body = readFile(base + relative + ".html", found);  // "/book" is served from book.html
    return body;
}

// Fills two placeholders of the static player page: {{playing}} becomes an escaped paragraph with
// the submitted address, or nothing when none was sent, and {{switch}} gets one of two fixed texts
// chosen by playerMarker. A missing file gives an empty page, which handle() treats as not found.
std::string DemoSite::Impl::playerPage(const std::optional<std::string>& playing) const {
    bool found = false;
    std::string page = staticPage(2, "/vod/index.php", &found);
    bool marker = false;
    {
        std::lock_guard lock(mutex);
        marker = playerMarker;
    }
    std::string shown;
    if (playing) shown = std::string("<p id=\"playing\">") + kNowPlaying + escapeHtml(*playing) + "</p>";
    replaceAll(page, "{{playing}}", shown);
    replaceAll(page, "{{switch}}", marker ? kStartPageMarker : kSwitchMode);
    return page;
}

// A later duplicate key overrides an earlier one. A non-numeric page parses as 0, and an empty
// keyword, a page below 1 or a missing result file all fall back to none.html.
std::string DemoSite::Impl::searchPage(const std::string& query, bool* found) const {
    const auto params = parseQuery(query);
    std::string keyword;
    int page = 1;
    for (const auto& [key, value] : params) {
        if (key == "searchword")
            keyword = value;
        else if (key == "page")
            page = std::atoi(value.c_str());
    }
    std::string body;
    if (!keyword.empty() && page >= 1)
        body = staticPage(1, "/search/" + hexUpper(keyword) + "_" + std::to_string(page) + ".html", found);
    if (!*found) body = staticPage(1, "/search/none.html", found);
    return body;
}

// The delay lookup uses the same precedence as overrides, target before decoded path. Without a
// delay the body is sent at once.
void DemoSite::Impl::respond(int site, const std::string& target, const std::string& path, std::string body,
                             int status, httplib::Response& res) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    int delay = 0;
    {
        std::lock_guard lock(mutex);
        const auto& table = delays[site];
        auto it = table.find(target);
        if (it == table.end()) it = table.find(path);
        if (it != table.end()) delay = it->second;
    }
    if (delay <= 0) {
        res.set_content(body, kHtmlType);
        return;
    }
    if (body.empty()) {  // nothing to trickle: just answer late
        std::unique_lock lock(mutex);
        // wait_for releases the mutex while waiting, so other requests and setters are not blocked
        // by a late reply.
        stopping.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopRequested; });
        res.set_content(body, kHtmlType);
        return;
    }
    // Trickle the body in about twenty pieces spread over the delay; a stop cuts it short.
    constexpr size_t kPieces = 20;
    auto shared = std::make_shared<std::string>(std::move(body));
    // Ceiling division, so twenty steps cover the body: 1000 bytes with a 500 ms delay give a step
    // of 50 and a pause of 25 ms before each piece.
    const size_t step = (shared->size() + kPieces - 1) / kPieces;
    const auto pause = std::chrono::milliseconds(delay) / kPieces;
    // The library calls the provider until the full length is written; each call waits one pause,
    // then writes at most step bytes. Returning false when stop is requested ends the response
    // early. The body is held by shared_ptr because the lambda outlives this call.
    res.set_content_provider(
        shared->size(), kHtmlType,
        [this, shared, step, pause](size_t offset, size_t length, httplib::DataSink& sink) {
            {
                std::unique_lock lock(mutex);
                if (stopping.wait_for(lock, pause, [this] { return stopRequested; })) return false;
            }
            return sink.write(shared->data() + offset, std::min(step, length));
        });
}

// Splits the target at '?', decodes only the path part, and records the request before anything
// else, so overridden and missing pages still appear in requests().
void DemoSite::Impl::handle(int site, const httplib::Request& req, httplib::Response& res) {
    const std::string target = req.target;
    const auto queryStart = target.find('?');
    const std::string rawPath = target.substr(0, queryStart);
    const std::string query = queryStart == std::string::npos ? std::string() : target.substr(queryStart + 1);
    const std::string path = percentDecode(rawPath, false);

    Request record{req.method, target, {}, req.body};
    for (const auto& [name, value] : req.headers) record.headers.emplace_back(name, value);

    std::optional<std::string> playing;
    {
        std::lock_guard lock(mutex);
        requests[site].push_back(std::move(record));
        if (site == 2 && path == "/vod/layer1") ++layerClicks;
        if (site == 2 && path == "/vod/index.php") {
            // The player form is read from the body for POST and from the query otherwise; only
            // the first inputurl is taken, and it both joins submissions and is echoed on the
            // page.
            const std::string form = req.method == "POST" ? req.body : query;
            for (const auto& [key, value] : parseQuery(form)) {
                if (key == "inputurl") {
                    submissions.push_back(value);
                    playing = value;
                    break;
                }
            }
        }
    }

    // Copied out under the lock so the reply is built without holding it; a match replaces every
    // built-in page below, dynamic ones included.
    std::optional<PageOverride> replaced;
    {
        std::lock_guard lock(mutex);
        const auto& table = overrides[site];
        auto it = table.find(target);
        if (it == table.end()) it = table.find(path);
        if (it != table.end()) replaced = it->second;
    }
    if (replaced) {
        respond(site, target, path, std::move(replaced->body), replaced->status, res);
        return;
    }

    bool found = false;
    std::string body;
    // The maker's bb1.html gets the current update version substituted; the player page and search
    // are generated, layer1 answers a fixed "ok", and anything else is read from a file.
    if (site == 0 && path == "/bb1.html") {
        body = staticPage(site, path, &found);
        std::string version;
        {
            std::lock_guard lock(mutex);
            version = updateVersion;
        }
        replaceAll(body, "{{version}}", version);
    } else if (site == 2 && path == "/vod/index.php") {
        body = playerPage(playing);
        found = !body.empty();
    } else if (site == 2 && path == "/vod/layer1") {
        body = "ok";
        found = true;
    } else if (site == 1 && path == "/search.asp") {
        body = searchPage(query, &found);
    } else {
        body = staticPage(site, path, &found);
    }
    // The 404 page also goes through respond, so a delay set for a missing path still applies.
    if (!found) {
        respond(
            site, target, path,
            std::string("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                        "</head><body><p>404 ") +
                kNotFound + "</p></body></html>",
            404, res);
        return;
    }
    respond(site, target, path, std::move(body), 200, res);
}

// Directory precedence: the argument, then a non-empty environment variable, then the compiled
// default. Trailing slashes are trimmed, but a lone "/" is kept.
DemoSite::DemoSite(std::string siteDir) : m_impl(std::make_unique<Impl>()) {
    if (siteDir.empty()) {
        const char* fromEnvironment = std::getenv("TAVOLI_FIXTURES");
        siteDir = (fromEnvironment && *fromEnvironment) ? fromEnvironment : TAVOLI_DEMO_SITE_DIR;
    }
    while (siteDir.size() > 1 && siteDir.back() == '/') siteDir.pop_back();
    m_impl->siteDir = siteDir;
}

DemoSite::~DemoSite() {
    stop();
}

// Stops first, so a second call restarts all three sites. stopRequested is cleared before any
// server exists. A port of 0 lets the library choose one; if any site fails to bind, the sites
// already started are stopped, all ports return to 0, and false is returned.
bool DemoSite::start(int makerPort, int cataloguePort, int playerPort) {
    stop();
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopRequested = false;
    }
    const std::array<int, 3> wanted{makerPort, cataloguePort, playerPort};
    for (int site = 0; site < 3; ++site) {
        auto server = std::make_unique<httplib::Server>();
        // Browsers keep several connections open; enough workers so a slow page never starves the rest.
        server->new_task_queue = [] { return new httplib::ThreadPool(16); };
        server->set_keep_alive_timeout(2);
        server->set_read_timeout(5);
        // SO_REUSEADDR only: with the library's default SO_REUSEPORT a second site would silently
        // share a fixed port with the first instead of failing to start.
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        // The raw Impl pointer stays valid because the destructor's stop() joins every listener
        // thread before m_impl is destroyed.
        auto handler = [impl = m_impl.get(), site](const httplib::Request& req, httplib::Response& res) {
            impl->handle(site, req, res);
        };
        server->Get(".*", handler);
        server->Post(".*", handler);
        int port = 0;
        if (wanted[site] == 0) {
            port = server->bind_to_any_port(kLoopback);
        } else {
            // The bool result becomes the wanted port or -1, so both branches share the check
            // below.
            port = server->bind_to_port(kLoopback, wanted[site]) ? wanted[site] : -1;
        }
        if (port <= 0) {
            stop();
            return false;
        }
        m_impl->ports[site] = port;
        httplib::Server* raw = server.get();
        m_impl->servers[site] = std::move(server);
        // Binding has already happened, so the thread only runs the accept loop; the server is
        // moved into Impl first, and the raw pointer lives until stop() joins the thread.
        m_impl->threads[site] = std::thread([raw] { raw->listen_after_bind(); });
    }
    return true;
}

// Wakes every delayed reply before stopping the servers, so a trickling response ends instead of
// holding a worker through shutdown. Sites never started are skipped by the null and joinable
// checks, and every port ends at 0.
void DemoSite::stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopRequested = true;
    }
    m_impl->stopping.notify_all();
    for (int site = 0; site < 3; ++site) {
        if (m_impl->servers[site]) m_impl->servers[site]->stop();
        if (m_impl->threads[site].joinable()) m_impl->threads[site].join();
        m_impl->servers[site].reset();
        m_impl->ports[site] = 0;
    }
}

// 0 before start() and after stop().
int DemoSite::port(Site site) const {
    return m_impl->ports[static_cast<int>(site)];
}

static std::string baseOf(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string DemoSite::makerBase() const {
    return baseOf(port(Site::Maker));
}
std::string DemoSite::catalogueBase() const {
    return baseOf(port(Site::Catalogue));
}
std::string DemoSite::playerPageUrl() const {
    return baseOf(port(Site::Player)) + "/vod/index.php";
}
std::string DemoSite::cloudPageUrl() const {
    return baseOf(port(Site::Player)) + "/cloud.html";
}
std::string DemoSite::downloadPageUrl() const {
    return makerBase() + "/download.html";
}

void DemoSite::setUpdateVersion(std::string version) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->updateVersion = std::move(version);
}

void DemoSite::setPlayerMarker(bool present) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->playerMarker = present;
}

// Replaces any earlier override under the same key.
void DemoSite::setPage(Site site, std::string path, std::string body, int status) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->overrides[static_cast<int>(site)][std::move(path)] = PageOverride{std::move(body), status};
}

// A delay of 0 or less sends at once, so setting one also clears an earlier delay.
void DemoSite::setDelay(Site site, std::string path, int milliseconds) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->delays[static_cast<int>(site)][std::move(path)] = milliseconds;
}

std::vector<Request> DemoSite::requests(Site site) const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests[static_cast<int>(site)];
}

std::vector<std::string> DemoSite::submissions() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->submissions;
}

int DemoSite::layerClicks() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->layerClicks;
}

// Empties only the records of what was observed; overrides, delays, the version and the marker
// stay as set.
void DemoSite::clearRecords() {
    std::lock_guard lock(m_impl->mutex);
    for (auto& list : m_impl->requests) list.clear();
    m_impl->submissions.clear();
    m_impl->layerClicks = 0;
}

}  // namespace demo
