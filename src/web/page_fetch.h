#pragma once
// The HTTP page fetch every page the program reads itself goes through. A fetch waits in the
// installed web::FetchLoop and its result is awaited: co_await web::FetchPageText(url).
#include <optional>
#include <string>
#include <string_view>

#include "web/pending_page.h"

namespace web {

// General request: method 0 = GET (default), 1 = POST, anything else shows the bad-method
// notice and returns "". proxy applies to http addresses only. extraHeaders are the caller's
// lines, each ending in CR LF. bodyConversion 1 = UTF-8 to GBK, 2 = Big5 to simplified GBK.
// Result: the body bytes (may hold zero bytes), "" on any failure; and the raw header block of
// the last response, or 2,048 spaces when there is none or it would not fit that buffer.
struct PageReply {
    std::string body;
    std::string headers;
};
using PendingReply = Pending<PageReply>;
PendingReply 网页_访问(std::string_view url, std::optional<int> method = {},
                       std::optional<std::string> proxy = {}, std::optional<std::string> extraHeaders = {},
                       std::optional<std::string> postData = {}, std::optional<std::string> cookies = {},
                       std::optional<int> bodyConversion = {});

// Plain GET; the body up to its first zero byte, "" on failure.
PendingPage FetchPageText(std::string_view url);

// The limits and the notice box each fetch keeps are the installed loop's (FetchLoop::settings).

// For quitting: every running fetch ends with "" (its awaiter resumes from the loop), and every
// later one at once. allowFetchesAgain() undoes it (tests).
void abortAllFetches();
void allowFetchesAgain();
bool fetchesAborted();

}  // namespace web
