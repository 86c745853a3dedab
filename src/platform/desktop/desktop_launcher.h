#pragma once
#include <QString>

namespace desktop {

// Quotes one argument of a launcher's Exec line by the Desktop Entry rules: inside
// double quotes, with ", `, $ and \ escaped, then the backslashes doubled again
// because Exec is itself a string value; "%" becomes "%%".
QString quoteExecArgument(const QString& argument);

// Writes "Tavoli影视盒.desktop" into the user's desktop folder, pointing at this
// executable, replacing any earlier one. Returns false when it could not be written.
bool writeDesktopLauncher();

}  // namespace desktop
