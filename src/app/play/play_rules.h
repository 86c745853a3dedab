#pragma once
// The play rules: how a play address is classified, rewritten, submitted to the cloud player
// page and recorded in the watch history. The rules work on GBK byte text and return what the
// play does as a value, so they run without a window; the player session carries it out.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace play {

// One record of the watch history. GBK.
struct HistoryEntry {
    std::string name;
    std::string address;
    bool operator==(const HistoryEntry&) const = default;
};

// What one play does, in this order: the address box shows `shown` (a rule rewrote the
// address), the player page receives `submitted`, the history gains `recorded`. A play
// submits at most once and records at most once.
struct PlayPlan {
    std::optional<std::string> shown;
    std::optional<std::string> submitted;
    std::optional<HistoryEntry> recorded;
    bool operator==(const PlayPlan&) const = default;
};

// The rules over one address. The prefixes are read once, from the address as given; the hash
// rules (40, 42 and 43 bytes) apply only to a text that begins with none of the seven play
// prefixes, so a link is never played a second time as a hash.
PlayPlan ApplyPlayRules(const std::string& address);

// The address kinds the clipboard watch offers to play: the seven play prefixes
// and "ip代理" (in GBK).
bool isPromptPrefix(std::string_view text);

// Upper-cases the ASCII letters of a byte text; GBK bytes stay as they are.
std::string asciiUpper(std::string_view text);

// The seven play prefixes, in rule order: an address that begins with one is played as that kind.
inline constexpr std::array<std::string_view, 7> kPlayPrefixes = {
    "http://", "ftp://", "thunder", "ed2k:", "magnet:?xt", "bt://", "xlpan:",
};

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";
inline constexpr std::string_view kBtPrefix = "bt://";

}  // namespace play
