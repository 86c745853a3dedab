#include "app/play/play_rules.h"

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

void ApplyPlayRules(const std::string& address, PlayEffects& effects) {
    effects.beginPlay();

    // The prefixes are read once: a rule that rewrites the address does not make
    // a later prefix rule apply.
    std::string a = address;
    std::array<bool, Count> began{};
    for (int i = 0; i < Count; ++i) began[i] = startsWith(a, kPrefixes[i]);

    auto rewrite = [&](std::string next) {
        a = std::move(next);
        effects.showAddress(a);
    };
    auto submitAndRecord = [&](const std::string& name) {
        effects.submit(a);
        effects.record(name, a);
    };

    if (began[Http]) submitAndRecord(web::LastPathSegment(a));
    if (began[Ftp]) submitAndRecord(web::LastPathSegment(a));
    if (began[Thunder]) submitAndRecord(web::LastPathSegment(a));
    if (began[Ed2k]) submitAndRecord(web::DecodeEscapedName(a));

    if (began[Magnet]) {
        // A magnet link longer than the hash form is cut to it; it is recorded only
        // when it is exactly the hash form.
        if (a.size() != 60) {
            rewrite(a.substr(0, 60));
            effects.submit(a);
        }
        if (a.size() == 60) submitAndRecord(a);
    }

    if (began[Bt]) {
        if (a.size() == 45) {
            // "bt://" + hash without a file index is the torrent as a whole.
            const std::string name = a;
            rewrite(std::string(kMagnetPrefix) + a.substr(kBtPrefix.size()));
            submitAndRecord(name);
        }
        if (a.size() > 45) submitAndRecord(a);
    }

    if (began[Xlpan]) submitAndRecord(a);

    // Hashes typed without a prefix: bare, with "/" and a one-digit or a two-digit file index.
    if (a.size() == 40) {
        const std::string name = a;
        rewrite(std::string(kMagnetPrefix) + a);
        submitAndRecord(name);
    }
    if (a.size() == 42) {
        const std::string name = a;
        rewrite(std::string(kBtPrefix) + a);
        submitAndRecord(name);
    }
    if (a.size() == 43) {
        rewrite(std::string(kBtPrefix) + a);
        submitAndRecord(AsciiUpper(a));
    }

    effects.endPlay();
}

}  // namespace play
