#include "app/play/play_rules.h"

#include <array>

#include "web/encoding.h"

namespace play {
namespace {

enum Prefix { Http, Ftp, Thunder, Ed2k, Magnet, Bt, Xlpan, Count };

// The seven play prefixes, then "ip代理" for the clipboard watch only.
constexpr std::array<std::string_view, 8> kPrefixes = {
    kPlayPrefixes[0], kPlayPrefixes[1], kPlayPrefixes[2], kPlayPrefixes[3],
    kPlayPrefixes[4], kPlayPrefixes[5], kPlayPrefixes[6], "ip\xB4\xFA\xC0\xED",
};
static_assert(Count == kPlayPrefixes.size());

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The prefix the text begins with; Count for none. The seven exclude one another.
Prefix playPrefixOf(std::string_view text) {
    for (int i = 0; i < Count; ++i) {
        if (startsWith(text, kPrefixes[i])) return static_cast<Prefix>(i);
    }
    return Count;
}

// The name an address of these kinds is recorded under: the text after its last "/", or for
// ed2k the file name its escapes spell.
std::string historyNameOf(Prefix prefix, const std::string& address) {
    return prefix == Ed2k ? web::DecodeEscapedName(address) : web::LastPathSegment(address);
}

PlayPlan submitAndRecord(std::string address, std::string name) {
    PlayPlan plan;
    plan.submitted = address;
    plan.recorded = HistoryEntry{std::move(name), std::move(address)};
    return plan;
}

PlayPlan rewritten(std::string address, std::string name) {
    PlayPlan plan = submitAndRecord(address, std::move(name));
    plan.shown = std::move(address);
    return plan;
}

// Hashes typed without a prefix: bare, with "/" and a one-digit or a two-digit file index.
PlayPlan hashPlan(const std::string& text) {
    switch (text.size()) {
        case 40:
            return rewritten(std::string(kMagnetPrefix) + text, text);
        case 42:
            return rewritten(std::string(kBtPrefix) + text, text);
        case 43: {
            const std::string address = std::string(kBtPrefix) + text;
            return rewritten(address, asciiUpper(address));
        }
        default:
            return {};
    }
}

PlayPlan magnetPlan(const std::string& text) {
    // A magnet link longer than the hash form is cut to it; it is recorded only when it is
    // exactly the hash form.
    const std::string address = text.substr(0, 60);
    PlayPlan plan;
    if (text.size() != 60) plan.shown = address;
    plan.submitted = address;
    if (address.size() == 60) plan.recorded = HistoryEntry{address, address};
    return plan;
}

PlayPlan btPlan(const std::string& text) {
    // "bt://" + hash without a file index is the torrent as a whole, named as it was typed.
    if (text.size() == 45) return rewritten(std::string(kMagnetPrefix) + text.substr(kBtPrefix.size()), text);
    if (text.size() > 45) return submitAndRecord(text, text);
    return {};
}

}  // namespace

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
            ++i;  // the second byte of a GBK character may look like a letter; it is not one
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool isPromptPrefix(std::string_view text) {
    for (std::string_view prefix : kPrefixes) {
        if (startsWith(text, prefix)) return true;
    }
    return false;
}

PlayPlan ApplyPlayRules(const std::string& address) {
    const Prefix prefix = playPrefixOf(address);
    switch (prefix) {
        case Magnet:
            return magnetPlan(address);
        case Bt:
            return btPlan(address);
        case Xlpan:
            return submitAndRecord(address, address);
        case Count:  // no prefix: perhaps a bare hash
            return hashPlan(address);
        case Http:
        case Ftp:
        case Thunder:
        case Ed2k:
            break;
    }
    return submitAndRecord(address, historyNameOf(prefix, address));
}

}  // namespace play
