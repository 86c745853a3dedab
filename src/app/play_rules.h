#pragma once
// The play rules: how the text of the address box is classified, rewritten,
// submitted to the cloud player page and recorded in the watch history. The
// rules work on GBK byte text through a small effects interface, so they run
// without a window; the play controller supplies the real effects.
#include <string>
#include <string_view>

namespace play {

// What the rules do to the outside world. The address is the GBK text of the
// address box at the moment it is read.
class PlayEffects {
public:
    virtual ~PlayEffects() = default;
    // Shows the side browser on the maker's cloud page and switches the clipboard watch on.
    virtual void beginPlay() = 0;
    virtual std::string address() = 0;
    virtual void setAddress(const std::string& address) = 0;
    // Types the address box text into the player page and presses its button.
    virtual void submit() = 0;
    // Sets the pending history name and appends (name, address) to the history.
    virtual void record(const std::string& name, const std::string& address) = 0;
    // Hides the side browser again.
    virtual void endPlay() = 0;
};

// The whole play flow over the address box: every rule that applies runs, in
// order, on the address as the rules before it left it.
void ApplyPlayRules(PlayEffects& effects);

// The address kinds the clipboard watch offers to play: the seven play prefixes
// and "ip代理" (in GBK).
bool IsPromptPrefix(std::string_view text);

// Upper-cases the ASCII letters of a byte text; GBK bytes stay as they are.
std::string AsciiUpper(std::string_view text);

inline constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";
inline constexpr std::string_view kBtPrefix = "bt://";

}  // namespace play
