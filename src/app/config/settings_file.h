#pragma once
// The settings file: the five outside addresses, for an installed program that the
// applications menu starts without any environment of the user's choosing.
//
//   # ~/.config/tavoli/tavoli.conf
//   [addresses]
//   player_page = http://vod.example.org/vod/index.php
//
// Keys: catalogue_base, player_page, maker_site, cloud_page, download_page. A key that is
// missing or empty keeps the build default; an environment variable still wins over the file.
#include <optional>
#include <string>
#include <string_view>

namespace config {

struct SettingsFileAddresses {
    std::optional<std::string> catalogueBase;
    std::optional<std::string> playerPage;
    std::optional<std::string> makerSite;
    std::optional<std::string> cloudPage;
    std::optional<std::string> downloadPage;
};

// "$XDG_CONFIG_HOME/tavoli/tavoli.conf", with XDG_CONFIG_HOME defaulting to "$HOME/.config"
// (a relative XDG_CONFIG_HOME is ignored, as the base directory rules say); "" when neither
// gives a folder.
std::string settingsFilePath();

// The addresses of an INI text: "[addresses]" section, "key = value" lines, ";" or "#"
// comments, values optionally in double quotes. Unknown sections and keys are ignored; of
// a key given twice the last one counts.
SettingsFileAddresses parseSettingsText(std::string_view text);

// Reads the file at path. A missing, unreadable, oversized or non-regular file (a folder,
// a pipe) gives no values, so the program starts with its defaults.
SettingsFileAddresses readSettingsFile(const std::string& path);

// The value the program uses: a non-empty environment value without a control character, else
// the file's value, else the build default.
std::string chooseAddress(const char* environmentValue, const std::optional<std::string>& fileValue,
                          const char* buildDefault);

}  // namespace config
