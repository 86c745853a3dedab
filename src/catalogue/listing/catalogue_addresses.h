#pragma once
#include <string>

// Addresses of the catalogue site's pages, built on the catalogue base (scheme and host, no
// trailing slash) the caller was configured with.
namespace listing {

std::string startListingAddress(const std::string& base);
// Page 1 has no page suffix; later pages are "<id>_<page>.html".
std::string categoryPageAddress(const std::string& base, int id, int page);
// The first request of a search carries no page number.
std::string firstSearchAddress(const std::string& base, const std::string& escapedKeyword);
std::string searchPageAddress(const std::string& base, int page, const std::string& escapedKeyword);
// The base followed by a path the listing linked to.
std::string siteAddress(const std::string& base, const std::string& path);

}  // namespace listing
