// The play rules over any text: a link is played as that link, and one play submits at most
// once and records at most once.
#include <array>

#include "app/play/play_rules.h"
#include "fuzz/support/fuzz_check.h"

namespace {

constexpr std::array<std::string_view, 7> kPlayPrefixes = {
    "http://", "ftp://", "thunder", "ed2k:", "magnet:?xt", "bt://", "xlpan:",
};

bool beginsWithPlayPrefix(std::string_view text) {
    for (std::string_view prefix : kPlayPrefixes)
        if (text.starts_with(prefix)) return true;
    return false;
}

// What a text that begins with a play prefix may be submitted as: itself, or cut by its own
// kind's rule (a magnet link to the hash form, a whole-torrent bt address to its magnet).
bool submittedAsItsLink(const std::string& text, const std::string& submitted) {
    if (submitted == text) return true;
    if (text.starts_with("magnet:?xt")) return submitted == text.substr(0, 60);
    if (text.starts_with(play::kBtPrefix) && text.size() == 45)
        return submitted == std::string(play::kMagnetPrefix) + text.substr(play::kBtPrefix.size());
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::bytesOf(data, size));
    const play::PlayPlan plan = play::ApplyPlayRules(text);

    // Shown, submitted and recorded are one address: what the box shows is what was sent, and
    // the history keeps what was sent.
    if (plan.shown) FUZZ_CHECK(plan.submitted && *plan.shown == *plan.submitted);
    if (plan.recorded) FUZZ_CHECK(plan.submitted && plan.recorded->address == *plan.submitted);

    if (beginsWithPlayPrefix(text)) {
        if (plan.submitted) FUZZ_CHECK(submittedAsItsLink(text, *plan.submitted));
        // Only a magnet link that is not the hash form and a short bt address go unrecorded or unsent.
        if (!text.starts_with("magnet:?xt") && !text.starts_with(play::kBtPrefix))
            FUZZ_CHECK(plan.submitted && plan.recorded && !plan.shown);
    } else {
        // Without a prefix only the hash lengths play, and always as the program's own forms.
        const bool hashLength = size == 40 || size == 42 || size == 43;
        FUZZ_CHECK(plan.submitted.has_value() == hashLength);
        if (plan.submitted) {
            FUZZ_CHECK(plan.shown && plan.recorded);
            FUZZ_CHECK(*plan.submitted == std::string(size == 40 ? play::kMagnetPrefix : play::kBtPrefix) + text);
        }
    }
    // The rules read nothing but the text: the same text plays the same way.
    FUZZ_CHECK(play::ApplyPlayRules(text) == plan);
    return 0;
}
