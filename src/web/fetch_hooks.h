#pragma once
// The two ways the web library reaches the windows without linking them: an event pump run
// during long work, and the notice box. The program installs both at start-up.
#include <functional>
#include <optional>
#include <string>

namespace web {

// Called before each 1,024-byte read of a fetch and after each byte of the URL escape.
void setEventPump(std::function<void()> pump);
void pumpEvents();  // runs the installed pump; nothing when none is installed

// The message box behind ShowNotice; the program installs one owned by its first visible window.
// It receives the message, the style flags and the title, and returns the button code minus 1.
void setNoticeHook(std::function<int(const std::string& message, int style, const std::string& title)> hook);

// Style left out: 0x40 (information, OK); title left out: "友情提醒". Returns 0 when no hook is set.
int ShowNotice(const std::string& message, std::optional<int> style = {},
               std::optional<std::string> title = {});

}  // namespace web
