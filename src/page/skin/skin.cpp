#include "page/skin/skin.h"

#include <QFile>
#include <QWidget>

// Resources of a static library must be registered by hand before first use, from the global
// namespace, where the resource compiler declares its initialiser.
static void registerResources() { Q_INIT_RESOURCE(tavoli); }

namespace skin {

namespace {

// The skin is read once and kept for every later window.
const QString& skinStyleSheet() {
    static const QString sheet = [] {
        loadProgramResources();
        QFile file(QStringLiteral(":/tavoli/skin.qss"));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return sheet;
}

}  // namespace

void loadProgramResources() {
    static const bool once = (registerResources(), true);
    (void)once;
}

void applySkin(QWidget* window) {
    if (!window) return;
    window->setStyleSheet(skinStyleSheet());
}

}  // namespace skin
