#pragma once
// Scaffolding for the tests that drive real windows: a private home for the test, a helper that
// answers modal dialogs, and the main() every such test shares.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "web/fetch_hooks.h"

namespace testsupport {

// Run before the QApplication exists: keeps the test's desktop launcher, profile and
// history out of the user's home.
inline void isolateHome(const QTemporaryDir& home) {
    QByteArray path = home.path().toUtf8();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
}

// Runs handle on the first modal widget of type T that shows up, from inside its own event
// loop, so the test can trigger a handler that opens a dialog with exec() synchronously.
// With an owner the polling timer dies with it, so a dialog that never comes leaves nothing
// behind that would later call handle.
template <typename T>
void handleNextModal(std::function<void(T*)> handle, QObject* owner = nullptr) {
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget) return;
        timer->stop();
        timer->deleteLater();
        handle(widget);
    });
    timer->start();
}

}  // namespace testsupport

// main() for a Qt Test class that drives real windows: a temporary home, shared GL contexts
// for WebEngine, and the fetch's event pump running the application's events.
#define TAVOLI_GUI_TEST_MAIN(TestClass)                               \
    int main(int argc, char** argv) {                                 \
        QTemporaryDir home;                                           \
        testsupport::isolateHome(home);                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);   \
        QApplication app(argc, argv);                                 \
        web::setEventPump([] { QCoreApplication::processEvents(); }); \
        int result = 0;                                               \
        {                                                             \
            TestClass test;                                           \
            result = QTest::qExec(&test, argc, argv);                 \
        }                                                             \
        web::setEventPump(nullptr);                                   \
        return result;                                                \
    }
