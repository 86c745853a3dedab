#include "web/page_fetch.h"
std::string web::网页_访问(std::string_view, std::optional<int>, std::optional<std::string>,
    std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, std::optional<int>,
    std::string*) { return {}; }
std::string web::FetchPageText(std::string_view) { return {}; }
void web::setFetchTimeouts(long, long) {}
