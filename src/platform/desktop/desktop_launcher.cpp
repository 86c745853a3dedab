/*
 * Builds a Desktop Entry launcher for this executable and writes it to the user's desktop folder,
 * quoting the program path so that the Exec line parses back to exactly that path.
 */
#include "platform/desktop/desktop_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace desktop {

QString quoteExecArgument(const QString& argument) {
    QString quoted;
    for (QChar c : argument) {
        // Worked through for a$b: this loop gives a\$b, the quotes give "a\$b", and the doubling
        // below gives "a\\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // The Exec value is read as a string first, which takes one level of backslashes.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    // % starts a field code in Exec, so a literal one is written twice: 50% becomes "50%%".
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

bool writeDesktopLauncher() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir().mkpath(desktop)) return false;
    const QString program = QCoreApplication::applicationFilePath();
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Tavoli影视盒\n"
                             "Exec=%1\n"
                             "Terminal=false\n")
                             .arg(quoteExecArgument(program));
    // QSaveFile writes to a temporary file and replaces the launcher only on commit(), so a failed
    // write leaves any earlier launcher as it was.
    QSaveFile file(QDir(desktop).filePath(QStringLiteral("Tavoli影视盒.desktop")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    if (!file.commit()) return false;
    // Makes the file executable for its owner; the result is not checked, so true means only that
    // the file was written.
    QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) | QFile::ExeOwner |
                                               QFile::ExeUser);
    return true;
}

}  // namespace desktop
