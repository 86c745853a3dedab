#include "web/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "web/fetch_loop.h"

namespace web::transfer {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Only the part of a header block that could ever fit the caller's buffer is worth keeping.
constexpr size_t kHeaderBlockKeep = 4096;

using Clock = std::chrono::steady_clock;

// A reply being filled, with the limit its body must stay under and when a byte last came.
struct Receiving {
    Reply* reply;
    size_t maxBodyBytes;
    const bool* aborted;  // the engine's: a body stops arriving once fetches are aborted
    bool overCap = false;
    Clock::time_point lastByte = Clock::now();
};

// One cookie store for the whole process, as a browser has: libcurl's share, made once with
// libcurl's global set-up.
struct CookieShare {
    CURLSH* handle = nullptr;
    std::mutex lock;
};

void lockShare(CURL*, curl_lock_data, curl_lock_access, void* user) {
    static_cast<CookieShare*>(user)->lock.lock();
}

void unlockShare(CURL*, curl_lock_data, void* user) {
    static_cast<CookieShare*>(user)->lock.unlock();
}

CookieShare& cookieShare() {
    static CookieShare* share = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* s = new CookieShare;  // lives as long as the process, like the store it holds
        s->handle = curl_share_init();
        curl_share_setopt(s->handle, CURLSHOPT_LOCKFUNC, lockShare);
        curl_share_setopt(s->handle, CURLSHOPT_UNLOCKFUNC, unlockShare);
        curl_share_setopt(s->handle, CURLSHOPT_USERDATA, s);
        curl_share_setopt(s->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return s;
    }();
    return *share;
}

struct EasyCloser {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyCloser>;

struct ListFreer {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListFreer>;

// An easy handle wired to the shared cookie store, with the engine that sends and files
// cookies switched on unless asked otherwise.
Easy cookieAwareHandle(bool engine = true) {
    Easy easy(curl_easy_init());
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_SHARE, cookieShare().handle);
        if (engine) curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "");
    }
    return easy;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* receiving = static_cast<Receiving*>(user);
    const size_t length = size * count;
    // Past the cap the page is not one anybody reads: stop before holding more.
    if (length > receiving->maxBodyBytes - std::min(receiving->maxBodyBytes, receiving->reply->body.size())) {
        receiving->overCap = true;
        return 0;
    }
    receiving->reply->body.append(data, length);
    receiving->lastByte = Clock::now();
    return *receiving->aborted ? 0 : length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* receiving = static_cast<Receiving*>(user);
    receiving->lastByte = Clock::now();
    auto* reply = receiving->reply;
    std::string_view line(data, size * count);
    // Interim answers (100 Continue) come first; only the last response's block is kept.
    if (line.starts_with("HTTP/")) {
        reply->headerBlock.clear();
        reply->gotHeaders = true;
    }
    if (reply->headerBlock.size() < kHeaderBlockKeep) reply->headerBlock.append(line);
    return size * count;
}

int onConnected(void* user, char*, char*, int, int) {
    static_cast<Receiving*>(user)->lastByte = Clock::now();
    return CURL_PREREQFUNC_OK;
}

long millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    if (deadline == steady_clock::time_point::max()) return 0;  // curl: no limit
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return std::max<long>(1, static_cast<long>(std::min<long long>(left, 1L << 30)));
}

// One stored cookie in curl's Netscape line form.
struct NetscapeCookie {
    std::string domain;
    bool subdomains = false;
    std::string path;
    bool secure = false;
    long long expires = 0;
    std::string name;
    std::string value;
};

bool parseNetscapeLine(std::string line, NetscapeCookie& cookie) {
    constexpr std::string_view kHttpOnly = "#HttpOnly_";
    if (line.starts_with(kHttpOnly)) line.erase(0, kHttpOnly.size());
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() < 7) return false;
    cookie.domain = fields[0];
    cookie.subdomains = fields[1] == "TRUE";
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    cookie.expires = std::atoll(fields[4].c_str());
    cookie.name = fields[5];
    cookie.value = fields[6];
    return true;
}

bool domainMatches(const NetscapeCookie& cookie, const std::string& host) {
    std::string domain = cookie.domain;
    if (domain.starts_with('.')) domain.erase(0, 1);
    if (curl_strequal(domain.c_str(), host.c_str())) return true;
    return cookie.subdomains && host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.' &&
           curl_strequal(host.c_str() + host.size() - domain.size(), domain.c_str());
}

