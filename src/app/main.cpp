// Tavoli影视盒: program entry.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>

#include "app/main_window.h"
#include "app/program.h"
#include "app/quitting.h"
#include "config/endpoints.h"
#include "page/skin.h"
#include "platform/qt_text.h"
#include "platform/rendering.h"
#include "web/fetch_hooks.h"

namespace {

// The first visible top-level window of this process owns the notice box.
QWidget* findOwnTopWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow()) return widget;
    return nullptr;
}

int showNoticeBox(const std::string& message, int style, const std::string& title) {
    const QMessageBox::Icon icon = (style & 0x10)   ? QMessageBox::Critical
                                   : (style & 0x40) ? QMessageBox::Information
                                                    : QMessageBox::NoIcon;
    QMessageBox box(icon, fromGbk(title), fromGbk(message), QMessageBox::Ok, findOwnTopWindow());
    box.exec();
    return 0;  // OK, the only button, minus one
}

}  // namespace

int main(int argc, char* argv[]) {
    platform::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoli"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavoli影视盒"));
    QApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    // A clear sans-serif CJK face for the windows; units that want another (宋体, a Kai
    // face) set their own.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans")});
    QApplication::setFont(font);

    // Page downloads are synchronous; the windows keep running while they read.
    web::setEventPump([] { QCoreApplication::processEvents(); });
    web::setNoticeHook(showNoticeBox);
    loadProgramResources();

    // The outside addresses, read once: the build's defaults, then the environment.
    const config::Endpoints endpoints = config::ReadEndpoints();

    int exitCode = 0;
    {
        Quitting quitting;  // the close box, "关闭软件", SIGTERM and SIGINT end loading pages
        Program program(endpoints);
        program.window().showMaximized();
        QTimer::singleShot(0, &program, &Program::startUp);
        exitCode = app.exec();
        program.history().close();  // first, so nothing after can keep the history from closing
    }
    web::setEventPump(nullptr);
    return exitCode;
}
