#include "web/page_fetch.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "web/curl_transfer.h"
#include "web/diagnostics_log.h"
#include "web/encoding.h"
#include "web/fetch_loop.h"
#include "web/request_text.h"
#include "web/url.h"

namespace web {
namespace {

constexpr const char* kBadMethodMessage = "【网页_访问】命令的第二个【访问方式】参数有误,请返回修改";
constexpr size_t kHeaderBufferSize = 2048;
constexpr int kMaxRedirects = 10;

// The header block as the caller receives it: the block when it fits a 2,048-byte buffer with its
// terminating zero, else the untouched buffer of spaces.
bool headerBlockFits(const transfer::Reply& reply) {
    return reply.gotHeaders && reply.headerBlock.size() < kHeaderBufferSize;
}

bool isHostName(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// An "https://" address goes over TLS to the port it names, or 443.
int httpsPort(std::string_view url) {
    std::string_view authority = url.substr(8);
    authority = authority.substr(0, authority.find('/'));
    size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return 443;
    int port = UrlPort("http://" + std::string(authority));
    return port == 0 ? 443 : port;
}

// Bytes an HTTP request line cannot carry raw (controls, space, bytes of 0x80 and above such as
// GBK text) are escaped in upper-case hex; everything else goes as it is.
std::string wirePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : path) {
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool lowerEquals(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// Files a Set-Cookie line of the response for the host that sent it: value and attributes as
// given, path "/" when the line names none. Lines naming a domain were already filed by the HTTP
// layer under that domain, unless its cookie engine was off for the exchange; they are then kept
// for the answering host alone, which never reaches further than the line asked.
void storeResponseCookie(const std::string& host, const ResponseCookie& cookie, bool engineFiledDomains) {
    transfer::StoredCookie stored;
    stored.host = host;
    stored.name = trimmed(cookie.name);
    std::string_view data = cookie.data;
    size_t semicolon = data.find(';');
    stored.value = trimmed(data.substr(0, semicolon));
    long long maxAge = 0;
    bool hasMaxAge = false;
    while (semicolon != std::string_view::npos) {
        size_t next = data.find(';', semicolon + 1);
        std::string attribute =
            trimmed(data.substr(semicolon + 1, next == std::string_view::npos ? next : next - semicolon - 1));
        semicolon = next;
        size_t equals = attribute.find('=');
        std::string key = trimmed(attribute.substr(0, equals));
        std::string value =
            equals == std::string::npos ? std::string() : trimmed(attribute.substr(equals + 1));
        if (lowerEquals(key, "domain")) {
            if (engineFiledDomains) return;
        } else if (lowerEquals(key, "path") && value.starts_with('/')) {
            stored.path = value;
        } else if (lowerEquals(key, "secure")) {
            stored.secure = true;
        } else if (lowerEquals(key, "httponly")) {
            stored.httpOnly = true;
        } else if (lowerEquals(key, "expires") && !hasMaxAge) {
            long long when = transfer::parseHttpDate(value);
            if (when > 0)
                stored.expires = when;
            else if (when == 0)
                stored.expires = 1;  // 1970: already gone
        } else if (lowerEquals(key, "max-age") && !value.empty()) {
            hasMaxAge = true;
            maxAge = std::atoll(value.c_str());
            auto now = std::chrono::system_clock::now().time_since_epoch();
            stored.expires =
                maxAge <= 0 ? 1 : std::chrono::duration_cast<std::chrono::seconds>(now).count() + maxAge;
        }
    }
    // The store is a tab-separated table: a name or value holding a tab or line break cannot enter it.
    auto unfit = [](const std::string& text) { return text.find_first_of("\t\r\n") != std::string::npos; };
    if (stored.name.empty() || unfit(stored.name) || unfit(stored.value) || unfit(stored.path)) return;
    transfer::storeCookie(stored);
}

// One request of 网页_访问 on its way through its redirects. It lives as long as one of its
// exchanges runs; the owner's done hears the end once, unless the visit is cancelled first.
class Visit : public std::enable_shared_from_this<Visit> {
public:
    Visit(std::string host, std::string cookieText, std::string extra, std::string address, std::string body,
          std::string proxyText, bool proxyGiven, int conversion, std::function<void(PageReply)> done)
        : m_host(std::move(host)),
          m_cookieText(std::move(cookieText)),
          m_extra(std::move(extra)),
          m_address(std::move(address)),
          m_body(std::move(body)),
          m_proxyText(std::move(proxyText)),
          m_proxyGiven(proxyGiven),
          m_conversion(conversion),
          m_done(std::move(done)) {}

    transfer::Exchange exchange;

    // HTTP allows one Cookie line: the caller's cookies and the stored ones for the address go
    // out together where the header text puts its cookie line.
    void setCookieLines(const std::string& callerCookies) {
        std::string all = callerCookies;
        exchange.storedCookies = callerCookies.empty();
        if (!callerCookies.empty()) {
            const std::string stored = transfer::storedCookiesFor(exchange.url);
            if (!stored.empty()) all += "; " + stored;
        }
        exchange.headerLines = splitHeaderLines(
            buildHeaderText(m_address, m_extra, exchange.post ? Method::Post : Method::Get, m_body, all));
    }

    void sendHop() {
        m_transfer = transfer::start(exchange, [self = shared_from_this()](transfer::Reply reply) {
            self->answered(std::move(reply));
        });
    }

    void cancel() {
        m_cancelled = true;
        transfer::cancel(m_transfer);
    }

private:
    void answered(transfer::Reply reply) {
        m_transfer = 0;
        if (m_cancelled) return;
        if (!reply.cutOff && !reply.redirectUrl.empty() && m_hop < kMaxRedirects) {
            ++m_hop;
            followRedirect(reply);
            sendHop();
            return;
        }
        finish(std::move(reply));
    }

    void followRedirect(const transfer::Reply& reply) {
        if (!exchange.storedCookies) {
            for (const ResponseCookie& cookie : responseCookies(reply.headerBlock))
                storeResponseCookie(m_host, cookie, false);
        }
        const std::string target = reply.redirectUrl;
        const std::string targetHost = UrlHost(target);
        const bool targetHttps = target.starts_with("https://");
        // A POST answered by 301, 302 or 303 is repeated as a GET, as browsers do; 307 and 308 keep it.
        if (exchange.post && reply.status != 307 && reply.status != 308) exchange.post = false;
        // The caller's cookies belong to the host they were meant for.
        const std::string hopCookies = targetHost == m_host ? m_cookieText : std::string();
        exchange.url = target;
        exchange.proxy = m_proxyGiven && !targetHttps ? m_proxyText : std::string();
        setCookieLines(hopCookies);
        m_host = targetHost;
    }

    void finish(transfer::Reply reply) {
        const std::string spaces(kHeaderBufferSize, ' ');
        // A fetch cut off (too slow, too long, too large, or aborted for quitting) has no page.
        if (reply.cutOff) {
            m_done(PageReply{{}, spaces});
            return;
        }
        const bool fits = headerBlockFits(reply);
        PageReply page;
        page.headers = fits ? reply.headerBlock : spaces;
        if (fits) {
            for (const ResponseCookie& cookie : responseCookies(reply.headerBlock))
                storeResponseCookie(m_host, cookie, exchange.storedCookies);
        }
        switch (m_conversion) {
            case 1:
                page.body = Utf8ToGbk(reply.body);
                break;
            case 2:
                page.body = Big5ToGbkSimplified(reply.body);
                break;
            default:
                page.body = std::move(reply.body);
        }
        m_done(std::move(page));
    }

    std::string m_host;
    const std::string m_cookieText;
    const std::string m_extra;
    const std::string m_address;
    const std::string m_body;
    const std::string m_proxyText;
    const bool m_proxyGiven;
    const int m_conversion;
    std::function<void(PageReply)> m_done;
    transfer::TransferId m_transfer = 0;
    int m_hop = 0;
    bool m_cancelled = false;
};

// Starts a visit whose end settles state; "" at once when it cannot start.
template <typename T>
Pending<T> startVisit(std::string_view url, std::optional<int> methodArgument,
                      std::optional<std::string> proxy, std::optional<std::string> extraHeaders,
                      std::optional<std::string> postData, std::optional<std::string> cookies,
                      std::optional<int> bodyConversion, std::function<T(PageReply)> result) {
    const std::string address = normaliseUrl(url);
    const int methodNumber = methodArgument.value_or(0);
    FetchLoop* loop = installedFetchLoop();
    if (methodNumber != 0 && methodNumber != 1) {
        if (loop) ShowNotice(loop->settings.notice, kBadMethodMessage);
        return Pending<T>::answered(result(PageReply{{}, {}}));
    }
    std::string host = UrlHost(address);
    const bool https = address.starts_with("https://");
    const int port = https ? httpsPort(address) : (UrlPort(address) == 0 ? 80 : UrlPort(address));
    // Without a loop nothing could ever answer: the fetch fails as one that cannot start.
    if (!isHostName(host) || port <= 0 || port > 65535 || !loop)
        return Pending<T>::answered(result(PageReply{{}, std::string(kHeaderBufferSize, ' ')}));

    std::string proxyText = proxy.value_or("");
    const bool proxyGiven = proxyText.find_first_not_of(' ') != std::string::npos;
    const bool post = methodNumber == 1;
    auto state = std::make_shared<PendingState<T>>();
    auto visit = std::make_shared<Visit>(
        host, cookies.value_or(""), extraHeaders.value_or(""), address, postData.value_or(""), proxyText,
        proxyGiven, bodyConversion.value_or(0),
        [weak = std::weak_ptr<PendingState<T>>(state), result = std::move(result)](PageReply reply) {
            if (auto state = weak.lock()) state->settle(result(std::move(reply)));
        });

    const FetchLimits limit = loop->settings.limits;
    transfer::Exchange& exchange = visit->exchange;
    exchange.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit.totalSeconds);
    exchange.maxBodyBytes = limit.maxBodyBytes;
    exchange.connectSeconds = limit.connectSeconds;
    exchange.stallSeconds = limit.stallSeconds;
    exchange.url =
        (https ? "https://" : "http://") + host + ":" + std::to_string(port) + wirePath(UrlPath(address));
    exchange.post = post;
    exchange.body = postData.value_or("");
    // The proxy list names a proxy for http only.
    exchange.proxy = proxyGiven && !https ? proxyText : std::string();
    visit->setCookieLines(cookies.value_or(""));
    state->onAbort = [weak = std::weak_ptr<Visit>(visit)] {
        if (auto visit = weak.lock()) visit->cancel();
    };
    visit->sendHop();
    return Pending<T>(std::move(state));
}

}  // namespace

PendingReply 网页_访问(std::string_view url, std::optional<int> methodArgument,
                       std::optional<std::string> proxy, std::optional<std::string> extraHeaders,
                       std::optional<std::string> postData, std::optional<std::string> cookies,
                       std::optional<int> bodyConversion) {
    return startVisit<PageReply>(url, methodArgument, std::move(proxy), std::move(extraHeaders),
                                 std::move(postData), std::move(cookies), bodyConversion,
                                 [](PageReply reply) { return reply; });
}

PendingPage FetchPageText(std::string_view url) {
    const auto started = std::chrono::steady_clock::now();
    return startVisit<std::string>(
        url, {}, {}, {}, {}, {}, {}, [started, address = std::string(url)](PageReply reply) {
            std::string body = std::move(reply.body);
            size_t zero = body.find('\0');
            if (zero != std::string::npos) body.resize(zero);
            if (logEnabled(web::LogArea::web)) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
                logLine(web::LogArea::web,
                        "GET " + gbkToUtf8(address) + ": " +
                            (body.empty() ? std::string("no page") : std::to_string(body.size()) + " bytes") +
                            " in " + std::to_string(ms) + " ms");
            }
            return body;
        });
}

void abortAllFetches() {
    transfer::abortAll();
}

void allowFetchesAgain() {
    transfer::allowAgain();
}

bool fetchesAborted() {
    return transfer::aborted();
}

}  // namespace web
