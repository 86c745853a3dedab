/*
 * Defines the start-up category; only warnings and worse are on by default.
 */
#include "app/startup_log.h"

Q_LOGGING_CATEGORY(startupLog, "tavoli.startup", QtWarningMsg)
