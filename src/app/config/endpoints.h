#pragma once
#include <string>

namespace config {

// The five outside addresses the program reaches. main() reads them once (readEndpoints)
// and hands the value to whoever needs it; tests build their own.
struct Endpoints {
    std::string catalogueBase;  // scheme and host of the film catalogue, no trailing slash
    std::string playerPage;     // the cloud player page
    std::string makerSite;      // scheme and host of the maker's site, no trailing slash
    std::string cloudPage;      // the maker's cloud page
    std::string downloadPage;   // where a new version is downloaded

    std::string makerHomePage() const { return makerSite + "/"; }
};

// The defaults the build was configured with.
Endpoints buildDefaults();

// The build defaults, each overridden by the settings file $XDG_CONFIG_HOME/tavoli/tavoli.conf
// (config/settings_file.h), and that by its environment variable when that is set and not
// empty: TAVOLI_CATALOGUE_BASE, TAVOLI_PLAYER_PAGE, TAVOLI_MAKER_SITE, TAVOLI_CLOUD_PAGE,
// TAVOLI_DOWNLOAD_PAGE. Called once, by main(); the file is read once per run.
Endpoints readEndpoints();

}  // namespace config
