#pragma once

namespace desktop {

// Makes Qt's own texts speak Chinese like the rest of the program, whatever the user's locale:
// the standard buttons of message boxes (确定, 取消), the file dialog, the edit boxes' and the
// browsers' context menus. Loads Qt's Chinese translations as the system installed them (the
// Debian package qt6-translations-l10n); without them Qt stays in English. Call once the
// QCoreApplication exists, before any window. Returns whether Qt's base texts were found.
bool installQtChineseTranslations();

}  // namespace desktop
