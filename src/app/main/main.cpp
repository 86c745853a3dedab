// Tavoli影视盒: program entry.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTimer>
#include <cstdio>

#include "app/cli/command_line.h"
#include "app/shell/dialogs.h"
#include "app/logging/logging.h"
#include "app/shell/main_window.h"
#include "app/shell/open_controller.h"
#include "app/shell/program.h"
#include "app/shell/quitting.h"
#include "app/config/endpoints.h"
#include "page/skin/skin.h"
#include "platform/desktop/font_substitutions.h"
#include "platform/qt_text/qt_text.h"
#include "platform/desktop/qt_translations.h"
#include "platform/desktop/rendering.h"
#include "platform/single_instance/single_instance.h"
#include "platform/desktop/web_accessibility.h"
#include "web/fetch_hooks.h"

using qt_text::fromGbk;
using shell::MessageBox;
using shell::OpenController;
using shell::Program;
using shell::Quitting;
using skin::loadProgramResources;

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
    MessageBox::show(findOwnTopWindow(), {icon, fromGbk(title), fromGbk(message), QMessageBox::Ok},
                     QStringLiteral("友情提醒"));
    return 0;  // OK, the only button, minus one
}

cli::CommandLine readCommandLine(const QStringList& arguments) {
    return cli::parseCommandLine(arguments, QDir::currentPath(), cli::probePath);
}

// --help and --version answer before the application object exists, so without a display too.
bool answeredWithoutWindows(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const cli::CommandLine line = readCommandLine(arguments);
    if (line.outcome != cli::CommandLine::Outcome::ShowHelp &&
        line.outcome != cli::CommandLine::Outcome::ShowVersion)
        return false;
    std::fputs(line.text.toLocal8Bit().constData(), stdout);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("tavoli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    if (answeredWithoutWindows(argc, argv)) return 0;
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoli"));
    QApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    // A clear sans-serif CJK face for the windows; units that want another (宋体, a Kai
    // face) set their own.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans")});
    QApplication::setFont(font);
    desktop::substituteChineseFaces();        // 宋体 and the Kai face on Linux
    desktop::installQtChineseTranslations();  // 确定, 取消 and Qt's other texts
    desktop::enableWebAccessibilityWhenNeeded();  // before the first browser starts WebEngine

    // Page downloads are synchronous; the windows keep running while they read.
    web::setEventPump([] { QCoreApplication::processEvents(); });
    logging::installLibraryLogHook();
    web::setNoticeHook(showNoticeBox);
    loadProgramResources();

    // The outside addresses, read once: the build's defaults, then the environment.
    const config::Endpoints endpoints = config::ReadEndpoints();

    // The command line (Qt's own options already taken out), then one program per user: a
    // later start hands its arguments to the running one and ends.
    const cli::CommandLine line = readCommandLine(QApplication::arguments());
    if (line.outcome == cli::CommandLine::Outcome::Refuse) {
        std::fprintf(stderr, "tavoli: %s\n", line.text.toLocal8Bit().constData());
        return 2;
    }
    single_instance::SingleInstance instance(single_instance::SingleInstance::defaultSocketPath());
    switch (instance.start(cli::encodeRequests(line.requests))) {
        case single_instance::SingleInstance::Role::HandedOver:
            return 0;
        case single_instance::SingleInstance::Role::NoAnswer:
            std::fputs("tavoli: the running Tavoli影视盒 did not answer\n", stderr);
            return 1;
        case single_instance::SingleInstance::Role::First:
            break;
    }

    int exitCode = 0;
    {
        Quitting quitting;  // the close box, "关闭软件", SIGTERM and SIGINT end loading pages
        Program program(endpoints);
        OpenController opener(program.window(), program.session(), program.torrents());
        QObject::connect(&program, &Program::startUpFinished, &opener, &OpenController::startUpFinished);
        QObject::connect(&instance, &single_instance::SingleInstance::messageReceived, &opener,
                         &OpenController::openHandedOver);
        opener.open(line.requests);
        QTimer::singleShot(0, &program, &Program::start);
        exitCode = app.exec();
        program.history().close();  // first, so nothing after can keep the history from closing
    }
    web::setEventPump(nullptr);
    return exitCode;
}
