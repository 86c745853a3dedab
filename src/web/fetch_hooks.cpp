/*
 * Stores the notice hook and the log hook in function-local statics that setNoticeHook and
 * setLogHook replace; ShowNotice and logLine read them at each call and do nothing without one.
 */
#include "web/fetch_hooks.h"

namespace web {
namespace {

std::function<int(const std::string&, int, const std::string&)>& noticeSlot() {
    static std::function<int(const std::string&, int, const std::string&)> hook;
    return hook;
}

LogHook& logSlot() {
    static LogHook hook;
    return hook;
}

}  // namespace

void setNoticeHook(std::function<int(const std::string& message, int style, const std::string& title)> hook) {
    noticeSlot() = std::move(hook);
}

int ShowNotice(const std::string& message, std::optional<int> style, std::optional<std::string> title) {
    // Copied, so the running box survives a setNoticeHook called from inside it.
    auto hook = noticeSlot();
    if (!hook) return 0;
    return hook(message, style.value_or(0x40), title.value_or("友情提醒"));
}

void setLogHook(LogHook hook) {
    logSlot() = std::move(hook);
}

bool logEnabled(LogArea area) {
    const LogHook& hook = logSlot();
    return hook.enabled && hook.write && hook.enabled(area);
}

void logLine(LogArea area, const std::string& utf8Line) {
    if (logEnabled(area)) logSlot().write(area, utf8Line);
}

}  // namespace web
