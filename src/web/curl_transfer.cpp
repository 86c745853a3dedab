#include "web/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "web/fetch_hooks.h"

namespace web::transfer {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int kWaitSliceMs = 20;  // how long one poll may block before the event pump runs again

// Lock-free, so a signal handler may set it.
std::atomic<bool> g_aborted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Only the part of a header block that could ever fit the caller's buffer is worth keeping.
constexpr size_t kHeaderBlockKeep = 4096;

// A reply being filled, with the limit its body must stay under.
struct Receiving {
    Reply* reply;
    size_t maxBodyBytes;
    bool overCap = false;
};

// One cookie store for the whole process, as a browser has. The lock is recursive because an
// event handler run by the pump may start a fetch of its own.
struct CookieShare {
    CURLSH* handle = nullptr;
    std::recursive_mutex lock;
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
    // The windows get their turn between pieces, as they do while the transfer waits.
    pumpEvents();
    return g_aborted ? 0 : length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Receiving*>(user)->reply;
    std::string_view line(data, size * count);
    // Interim answers (100 Continue) come first; only the last response's block is kept.
    if (line.starts_with("HTTP/")) {
        reply->headerBlock.clear();
        reply->gotHeaders = true;
    }
    if (reply->headerBlock.size() < kHeaderBlockKeep) reply->headerBlock.append(line);
    return size * count;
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

Reply perform(const Exchange& exchange) {
    Reply reply;
    if (g_aborted || std::chrono::steady_clock::now() >= exchange.deadline) {
        reply.cutOff = true;
        return reply;
    }
    Receiving receiving{&reply, exchange.maxBodyBytes};
    Easy easy = cookieAwareHandle(exchange.storedCookies);
    if (!easy) return reply;
    CURL* e = easy.get();
    HeaderList headers = buildHeaders(exchange);

    curl_easy_setopt(e, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 1024L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, exchange.connectSeconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, exchange.stallSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millisecondsLeft(exchange.deadline));
    // An empty proxy also keeps curl from taking one from the environment.
    std::string proxy = exchange.proxy.empty() ? std::string() : "http://" + exchange.proxy;
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &receiving);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &receiving);
    if (exchange.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, exchange.body.data());
    }

    CURLM* multi = curl_multi_init();
    if (!multi) return reply;
    curl_multi_add_handle(multi, e);
    int running = 1;
    while (running) {
        pumpEvents();
        if (g_aborted) break;
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running && curl_multi_poll(multi, nullptr, 0, kWaitSliceMs, nullptr) != CURLM_OK) break;
    }
    CURLcode result = CURLE_RECV_ERROR;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == e) result = message->data.result;
    }
    curl_multi_remove_handle(multi, e);
    curl_multi_cleanup(multi);

    reply.completed = result == CURLE_OK && !g_aborted;
    reply.cutOff = g_aborted || receiving.overCap || result == CURLE_OPERATION_TIMEDOUT;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
    char* location = nullptr;
    if (reply.completed && reply.status / 100 == 3 &&
        curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        reply.redirectUrl = location;
    return reply;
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
    g_aborted = true;
}

void allowAgain() {
    g_aborted = false;
}

bool aborted() {
    return g_aborted;
}

long long parseHttpDate(const std::string& date) {
    time_t when = curl_getdate(date.c_str(), nullptr);
    return when == static_cast<time_t>(-1) ? -1 : static_cast<long long>(when);
}


}  // namespace web::transfer
