#pragma once
// Diagnostics of the libraries without Qt. Each line belongs to the subsystem that writes it; the
// program sends it to that subsystem's Qt logging category ("tavoli.web", "tavoli.page", ...),
// off unless the user switches it on. The sink is process-wide, as Qt's logging categories
// are: the program sets it once (logging::installLibraryLogHook); without one nothing is logged.
#include <functional>
#include <string>

namespace web {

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
