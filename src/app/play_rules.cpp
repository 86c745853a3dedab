#include "app/play_rules.h"

#include <array>

#include "web/encoding.h"

namespace play {
namespace {

enum Prefix { Http, Ftp, Thunder, Ed2k, Magnet, Bt, Xlpan, Count };

// The seven play prefixes, in rule order. "ip代理" follows for the clipboard watch only.
constexpr std::array<std::string_view, 8> kPrefixes = {
    "http://", "ftp://", "thunder", "ed2k:", "magnet:?xt", "bt://", "xlpan:", "ip\xB4\xFA\xC0\xED",
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Submits the address and records it under a name made from the address itself.
template <typename NameOf>
void submitAndRecord(PlayEffects& effects, NameOf nameOf) {
    effects.submit();
    std::string address = effects.address();
    effects.record(nameOf(address), address);
}

void recordCurrent(PlayEffects& effects, const std::string& name) {
    effects.record(name, effects.address());
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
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

bool IsPromptPrefix(std::string_view text) {
    for (std::string_view prefix : kPrefixes) {
        if (startsWith(text, prefix)) return true;
    }
    return false;
}

void ApplyPlayRules(PlayEffects& effects) {
    effects.beginPlay();

    // The prefixes are read once: a rule that rewrites the address does not make
    // a later prefix rule apply.
    const std::string first = effects.address();
    std::array<bool, Count> began{};
    for (int i = 0; i < Count; ++i) began[i] = startsWith(first, kPrefixes[i]);

    auto lastSegment = [](const std::string& a) { return web::LastPathSegment(a); };
    auto itself = [](const std::string& a) { return a; };

    if (began[Http]) submitAndRecord(effects, lastSegment);
    if (began[Ftp]) submitAndRecord(effects, lastSegment);
    if (began[Thunder]) submitAndRecord(effects, lastSegment);
    if (began[Ed2k]) submitAndRecord(effects, [](const std::string& a) { return web::DecodeEscapedName(a); });

    if (began[Magnet]) {
        // A magnet link longer than the hash form is cut to it; it is recorded only
        // when it is exactly the hash form.
        std::string a = effects.address();
        if (a.size() != 60) {
            effects.setAddress(a.substr(0, 60));
            effects.submit();
        }
        if (effects.address().size() == 60) submitAndRecord(effects, itself);
    }

    if (began[Bt]) {
        std::string a = effects.address();
        if (a.size() == 45) {
            // "bt://" + hash without a file index is the torrent as a whole.
            effects.setAddress(std::string(kMagnetPrefix) + a.substr(kBtPrefix.size()));
            effects.submit();
            recordCurrent(effects, a);
        }
        if (effects.address().size() > 45) submitAndRecord(effects, itself);
    }

    if (began[Xlpan]) submitAndRecord(effects, itself);

    // Hashes typed without a prefix: bare, with "/" and a one-digit or a two-digit file index.
    std::string a = effects.address();
    if (a.size() == 40) {
        effects.setAddress(std::string(kMagnetPrefix) + a);
        effects.submit();
        recordCurrent(effects, a);
    }
    a = effects.address();
    if (a.size() == 42) {
        effects.setAddress(std::string(kBtPrefix) + a);
        effects.submit();
        recordCurrent(effects, a);
    }
    a = effects.address();
    if (a.size() == 43) {
        std::string withPrefix = std::string(kBtPrefix) + a;
        effects.setAddress(withPrefix);
        effects.submit();
        recordCurrent(effects, AsciiUpper(withPrefix));
    }

    effects.endPlay();
}

}  // namespace play
