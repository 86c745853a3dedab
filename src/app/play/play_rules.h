#pragma once
// The play rules: how a play address is classified, rewritten, submitted to the
// cloud player page and recorded in the watch history. The rules work on GBK byte
// text through a small effects interface, so they run without a window; the player
// session supplies the real effects.
#include <string>
#include <string_view>

namespace play {

// What the rules do to the outside world. Addresses are GBK text.
class PlayEffects {
public:
    virtual ~PlayEffects() = default;
    // Shows the side browser on the maker's cloud page and switches the clipboard watch on.
    virtual void beginPlay() = 0;
    // A rule rewrote the address: the address box shows the new text.
    virtual void showAddress(const std::string& address) = 0;
    // Types the address into the player page and presses its button.
    virtual void submit(const std::string& address) = 0;
    // Sets the pending history name and appends (name, address) to the history.
    virtual void record(const std::string& name, const std::string& address) = 0;
    // Hides the side browser again.
    virtual void endPlay() = 0;
};

// The whole play flow over one address: every rule that applies runs, in order, on the
// address as the rules before it left it. The address is this play's own value; nothing
// is read back from a window, so a play started meanwhile cannot change it.
void ApplyPlayRules(const std::string& address, PlayEffects& effects);

// The address kinds the clipboard watch offers to play: the seven play prefixes
// and "ip代理" (in GBK).
bool IsPromptPrefix(std::string_view text);

// Upper-cases the ASCII letters of a byte text; GBK bytes stay as they are.
std::string AsciiUpper(std::string_view text);

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";
inline constexpr std::string_view kBtPrefix = "bt://";

}  // namespace play
