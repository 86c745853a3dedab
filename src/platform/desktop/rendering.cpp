#include "platform/desktop/rendering.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

namespace desktop {
namespace {

// A GPU that Mesa or a vendor driver can use shows up as a DRM render node.
bool hasGpuRenderNode() {
    const QDir dri(QStringLiteral("/dev/dri"));
    return !dri.entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

}  // namespace

void chooseRenderingForThisMachine() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || hasGpuRenderNode()) return;
    qputenv("QT_QUICK_BACKEND", "software");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-gpu");
}

}  // namespace desktop
