#pragma once
#include <string>

// Addresses of the catalogue site's pages, built on config::catalogueBase() at each call.
namespace catalogue {

std::string StartListingAddress();
// Page 1 has no page suffix; later pages are "<id>_<page>.html".
std::string CategoryPageAddress(int id, int page);
// The first request of a search carries no page number.
std::string FirstSearchAddress(const std::string& escapedKeyword);
std::string SearchPageAddress(int page, const std::string& escapedKeyword);
// The base followed by a path the listing linked to.
std::string SiteAddress(const std::string& path);

}  // namespace catalogue
