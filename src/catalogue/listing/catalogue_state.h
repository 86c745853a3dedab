#pragma once
#include <string>

namespace listing {

// What the film list window remembers for the whole run, across its openings.
// Texts are GBK bytes.
struct CatalogueState {
    std::string catalogueBase;  // the catalogue site, scheme and host, no trailing slash
    int currentPage = 0;        // listing page shown, 1 = first page
    std::string listingText;    // the listing page last fetched for a category or a paging step
    std::string searchKeyword;  // percent-escaped keyword of the last search
    std::string filmPageText;   // the film page last fetched for its play addresses
};

}  // namespace listing
