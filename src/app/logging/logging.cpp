#include "app/logging/logging.h"

#include <cstring>
#include <functional>

#include "web/fetch_hooks.h"

// Info and debug lines are off unless switched on; warnings would print, and none are used.
Q_LOGGING_CATEGORY(webLog, "tavoli.web", QtWarningMsg)
Q_LOGGING_CATEGORY(pageLog, "tavoli.page", QtWarningMsg)
Q_LOGGING_CATEGORY(playLog, "tavoli.play", QtWarningMsg)
Q_LOGGING_CATEGORY(catalogueLog, "tavoli.catalogue", QtWarningMsg)
Q_LOGGING_CATEGORY(historyLog, "tavoli.history", QtWarningMsg)
Q_LOGGING_CATEGORY(torrentLog, "tavoli.torrent", QtWarningMsg)
Q_LOGGING_CATEGORY(startupLog, "tavoli.startup", QtWarningMsg)

namespace {

const QLoggingCategory* categoryOf(const char* area) {
    for (const QLoggingCategory& category :
         {std::cref(webLog()), std::cref(pageLog()), std::cref(playLog()), std::cref(catalogueLog()),
          std::cref(historyLog()), std::cref(torrentLog())}) {
        if (std::strcmp(category.categoryName(), area) == 0) return &category;
    }
    return nullptr;
}

}  // namespace

namespace logging {

void installLibraryLogHook() {
    web::LogHook hook;
    hook.enabled = [](const char* area) {
        const QLoggingCategory* category = categoryOf(area);
        return category && category->isInfoEnabled();
    };
    hook.write = [](const char* area, const std::string& line) {
        if (const QLoggingCategory* category = categoryOf(area))
            qCInfo(*category).noquote() << QString::fromUtf8(line);
    };
    web::setLogHook(std::move(hook));
}

}  // namespace logging
