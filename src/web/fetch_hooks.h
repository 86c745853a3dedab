#pragma once
// The ways the libraries without a window reach the program without linking it: the notice box
// and the diagnostics log. The program installs them at start-up.
#include <functional>
#include <optional>
#include <string>

namespace web {

// The message box behind ShowNotice; the program installs one owned by its first visible window.
// It receives the message, the style flags and the title, and returns the button code minus 1.
void setNoticeHook(std::function<int(const std::string& message, int style, const std::string& title)> hook);

// Style left out: 0x40 (information, OK); title left out: "友情提醒". Returns 0 when no hook is set.
int ShowNotice(const std::string& message, std::optional<int> style = {},
               std::optional<std::string> title = {});

// Diagnostics of the libraries without Qt. Each line belongs to the subsystem that writes it; the
// program sends it to that subsystem's Qt logging category ("tavoli.web", "tavoli.page", ...),
// off unless the user switches it on. Without a hook nothing is logged.
enum class LogArea { web, page, catalogue, history, torrent };
struct LogHook {
    std::function<bool(LogArea area)> enabled;
    std::function<void(LogArea area, const std::string& utf8Line)> write;
};
void setLogHook(LogHook hook);
// Whether lines of the area are wanted: callers skip building a line nobody reads.
bool logEnabled(LogArea area);
void logLine(LogArea area, const std::string& utf8Line);

}  // namespace web
