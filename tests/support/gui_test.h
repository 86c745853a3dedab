#pragma once
// Scaffolding for the tests that drive real windows: a private home for the test, a helper that
// acts from inside the program's nested event loops, and the main() every such test shares.
#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/desktop/font_substitutions.h"
#include "platform/desktop/qt_translations.h"
#include "platform/fetch_loop/fetch_loop.h"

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

// Runs step once, as soon as ready() holds, checking every 20 ms from whatever event loop is
// running: lets a test act inside a nested loop of the program (a window opened with exec(),
// a play waiting for its page). Message boxes and the file dialog are answered through the
// program's own seam (app/dialogs.h) instead. With an owner the timer dies with it.
inline void whenReady(QObject* owner, std::function<bool()> ready, std::function<void()> step) {
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, ready = std::move(ready), step = std::move(step)] {
        if (!ready()) return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

// Picks row of a drop-down list the way a user does: opens the list and clicks the row. The
// caller checks QTest::currentTestFailed() after it.
inline void chooseRow(QComboBox* box, int row) {
    QVERIFY(row >= 0);
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QTRY_VERIFY(!view->isVisible());
}

}  // namespace testsupport

// main() for a Qt Test class that drives real windows: a temporary home, shared GL contexts
// for WebEngine, Qt's texts in Chinese and the faces the windows name mapped as in the program,
// and the fetch's event pump running the application's events.
#define TAVOLI_GUI_TEST_MAIN(TestClass)                               \
    int main(int argc, char** argv) {                                 \
        QTemporaryDir home;                                           \
        testsupport::isolateHome(home);                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);   \
        QApplication app(argc, argv);                                 \
        desktop::installQtChineseTranslations();                     \
        desktop::substituteChineseFaces();                           \
        fetch_loop::install();                                        \
        int result = 0;                                               \
        {                                                             \
            TestClass test;                                           \
            result = QTest::qExec(&test, argc, argv);                 \
        }                                                             \
        return result;                                                \
    }