bool pathMatches(const std::string& cookiePath, const std::string& path) {
    if (!path.starts_with(cookiePath)) return false;
    return path.size() == cookiePath.size() || cookiePath.ends_with('/') || path[cookiePath.size()] == '/';
}

HeaderList buildHeaders(const Exchange& exchange) {
    curl_slist* list = nullptr;
    for (const std::string& line : exchange.headerLines) list = curl_slist_append(list, line.c_str());
    // A name with nothing after the colon removes a header curl would add by itself: we send our
    // own Accept, and no Expect or content headers the request text did not ask for.
    for (const char* removal :
         {"Accept:", "Expect:", "Proxy-Connection:", "Content-Type:", "Content-Length:"}) {
        bool sentByCaller = false;
        std::string_view name(removal);
        for (const std::string& line : exchange.headerLines) {
            if (line.size() >= name.size() && curl_strnequal(line.c_str(), removal, name.size()))
                sentByCaller = true;
        }
        if (!sentByCaller) list = curl_slist_append(list, removal);
    }
    return HeaderList(list);
}

}  // namespace

namespace {

// One exchange on its way, owned by the engine until it ends.
struct Running {
    Exchange exchange;  // keeps the URL, body and proxy alive for curl
    std::string proxy;
    Easy easy;
    HeaderList headers;
    Reply reply;
    Receiving receiving{&reply, 0, nullptr};
    std::function<void(Reply)> done;
};

// The multi handle, its running exchanges and the loop they wait in: one per process, as the
// event loop it is driven by (the libcurl multi handle cannot be shared between loops). The
// loop's one timer serves two clocks: the one curl asks for, and the check for a server gone
// silent.
struct Engine {
    CURLM* multi = nullptr;
    std::map<TransferId, std::unique_ptr<Running>> running;
    TransferId nextId = 1;
    FetchLoop* loop = nullptr;
    std::optional<Clock::time_point> curlTimerAt;
    std::optional<Clock::time_point> stallCheckAt;
    bool aborted = false;  // abortAll() until allowAgain()
};

Engine& engine() {
    static Engine* e = new Engine;  // lives as long as the process, like the transfers it drives
    return *e;
}

int onSocket(CURL*, curl_socket_t socket, int what, void*, void*) {
    Engine& e = engine();
    if (!e.loop) return 0;
    int interests = FetchLoop::none;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) interests |= FetchLoop::readable;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) interests |= FetchLoop::writable;
    e.loop->watchSocket(socket, interests);
    return 0;
}

