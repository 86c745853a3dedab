#pragma once
#include <string>

namespace config {

// The five outside addresses the program reaches. The build sets their defaults;
// the environment variables TAVOLI_CATALOGUE_BASE, TAVOLI_PLAYER_PAGE,
// TAVOLI_MAKER_SITE, TAVOLI_CLOUD_PAGE and TAVOLI_DOWNLOAD_PAGE override them.
struct Endpoints {
    std::string catalogueBase;  // scheme and host of the film catalogue, no trailing slash
    std::string playerPage;     // the cloud player page
    std::string makerSite;      // scheme and host of the maker's site, no trailing slash
    std::string cloudPage;      // the maker's cloud page
    std::string downloadPage;   // where a new version is downloaded
};

// Read afresh on every call, so a test can point the program elsewhere.
Endpoints endpoints();

std::string catalogueBase();
std::string playerPage();
std::string makerSite();
std::string makerHomePage();  // makerSite() + "/"
std::string cloudPage();
std::string downloadPage();

}  // namespace config
