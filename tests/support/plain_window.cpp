// tavoli_plain_window APP_ID
//
// A plain window of another program, with the given application id, for tests that need some
// other program's window to hold the keyboard focus. Runs until it is stopped.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1) QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    QWidget window;
    window.setWindowTitle(QStringLiteral("another program"));
    window.resize(320, 200);
    window.show();
    return app.exec();
}