// Sets the loop's timer to the earlier of the two clocks.
void armTimer() {
    Engine& e = engine();
    if (!e.loop) return;
    std::optional<Clock::time_point> due = e.curlTimerAt;
    if (e.stallCheckAt && (!due || *e.stallCheckAt < *due)) due = e.stallCheckAt;
    if (!due) {
        e.loop->setTimer(-1);
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
    e.loop->setTimer(std::clamp<long long>(left, 0, 1LL << 30));
}

int onTimer(CURLM*, long milliseconds, void*) {
    Engine& e = engine();
    e.curlTimerAt.reset();
    if (milliseconds >= 0) e.curlTimerAt = Clock::now() + std::chrono::milliseconds(milliseconds);
    armTimer();
    return 0;
}

// A server that sends nothing for stallSeconds is given up. The check is ours rather than curl's
// low-speed limit, which wakes the loop every second for as long as a fetch waits: this one
// wakes once when the earliest exchange could have stalled.
void scheduleStallCheck(Clock::time_point when) {
    Engine& e = engine();
    if (e.stallCheckAt && *e.stallCheckAt <= when) return;
    e.stallCheckAt = when;
    armTimer();
}

CURLM* multiHandle() {
    Engine& e = engine();
    if (!e.multi) {
        cookieShare();  // curl_global_init first
        e.multi = curl_multi_init();
        curl_multi_setopt(e.multi, CURLMOPT_SOCKETFUNCTION, onSocket);
        curl_multi_setopt(e.multi, CURLMOPT_TIMERFUNCTION, onTimer);
    }
    return e.multi;
}

Reply cutOffReply() {
    Reply reply;
    reply.cutOff = true;
    return reply;
}

// Takes the exchange out of the multi handle and hands its reply to its owner.
void finish(TransferId id, CURLcode result, bool aborting) {
    Engine& e = engine();
    auto it = e.running.find(id);
    if (it == e.running.end()) return;
    std::unique_ptr<Running> running = std::move(it->second);
    e.running.erase(it);
    CURL* easy = running->easy.get();
    curl_multi_remove_handle(e.multi, easy);
    Reply& reply = running->reply;
    reply.completed = result == CURLE_OK && !aborting;
    reply.cutOff = aborting || running->receiving.overCap || result == CURLE_OPERATION_TIMEDOUT;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    char* location = nullptr;
    if (reply.completed && reply.status / 100 == 3 &&
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        reply.redirectUrl = location;
    running->done(std::move(reply));
}

// Hands every ended exchange to its owner. The ended ones are collected first: an owner may
// start or cancel other exchanges meanwhile.
void finishEnded() {
    Engine& e = engine();
    std::vector<std::pair<TransferId, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(e.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* id = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &id);
        ended.emplace_back(reinterpret_cast<TransferId>(id), message->data.result);
    }
    for (const auto& [id, result] : ended) finish(id, result, e.aborted);
}

// Ends the exchanges no byte has reached for their stall limit and plans the next check.
void endStalledExchanges() {
    Engine& e = engine();
    e.stallCheckAt.reset();
    const Clock::time_point now = Clock::now();
    std::vector<TransferId> stalled;
    std::optional<Clock::time_point> next;
    for (const auto& [id, running] : e.running) {
        const long seconds = running->exchange.stallSeconds;
        if (seconds <= 0) continue;
        const Clock::time_point due = running->receiving.lastByte + std::chrono::seconds(seconds);
        if (due <= now) {
            stalled.push_back(id);
        } else if (!next || due < *next) {
            next = due;
        }
    }
    e.stallCheckAt = next;
    for (TransferId id : stalled) finish(id, CURLE_OPERATION_TIMEDOUT, false);
}

void abortRunning() {
    Engine& e = engine();
    std::vector<TransferId> ids;
    for (const auto& entry : e.running) ids.push_back(entry.first);
    for (TransferId id : ids) finish(id, CURLE_ABORTED_BY_CALLBACK, true);
}

}  // namespace

TransferId start(Exchange exchange, std::function<void(Reply)> done) {
    Engine& e = engine();
    if (!e.loop) return 0;
    if (e.aborted || std::chrono::steady_clock::now() >= exchange.deadline) {
        e.loop->post([done = std::move(done)] { done(cutOffReply()); });
        return 0;
    }
    auto running = std::make_unique<Running>();
    running->exchange = std::move(exchange);
    running->done = std::move(done);
    running->easy = cookieAwareHandle(running->exchange.storedCookies);
    if (!running->easy) {
        e.loop->post([done = std::move(running->done)] { done(Reply{}); });
        return 0;
    }
    const Exchange& x = running->exchange;
    running->receiving.maxBodyBytes = x.maxBodyBytes;
    running->receiving.aborted = &e.aborted;
    running->headers = buildHeaders(x);
    CURL* easy = running->easy.get();
    const TransferId id = e.nextId++;

    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(id));
    curl_easy_setopt(easy, CURLOPT_URL, x.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, running->headers.get());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 1024L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, x.connectSeconds);
    // The stall clock starts when the connection is up: until then the connect limit holds.
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &running->receiving);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millisecondsLeft(x.deadline));
    // An empty proxy also keeps curl from taking one from the environment.
    running->proxy = x.proxy.empty() ? std::string() : "http://" + x.proxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, running->proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &running->receiving);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &running->receiving);
    if (x.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, x.body.data());
    }
    const long stallSeconds = x.stallSeconds;
    e.running.emplace(id, std::move(running));
    if (stallSeconds > 0) scheduleStallCheck(Clock::now() + std::chrono::seconds(stallSeconds));
    // curl asks for its timer at once; the exchange begins when that fires in the loop.
    if (curl_multi_add_handle(multiHandle(), easy) != CURLM_OK) {
        auto it = e.running.find(id);
        e.loop->post([done = std::move(it->second->done)] { done(Reply{}); });
        e.running.erase(it);
        return 0;
    }
    return id;
}

void cancel(TransferId id) {
    Engine& e = engine();
    auto it = e.running.find(id);
    if (it == e.running.end()) return;
    curl_multi_remove_handle(e.multi, it->second->easy.get());
    e.running.erase(it);
}

