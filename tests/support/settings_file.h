#pragma once
// Points a copy of the program run as a child process at loopback the way a user points an
// installed program elsewhere: a settings file in the child's own configuration folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/config/endpoints.h"

namespace testsupport {

// Writes configHome + "/tavoli/tavoli.conf" with all five addresses; false when it could not.
inline bool writeSettingsFile(const std::filesystem::path& configHome, const config::Endpoints& endpoints) {
    std::error_code error;
    std::filesystem::create_directories(configHome / "tavoli", error);
    std::ofstream file(configHome / "tavoli" / "tavoli.conf", std::ios::binary | std::ios::trunc);
    file << "[addresses]\n"
         << "catalogue_base = " << endpoints.catalogueBase << "\n"
         << "player_page = " << endpoints.playerPage << "\n"
         << "maker_site = " << endpoints.makerSite << "\n"
         << "cloud_page = " << endpoints.cloudPage << "\n"
         << "download_page = " << endpoints.downloadPage << "\n";
    file.close();
    return !error && file.good();
}

}  // namespace testsupport
