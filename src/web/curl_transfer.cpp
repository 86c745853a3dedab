#include "web/curl_transfer.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "web/fetch_hooks.h"

namespace web::transfer {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int kWaitSliceMs = 20;  // how long one poll may block before the event pump runs again

long g_connectSeconds = 20;
long g_stallSeconds = 30;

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

// An easy handle wired to the shared cookie store with the engine switched on.
Easy cookieAwareHandle() {
    Easy easy(curl_easy_init());
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_SHARE, cookieShare().handle);
        curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "");
    }
    return easy;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    reply->body.append(data, size * count);
    // The windows get their turn between pieces, as they do while the transfer waits.
    pumpEvents();
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    std::string_view line(data, size * count);
    // Interim answers (100 Continue) come first; only the last response's block is kept.
    if (line.starts_with("HTTP/")) {
        reply->headerBlock.clear();
        reply->gotHeaders = true;
    }
    reply->headerBlock.append(line);
    return size * count;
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
    Easy easy = cookieAwareHandle();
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
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, g_connectSeconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, g_stallSeconds);
    // An empty proxy also keeps curl from taking one from the environment.
    std::string proxy = exchange.proxy.empty() ? std::string() : "http://" + exchange.proxy;
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &reply);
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

    reply.completed = result == CURLE_OK;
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

long long parseHttpDate(const std::string& date) {
    time_t when = curl_getdate(date.c_str(), nullptr);
    return when == static_cast<time_t>(-1) ? -1 : static_cast<long long>(when);
}

void setTimeouts(long connectSeconds, long stallSeconds) {
    g_connectSeconds = connectSeconds;
    g_stallSeconds = stallSeconds;
}

}  // namespace web::transfer
