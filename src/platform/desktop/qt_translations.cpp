/*
 * Loads Qt's Chinese catalogues from Qt's translations folder and installs each one that is found;
 * only the base catalogue decides the result.
 */
#include "platform/desktop/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace desktop {

bool installQtChineseTranslations() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool baseFound = false;
    for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        // Owned by the application, so the texts stay translated for the whole run.
        auto* translator = new QTranslator(QCoreApplication::instance());
        // A catalogue that is missing or cannot be installed is deleted at once, so only working
        // translators stay under the application.
        if (translator->load(QString::fromLatin1(catalogue), folder) &&
            QCoreApplication::installTranslator(translator)) {
            baseFound = baseFound || QLatin1String(catalogue) == QLatin1String("qtbase_zh_CN");
        } else {
            delete translator;
        }
    }
    return baseFound;
}

}  // namespace desktop
