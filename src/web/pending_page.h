#pragma once
// A page being fetched: `std::string page = co_await web::FetchPageText(url);` gives the body,
// "" on any failure or when aborted (see web/pending.h).
#include <string>

#include "web/pending.h"

namespace web {

using PendingPage = Pending<std::string>;

}  // namespace web
