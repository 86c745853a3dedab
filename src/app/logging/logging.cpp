/*
 * Defines one logging category per area at warning level, so info lines stay off, and routes the
 * Qt-free libraries' lines into them through a hook that reports whether an area's category shows
 * info.
 */
#include "app/logging/logging.h"

#include "web/diagnostics_log.h"

// Info and debug lines are off unless switched on; warnings would print, and none are used.
Q_LOGGING_CATEGORY(webLog, "tavoli.web", QtWarningMsg)
Q_LOGGING_CATEGORY(pageLog, "tavoli.page", QtWarningMsg)
Q_LOGGING_CATEGORY(playLog, "tavoli.play", QtWarningMsg)
Q_LOGGING_CATEGORY(catalogueLog, "tavoli.catalogue", QtWarningMsg)
Q_LOGGING_CATEGORY(historyLog, "tavoli.history", QtWarningMsg)
Q_LOGGING_CATEGORY(torrentLog, "tavoli.torrent", QtWarningMsg)
Q_LOGGING_CATEGORY(startupLog, "tavoli.startup", QtWarningMsg)

namespace {

const QLoggingCategory& categoryOf(web::LogArea area) {
    switch (area) {
        case web::LogArea::web: return webLog();
        case web::LogArea::page: return pageLog();
        case web::LogArea::catalogue: return catalogueLog();
        case web::LogArea::history: return historyLog();
        case web::LogArea::torrent: return torrentLog();
    }
    // A LogArea value the switch does not name ends here and logs under tavoli.web.
    return webLog();
}

}  // namespace

namespace logging {

void installLibraryLogHook() {
    web::LogHook hook;
    hook.enabled = [](web::LogArea area) { return categoryOf(area).isInfoEnabled(); };
    hook.write = [](web::LogArea area, const std::string& line) {
        // noquote keeps the line as written, without the quotes and escapes QDebug adds to
        // strings; the bytes are read as UTF-8.
        qCInfo(categoryOf(area)).noquote() << QString::fromUtf8(line);
    };
    web::setLogHook(std::move(hook));
}

}  // namespace logging