void storeCookie(const StoredCookie& cookie) {
    Easy easy = cookieAwareHandle();
    if (!easy) return;
    // Netscape form: a host-only cookie for exactly this host.
    std::string line = (cookie.httpOnly ? "#HttpOnly_" : "") + cookie.host + "\tFALSE\t" + cookie.path +
                       "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) +
                       "\t" + cookie.name + "\t" + cookie.value;
    curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> cookieStoreLines() {
    std::vector<std::string> lines;
    Easy easy = cookieAwareHandle();
    curl_slist* list = nullptr;
    if (easy && curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
        curl_slist_free_all(list);
    }
    return lines;
}

std::string storedCookiesFor(const std::string& url) {
    CURLU* parts = curl_url();
    std::string host, path = "/";
    bool https = false;
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(parts, CURLUPART_HOST, &text, 0) == CURLUE_OK) host = text;
        curl_free(text);
        text = nullptr;
        if (curl_url_get(parts, CURLUPART_PATH, &text, 0) == CURLUE_OK) path = text;
        curl_free(text);
        text = nullptr;
        if (curl_url_get(parts, CURLUPART_SCHEME, &text, 0) == CURLUE_OK)
            https = std::string(text) == "https";
        curl_free(text);
    }
    curl_url_cleanup(parts);
    if (host.empty()) return {};

    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<NetscapeCookie> matching;
    for (const std::string& line : cookieStoreLines()) {
        NetscapeCookie cookie;
        if (!parseNetscapeLine(line, cookie)) continue;
        if (cookie.expires != 0 && cookie.expires <= now) continue;
        if (cookie.secure && !https) continue;
        if (!domainMatches(cookie, host) || !pathMatches(cookie.path, path)) continue;
        matching.push_back(cookie);
    }
    // The more specific path first, as browsers send them.
    std::stable_sort(matching.begin(), matching.end(), [](const NetscapeCookie& a, const NetscapeCookie& b) {
        return a.path.size() > b.path.size();
    });
    std::string text;
    for (const NetscapeCookie& cookie : matching) {
        if (!text.empty()) text += "; ";
        text += cookie.name + "=" + cookie.value;
    }
    return text;
}

void abortAll() {
    Engine& e = engine();
    e.aborted = true;
    // The running ones end from the loop, never inside the call that aborts them.
    if (e.loop)
        e.loop->post([] {
            if (engine().aborted) abortRunning();
        });
}

void allowAgain() {
    engine().aborted = false;
}

bool aborted() {
    return engine().aborted;
}

long long parseHttpDate(const std::string& date) {
    time_t when = curl_getdate(date.c_str(), nullptr);
    return when == static_cast<time_t>(-1) ? -1 : static_cast<long long>(when);
}

}  // namespace web::transfer

namespace web {

void installFetchLoop(FetchLoop* loop) {
    transfer::Engine& e = transfer::engine();
    if (e.loop == loop) return;
    if (e.loop) {
        // The old loop stops watching; what ran in it ends without an answer.
        for (auto& entry : e.running) curl_multi_remove_handle(e.multi, entry.second->easy.get());
        e.running.clear();
        e.loop->setTimer(-1);
    }
    e.curlTimerAt.reset();
    e.stallCheckAt.reset();
    e.loop = loop;
    if (!loop) return;
    transfer::multiHandle();
}

FetchLoop* installedFetchLoop() {
    return transfer::engine().loop;
}

void socketReady(int socket, bool readable, bool writable) {
    transfer::Engine& e = transfer::engine();
    if (!e.multi) return;
    int mask = (readable ? CURL_CSELECT_IN : 0) | (writable ? CURL_CSELECT_OUT : 0);
    int running = 0;
    curl_multi_socket_action(e.multi, socket, mask, &running);
    transfer::finishEnded();
}

void timerDue() {
    transfer::Engine& e = transfer::engine();
    if (!e.multi) return;
    const auto now = transfer::Clock::now();
    if (e.curlTimerAt && *e.curlTimerAt <= now) {
        e.curlTimerAt.reset();
        int running = 0;
        curl_multi_socket_action(e.multi, CURL_SOCKET_TIMEOUT, 0, &running);
        transfer::finishEnded();
    }
    if (e.stallCheckAt && *e.stallCheckAt <= now) transfer::endStalledExchanges();
    transfer::armTimer();
}

}  // namespace web
