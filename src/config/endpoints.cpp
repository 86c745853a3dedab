/*
 * Supplies the program's site addresses from build-time defaults, each of which its own
 * environment variable can override.
 */
#include "config/endpoints.h"

#include <cstdlib>

#include "config/build_config.h"

namespace config {
namespace {

std::string fromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An unset or empty variable falls back to the default, so setting one to empty text cannot
    // blank an address.
    return (value && *value) ? std::string(value) : fallback;
}

}  // namespace

Endpoints BuildDefaults() {
    return {TAVOLI_DEFAULT_CATALOGUE_BASE, TAVOLI_DEFAULT_PLAYER_PAGE, TAVOLI_DEFAULT_MAKER_SITE,
            TAVOLI_DEFAULT_CLOUD_PAGE, TAVOLI_DEFAULT_DOWNLOAD_PAGE};
}

Endpoints ReadEndpoints() {
    const Endpoints defaults = BuildDefaults();
    return {fromEnvironment("TAVOLI_CATALOGUE_BASE", defaults.catalogueBase),
            fromEnvironment("TAVOLI_PLAYER_PAGE", defaults.playerPage),
            fromEnvironment("TAVOLI_MAKER_SITE", defaults.makerSite),
            fromEnvironment("TAVOLI_CLOUD_PAGE", defaults.cloudPage),
            fromEnvironment("TAVOLI_DOWNLOAD_PAGE", defaults.downloadPage)};
}

// Reads only the catalogue variable, with the same fallback as ReadEndpoints.
std::string catalogueBase() {
    return fromEnvironment("TAVOLI_CATALOGUE_BASE", TAVOLI_DEFAULT_CATALOGUE_BASE);
}

}  // namespace config
