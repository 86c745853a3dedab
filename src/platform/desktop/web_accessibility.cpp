#include "platform/desktop/web_accessibility.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <QtGlobal>

namespace desktop {
namespace {

// One property of the AT-SPI status on the session bus; false when there is no bus or no
// accessibility service on it.
bool atSpiStatus(const char* property) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
    call.setAutoStartService(false);  // asking must not start the accessibility service
    // Short: without an accessibility service the bus answers at once that it has none.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

}  // namespace

bool assistiveTechnologyActive() {
    if (qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != 0) return true;
    return atSpiStatus("IsEnabled") || atSpiStatus("ScreenReaderEnabled");
}

void enableWebAccessibilityWhenNeeded() {
    if (!assistiveTechnologyActive()) return;
    // WebEngine on Linux keeps renderer accessibility off unless this is set; the flag then
    // builds the pages' accessibility trees from the first page on.
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--force-renderer-accessibility"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --force-renderer-accessibility");
}

}  // namespace desktop
