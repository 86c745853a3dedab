/*
 * Builds catalogue page addresses by joining config::catalogueBase() with fixed paths. Keywords
 * are inserted exactly as given, so callers must pass them already escaped.
 */
#include "catalogue/catalogue_addresses.h"

#include "config/endpoints.h"

namespace catalogue {

std::string StartListingAddress() {
    // This is category 15, page 1, which gives "<base>/GvodHtml/15.html".
    return CategoryPageAddress(15, 1);
}

std::string CategoryPageAddress(int id, int page) {
    std::string address = config::catalogueBase() + "/GvodHtml/" + std::to_string(id);
    if (page > 1) address += "_" + std::to_string(page);
    return address + ".html";
}

std::string FirstSearchAddress(const std::string& escapedKeyword) {
    return config::catalogueBase() + "/search.asp?searchword=" + escapedKeyword;
}

std::string SearchPageAddress(int page, const std::string& escapedKeyword) {
    return config::catalogueBase() + "/search.asp?page=" + std::to_string(page) +
           "&searchword=" + escapedKeyword + "&searchtype=-1";
}

std::string SiteAddress(const std::string& path) {
    return config::catalogueBase() + path;
}

}  // namespace catalogue
