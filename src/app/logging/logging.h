#pragma once
// The program's diagnostics: one logging category per subsystem, all off by default so the
// program prints nothing. Switch them on with QT_LOGGING_RULES, for example
//   QT_LOGGING_RULES="tavoli.*=true" tavoli
//   QT_LOGGING_RULES="tavoli.web=true;tavoli.play=true" tavoli
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(webLog)        // tavoli.web: each page fetch, its result, size and time
Q_DECLARE_LOGGING_CATEGORY(pageLog)       // tavoli.page: player page calls that time out
Q_DECLARE_LOGGING_CATEGORY(playLog)       // tavoli.play: plays asked for, run, submitted, recorded
Q_DECLARE_LOGGING_CATEGORY(catalogueLog)  // tavoli.catalogue: the film list's pages
Q_DECLARE_LOGGING_CATEGORY(historyLog)    // tavoli.history: a history file that cannot be opened or written
Q_DECLARE_LOGGING_CATEGORY(torrentLog)    // tavoli.torrent: a torrent that failed to load, and why
Q_DECLARE_LOGGING_CATEGORY(startupLog)    // tavoli.startup: start-up done (scripts/measure)

namespace logging {

// Sends the lines of the libraries without Qt (web::logLine) to the category of their area.
void installLibraryLogHook();

}  // namespace logging
