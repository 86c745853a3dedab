#pragma once
// The one place the web library reaches libcurl: single HTTP exchanges (no redirect following)
// over the process-wide cookie store, all driven by one multi handle through the installed
// web::FetchLoop, so they wait together without blocking anything.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace web::transfer {

struct Exchange {
    std::string url;  // scheme, host, port and path, ready for the wire
    bool post = false;
    std::string body;                      // POST body; sent only when post is true
    std::vector<std::string> headerLines;  // each "Name: value", without CR LF
    std::string proxy;                     // "host:port", empty for none
    // Off when the caller's header lines already carry every cookie to send: the store then
    // neither adds a Cookie line of its own nor files the answer's cookies (the caller does).
    bool storedCookies = true;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::size_t maxBodyBytes = static_cast<std::size_t>(-1);
    // The page fetch fills these from its FetchLimits, the one place the time-outs are kept.
    long connectSeconds = 0;  // 0: libcurl's own
    long stallSeconds = 0;    // 0: no limit on a silent server
};

struct Reply {
    bool completed = false;   // the whole response arrived
    bool gotHeaders = false;  // a status line arrived
    long status = 0;
    std::string body;
    std::string headerBlock;  // status line and header lines of the last response, each with CR LF
    std::string redirectUrl;  // absolute target of a 3xx answer with a Location, else empty
    // Ended early: past the deadline, without a byte for too long, over the body cap, or
    // aborted. What arrived is not a page.
    bool cutOff = false;
};

// Starts an exchange; done receives its reply from the loop, never inside start(), exactly once
// unless the exchange is cancelled first. Past abortAll() or the deadline, or without a loop,
// the reply is a cut-off one.
using TransferId = std::uint64_t;
TransferId start(Exchange exchange, std::function<void(Reply)> done);
// Stops a running exchange; its done is never called. Unknown or finished ids are ignored.
void cancel(TransferId id);

// Files one cookie in the process store: host-only, for `host`, with the given attributes.
struct StoredCookie {
    std::string host;
    std::string name;
    std::string value;
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    long long expires = 0;  // seconds since 1970; 0 for a cookie of this session
};
void storeCookie(const StoredCookie& cookie);

// The cookie store in curl's Netscape lines, for tests and diagnostics.
std::vector<std::string> cookieStoreLines();

// "name=value; ..." of the stored cookies a request to url would carry, longest path first;
// "" when none.
std::string storedCookiesFor(const std::string& url);

// Ends every running transfer from the loop, soon after, and each one started later at once.
void abortAll();
void allowAgain();
bool aborted();

// Seconds since 1970 of an HTTP date, -1 when it cannot be read.
long long parseHttpDate(const std::string& date);

}  // namespace web::transfer
