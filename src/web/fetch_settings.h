#pragma once
// What every page fetch keeps: the limits a fetch must stay within, and the message box 网页_访问
// shows a wrong argument in. They belong to the fetch loop the fetches wait in (web::FetchLoop):
// whoever builds the loop gives them, so nothing has to be set up in a certain order beside it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace web {

// Limits every fetch keeps, so a hostile or broken site can neither hold the program nor fill
// its memory: a fetch that breaks one gives "". Tests lower them.
struct FetchLimits {
    long connectSeconds = 20;
    long stallSeconds = 30;  // the longest wait without a single byte arriving
    long totalSeconds = 60;  // the whole fetch, redirects included, as a browser gives up
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // far above any real page
};

// The message box behind ShowNotice: it receives the message, the style flags and the title, and
// returns the button code minus 1. The program's is owned by its first visible window.
using NoticeBox = std::function<int(const std::string& message, int style, const std::string& title)>;

struct FetchSettings {
    FetchLimits limits;
    NoticeBox notice;  // none: a notice is not shown, and reads as OK
};

// Shows the message in the box. Style left out: 0x40 (information, OK); title left out:
// "友情提醒". Returns 0 when there is no box.
int ShowNotice(const NoticeBox& box, const std::string& message, std::optional<int> style = {},
               std::optional<std::string> title = {});

}  // namespace web
