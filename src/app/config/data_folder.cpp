/*
 * Picks the folder for the user's data from XDG_DATA_HOME or HOME and appends tavoli to it.
 */
#include "app/config/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace config {

std::string userDataFolder() {
    std::filesystem::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
        base = dataHome;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        // Neither variable gives a usable base, so the result is empty.
        return {};
    }
    return (base / "tavoli").string();
}

}  // namespace config
