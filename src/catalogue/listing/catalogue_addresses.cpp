#include "catalogue/listing/catalogue_addresses.h"

namespace listing {

std::string StartListingAddress(const std::string& base) {
    return CategoryPageAddress(base, 15, 1);
}

std::string CategoryPageAddress(const std::string& base, int id, int page) {
    std::string address = base + "/GvodHtml/" + std::to_string(id);
    if (page > 1) address += "_" + std::to_string(page);
    return address + ".html";
}

std::string FirstSearchAddress(const std::string& base, const std::string& escapedKeyword) {
    return base + "/search.asp?searchword=" + escapedKeyword;
}

std::string SearchPageAddress(const std::string& base, int page, const std::string& escapedKeyword) {
    return base + "/search.asp?page=" + std::to_string(page) + "&searchword=" + escapedKeyword +
           "&searchtype=-1";
}

std::string SiteAddress(const std::string& base, const std::string& path) {
    return base + path;
}

}  // namespace listing
