#pragma once
// One thing the user asked of the browsers, as a value: what to do and with which address.
// Every request is run once, in the order asked, by the player session.
#include <functional>
#include <optional>
#include <string>

struct PlayRequest {
    enum class Kind {
        Rules,            // the play rules over the address (播放, Enter, copy prompt, history window)
        Submit,           // the address submitted as it is, nothing recorded (BT button, BT playlist)
        SwitchMode,       // 播放切换: click the player page's "layer1"
        StartPageCheck,   // start-up: switch the mode when the player page lacks its start-page marker
        ShowChannel,      // a channel page (the address) in the content browser, the player page reloaded
        ShowInPlayer,     // the address loaded into the player browser (the update's download page)
        ParkSideBrowser,  // the side browser to the maker's cloud page, hidden (a window has closed)
        WindowStep,       // no browser: only the step (a later start brings the window to the front)
    };

    Kind kind = Kind::Rules;
    std::string address;  // GBK for plays; a URL for the pages
    // WindowStep: what it does to the window when its turn comes.
    std::function<void()> step;
    // Submit without an address: works the address out when its turn comes (a .torrent file is
    // imported then); nothing is submitted when it gives none.
    std::function<std::optional<std::string>()> addressWhenDue;

    bool isPlay() const { return kind == Kind::Rules || kind == Kind::Submit; }

    static PlayRequest rules(std::string address) { return {Kind::Rules, std::move(address), {}, {}}; }
    static PlayRequest submit(std::string address) { return {Kind::Submit, std::move(address), {}, {}}; }
    static PlayRequest submitWhenDue(std::function<std::optional<std::string>()> address) {
        return {Kind::Submit, {}, {}, std::move(address)};
    }
    static PlayRequest switchMode() { return {Kind::SwitchMode, {}, {}, {}}; }
    static PlayRequest startPageCheck() { return {Kind::StartPageCheck, {}, {}, {}}; }
    static PlayRequest showChannel(std::string pageUrl) { return {Kind::ShowChannel, std::move(pageUrl), {}, {}}; }
    static PlayRequest showInPlayer(std::string url) { return {Kind::ShowInPlayer, std::move(url), {}, {}}; }
    static PlayRequest parkSideBrowser() { return {Kind::ParkSideBrowser, {}, {}, {}}; }
    static PlayRequest windowStep(std::function<void()> step) {
        return {Kind::WindowStep, {}, std::move(step), {}};
    }
};
