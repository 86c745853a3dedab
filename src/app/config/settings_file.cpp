#include "app/config/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace config {
namespace {

// A settings file is a few lines; anything bigger is not one.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024;

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::optional<std::string>* slotFor(SettingsFileAddresses& addresses, std::string_view key) {
    if (key == "catalogue_base") return &addresses.catalogueBase;
    if (key == "player_page") return &addresses.playerPage;
    if (key == "maker_site") return &addresses.makerSite;
    if (key == "cloud_page") return &addresses.cloudPage;
    if (key == "download_page") return &addresses.downloadPage;
    return nullptr;
}

}  // namespace

std::string settingsFilePath() {
    std::filesystem::path base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && std::filesystem::path(configHome).is_absolute()) {
        base = configHome;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return (base / "tavoli" / "tavoli.conf").string();
}

SettingsFileAddresses parseSettingsText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark some editors add
    SettingsFileAddresses addresses;
    bool inAddresses = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            inAddresses = line == "[addresses]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inAddresses || equals == std::string_view::npos) continue;
        std::optional<std::string>* slot = slotFor(addresses, trimmed(line.substr(0, equals)));
        if (!slot) continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // An address holds no control character: a line with one (a stray CR, a tab, a zero
        // byte) is not read, and would otherwise reach the request line as it is.
        if (std::any_of(value.begin(), value.end(), isControl)) continue;
        if (value.empty())
            slot->reset();
        else
            *slot = std::string(value);
    }
    return addresses;
}

SettingsFileAddresses readSettingsFile(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    // Checked first: opening a pipe would wait for a writer, and a folder reads as nothing.
    if (!std::filesystem::is_regular_file(path, error) || error) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return parseSettingsText(text);
}

std::string chooseAddress(const char* environmentValue, const std::optional<std::string>& fileValue,
                          const char* buildDefault) {
    // An environment value holding a control character is passed over, as such a line of the file is.
    if (environmentValue && *environmentValue &&
        std::none_of(environmentValue, environmentValue + std::strlen(environmentValue), isControl))
        return environmentValue;
    if (fileValue) return *fileValue;
    return buildDefault;
}

}  // namespace config
