#pragma once
// One thing asked of the cloud player page, as a value: what to do and with which address.
#include <functional>
#include <string>

namespace session {

struct PlayRequest {
    enum class Kind {
        Rules,           // the play rules over the address (播放, Enter, copy prompt, history window)
        Submit,          // the address submitted as it is, nothing recorded (BT button, BT playlist)
        SwitchMode,      // 播放切换: click the player page's "layer1"
        StartPageCheck,  // start-up: switch the mode when the player page lacks its start-page marker
    };

    Kind kind = Kind::Rules;
    std::string address;  // GBK; plays only
    // Runs when the request gets its turn, before the address is shown: the steps an entry
    // point takes around its play (the copy prompt brings the window back first).
    std::function<void()> prepare;

    bool isPlay() const { return kind == Kind::Rules || kind == Kind::Submit; }

    static PlayRequest rules(std::string address, std::function<void()> prepare = {}) {
        return {Kind::Rules, std::move(address), std::move(prepare)};
    }
    static PlayRequest submit(std::string address) { return {Kind::Submit, std::move(address), {}}; }
    static PlayRequest switchMode() { return {Kind::SwitchMode, {}, {}}; }
    static PlayRequest startPageCheck() { return {Kind::StartPageCheck, {}, {}}; }
};

}  // namespace session
