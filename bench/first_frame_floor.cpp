// The floor of the first frame: a bare Qt window of the starting window's size in a program that
// loads the same WebEngine libraries as the program, and nothing else. scripts/bench-first-frame
// times it side by side with the program from process start to the first window mapped.
#include <QApplication>
#include <QWebEngineView>
#include <QWidget>

#include "platform/desktop/rendering.h"

int main(int argc, char* argv[]) {
    // Keeps the WebEngine libraries loaded at start, as the program has them, without making a view.
    const void* volatile engine = &QWebEngineView::staticMetaObject;
    (void)engine;
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("first frame floor"));
    window.resize(320, 110);
    window.show();
    return app.exec();
}
