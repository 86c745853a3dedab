#include "config/endpoints.h"

#include <cstdlib>

#include "config/build_config.h"

namespace config {
namespace {

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : std::string(fallback);
}

}  // namespace

Endpoints endpoints() {
    return {catalogueBase(), playerPage(), makerSite(), cloudPage(), downloadPage()};
}

std::string catalogueBase() {
    return fromEnvironment("TAVOLI_CATALOGUE_BASE", TAVOLI_DEFAULT_CATALOGUE_BASE);
}
std::string playerPage() { return fromEnvironment("TAVOLI_PLAYER_PAGE", TAVOLI_DEFAULT_PLAYER_PAGE); }
std::string makerSite() { return fromEnvironment("TAVOLI_MAKER_SITE", TAVOLI_DEFAULT_MAKER_SITE); }
std::string makerHomePage() { return makerSite() + "/"; }
std::string cloudPage() { return fromEnvironment("TAVOLI_CLOUD_PAGE", TAVOLI_DEFAULT_CLOUD_PAGE); }
std::string downloadPage() { return fromEnvironment("TAVOLI_DOWNLOAD_PAGE", TAVOLI_DEFAULT_DOWNLOAD_PAGE); }

}  // namespace config
