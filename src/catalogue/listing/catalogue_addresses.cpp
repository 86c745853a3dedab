/*
 * Builds the catalogue's page addresses by plain string joining on the configured base; nothing is
 * escaped here, so a search keyword must arrive already percent-escaped.
 */
#include "catalogue/listing/catalogue_addresses.h"

namespace listing {

std::string startListingAddress(const std::string& base) {
    return categoryPageAddress(base, 15, 1);
}

std::string categoryPageAddress(const std::string& base, int id, int page) {
    std::string address = base + "/GvodHtml/" + std::to_string(id);
    // Example: id 3, page 2 gives base + "/GvodHtml/3_2.html"; page 1, 0 or below gives base +
    // "/GvodHtml/3.html".
    if (page > 1) address += "_" + std::to_string(page);
    return address + ".html";
}

std::string firstSearchAddress(const std::string& base, const std::string& escapedKeyword) {
    return base + "/search.asp?searchword=" + escapedKeyword;
}

std::string searchPageAddress(const std::string& base, int page, const std::string& escapedKeyword) {
    return base + "/search.asp?page=" + std::to_string(page) + "&searchword=" + escapedKeyword +
           "&searchtype=-1";
}

std::string siteAddress(const std::string& base, const std::string& path) {
    return base + path;
}

}  // namespace listing
