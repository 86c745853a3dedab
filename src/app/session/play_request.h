#pragma once
// One thing the user asked of the browsers, as a value: what to do and with which address.
// Every request is run once, in the order asked, by the player session.
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <string>

namespace session {

struct PlayRequest {
    enum class Kind {
        Rules,           // the play rules over the address (播放, Enter, copy prompt, history window)
        Submit,          // the address submitted as it is, nothing recorded (BT button, BT playlist)
        SwitchMode,      // 播放切换: click the player page's "layer1"
        StartPageCheck,  // start-up: switch the mode when the player page lacks its start-page marker
        ShowChannel,     // a channel page (the address) in the content browser, the player page reloaded
        ShowInPlayer,    // the address loaded into the player browser (the update's download page)
        WindowOnly,      // nothing of the browsers: only the window steps (a later start with no address)
    };

    Kind kind = Kind::Rules;
    std::string address;  // GBK for plays; a URL for the pages
    // Steps on the window taken first when the request's turn comes, so that they do not
    // disturb a request still waiting for the page (the copy prompt and a later start bring
    // the window to the front).
    std::function<void()> windowSteps;
    // The side browser goes to the maker's cloud page and is hidden first (the copy prompt).
    bool parksSideBrowser = false;
    // Submit without an address: works the address out when its turn comes (a .torrent file is
    // imported then, and its error box waited for); nothing is submitted when it gives none.
    using AddressWhenDue = std::function<QCoro::Task<std::optional<std::string>>()>;
    AddressWhenDue addressWhenDue;

    bool isPlay() const { return kind == Kind::Rules || kind == Kind::Submit; }

    static PlayRequest rules(std::string address) { return make(Kind::Rules, std::move(address)); }
    static PlayRequest submit(std::string address) { return make(Kind::Submit, std::move(address)); }
    static PlayRequest submitWhenDue(AddressWhenDue address) {
        PlayRequest request = make(Kind::Submit);
        request.addressWhenDue = std::move(address);
        return request;
    }
    static PlayRequest switchMode() { return make(Kind::SwitchMode); }
    static PlayRequest startPageCheck() { return make(Kind::StartPageCheck); }
    static PlayRequest showChannel(std::string pageUrl) {
        return make(Kind::ShowChannel, std::move(pageUrl));
    }
    static PlayRequest showInPlayer(std::string url) { return make(Kind::ShowInPlayer, std::move(url)); }
    static PlayRequest windowOnly(std::function<void()> steps) {
        PlayRequest request = make(Kind::WindowOnly);
        request.windowSteps = std::move(steps);
        return request;
    }

private:
    static PlayRequest make(Kind kind, std::string address = {}) {
        PlayRequest request;
        request.kind = kind;
        request.address = std::move(address);
        return request;
    }
};

}  // namespace session
