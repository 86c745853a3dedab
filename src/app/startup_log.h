#pragma once
#include <QLoggingCategory>

// Off by default; scripts/measure switches it on with
// QT_LOGGING_RULES="tavoli.startup.debug=true" to learn when start-up is done.
Q_DECLARE_LOGGING_CATEGORY(startupLog)
