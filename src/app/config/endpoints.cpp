/*
 * Assembles the five outside addresses, either from the build's configured defaults alone or,
 * address by address, from environment, settings file and build default.
 */
#include "app/config/endpoints.h"

#include <cstdlib>

#include "app/config/build_config.h"
#include "app/config/settings_file.h"

namespace config {

Endpoints buildDefaults() {
    return {TAVOLI_DEFAULT_CATALOGUE_BASE, TAVOLI_DEFAULT_PLAYER_PAGE, TAVOLI_DEFAULT_MAKER_SITE,
            TAVOLI_DEFAULT_CLOUD_PAGE, TAVOLI_DEFAULT_DOWNLOAD_PAGE};
}

Endpoints readEndpoints() {
    // main() calls this once: the settings file is read here and nowhere else.
    const SettingsFileAddresses file = readSettingsFile(settingsFilePath());
    // Each address is chosen on its own, e.g. TAVOLI_PLAYER_PAGE unset with player_page in the
    // file gives the file's page while the other four may still come from the environment.
    return {
        chooseAddress(std::getenv("TAVOLI_CATALOGUE_BASE"), file.catalogueBase,
                      TAVOLI_DEFAULT_CATALOGUE_BASE),
        chooseAddress(std::getenv("TAVOLI_PLAYER_PAGE"), file.playerPage, TAVOLI_DEFAULT_PLAYER_PAGE),
        chooseAddress(std::getenv("TAVOLI_MAKER_SITE"), file.makerSite, TAVOLI_DEFAULT_MAKER_SITE),
        chooseAddress(std::getenv("TAVOLI_CLOUD_PAGE"), file.cloudPage, TAVOLI_DEFAULT_CLOUD_PAGE),
        chooseAddress(std::getenv("TAVOLI_DOWNLOAD_PAGE"), file.downloadPage, TAVOLI_DEFAULT_DOWNLOAD_PAGE)};
}

}  // namespace config
