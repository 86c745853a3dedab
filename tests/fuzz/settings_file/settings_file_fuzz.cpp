// The settings file over any bytes: read from a file or as text alike, each value read holds no
// control character, and each is one that a file written back from it gives again.
#include <unistd.h>

#include <fstream>

#include "app/config/settings_file.h"
#include "fuzz/support/fuzz_check.h"

namespace {

using Addresses = config::SettingsFileAddresses;

// Two address sets are equal when each of the five optional fields matches, where an absent value
// only equals another absent one.
bool operator==(const Addresses& a, const Addresses& b) {
    return a.catalogueBase == b.catalogueBase && a.playerPage == b.playerPage && a.makerSite == b.makerSite &&
           a.cloudPage == b.cloudPage && a.downloadPage == b.downloadPage;
}

// Builds a settings text again from parsed values: an "[addresses]" section with one quoted `key =
// "value"` line for each value that is present.
std::string written(const Addresses& addresses) {
    std::string text = "[addresses]\n";
    auto line = [&](const char* key, const std::optional<std::string>& value) {
        // An absent value gets no line, so parsing the rebuilt text should leave it absent again.
        if (value) text += std::string(key) + " = \"" + *value + "\"\n";
    };
    line("catalogue_base", addresses.catalogueBase);
    line("player_page", addresses.playerPage);
    line("maker_site", addresses.makerSite);
    line("cloud_page", addresses.cloudPage);
    line("download_page", addresses.downloadPage);
    return text;
}

// The process id in the name keeps fuzzing processes that run side by side from writing to the
// same file.
std::string scratchFile() {
    return "/tmp/tavoli-settings-fuzz-" + std::to_string(getpid()) + ".conf";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    const Addresses parsed = config::parseSettingsText(text);
    for (const auto* value : {&parsed.catalogueBase, &parsed.playerPage, &parsed.makerSite, &parsed.cloudPage,
                              &parsed.downloadPage}) {
        // A present value must be non-empty, and every byte must be at least 0x20 and not 0x7F, so
        // no tab, newline or DEL survives.
        if (!*value) continue;
        FUZZ_CHECK(!(*value)->empty());
        for (const char c : **value) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    FUZZ_CHECK(config::parseSettingsText(written(parsed)) == parsed);

    const std::string path = scratchFile();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // The same bytes read from disk must give exactly what parsing them as text gave.
    FUZZ_CHECK(config::readSettingsFile(path) == parsed);
    std::remove(path.c_str());
    return 0;
}
