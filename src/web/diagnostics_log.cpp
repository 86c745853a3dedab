/*
 * Holds the process-wide log hook in a function-local static; logLine writes through it only when
 * both functions are set and enabled(area) agrees.
 */
#include "web/diagnostics_log.h"

namespace web {
namespace {

LogHook& logSlot() {
    static LogHook hook;
    return hook;
}

}  // namespace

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
