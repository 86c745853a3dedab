// Tavoli影视盒: program entry.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTimer>
#include <cstdio>

#include "app/session/player_session.h"
#include "app/cli/command_line.h"
#include "app/shell/dialogs.h"
#include "app/logging/logging.h"
#include "app/shell/main_window.h"
#include "app/shell/open_controller.h"
#include "app/shell/program.h"
#include "app/shell/quitting.h"
#include "app/shell/starting_window.h"
#include "app/config/endpoints.h"
#include "page/skin/skin.h"
#include "platform/desktop/font_substitutions.h"
#include "platform/fetch_loop/fetch_loop.h"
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
using shell::StartingWindow;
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

// The command line is judged before the application object exists, so a bad argument gets
// its message and exit code 2 with or without a display. Qt's own options stay for Qt.
cli::CommandLine readCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return cli::parseCommandLine(cli::withoutQtOptions(arguments), QDir::currentPath(), cli::probePath);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("tavoli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    const cli::CommandLine line = readCommandLine(argc, argv);
    switch (line.outcome) {
        case cli::CommandLine::Outcome::ShowHelp:
        case cli::CommandLine::Outcome::ShowVersion:
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        case cli::CommandLine::Outcome::Refuse:
            std::fprintf(stderr, "tavoli: %s\n", line.text.toLocal8Bit().constData());
            return 2;
        case cli::CommandLine::Outcome::Open:
            break;
    }
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoli"));
    QApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    // Docks and task switchers match the window to the application entry and its icon by this
    // id (the Wayland app id); on X11 they match its WM_CLASS "tavoli" to StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavoli.Tavoli"));
    // A clear sans-serif CJK face for the windows; units that want another (宋体, a Kai
    // face) set their own.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans")});
    QApplication::setFont(font);
    desktop::substituteChineseFaces();        // 宋体 and the Kai face on Linux
    desktop::installQtChineseTranslations();  // 确定, 取消 and Qt's other texts
    desktop::enableWebAccessibilityWhenNeeded();  // before the first browser starts WebEngine

    // Page downloads wait in this program's one event loop.
    fetch_loop::install();
    logging::installLibraryLogHook();
    web::setNoticeHook(showNoticeBox);
    loadProgramResources();

    // The outside addresses, read once: the build's defaults, then the environment.
    const config::Endpoints endpoints = config::ReadEndpoints();

    // One program per user: a later start hands its arguments to the running one and ends,
    // with 0 only once the running one has taken them.
    static_assert(cli::kMaxMessageSize <= single_instance::SingleInstance::kMaxMessageSize);
    single_instance::SingleInstance instance(single_instance::SingleInstance::defaultSocketPath());
    switch (instance.start(cli::encodeRequests(line.requests))) {
        case single_instance::SingleInstance::Role::HandedOver:
            return 0;
        case single_instance::SingleInstance::Role::Refused:
        case single_instance::SingleInstance::Role::TooLarge:
            std::fputs("tavoli: the running Tavoli影视盒 refused the arguments\n", stderr);
            return 2;
        case single_instance::SingleInstance::Role::NoAnswer:
            std::fputs("tavoli: the running Tavoli影视盒 did not take the arguments in time\n", stderr);
            return 1;
        case single_instance::SingleInstance::Role::First:
            break;
    }

    int exitCode = 0;
    {
        Quitting quitting;  // the close box, "关闭软件", SIGTERM and SIGINT end loading pages
        // On screen before the browsers are made, which takes a moment on a busy machine.
        std::unique_ptr<StartingWindow> starting = StartingWindow::showNow();
        Program program(endpoints);
        // What the command line and later starts ask waits in the session's queue until
        // start-up has finished.
        OpenController opener(program.window(), program.session(), program.torrents());
        // A later start's message is taken into the queue while its sender waits, and runs
        // after the answer has gone out.
        instance.setReceiver([&opener](const QByteArray& message) { return opener.takeHandedOver(message); });
        QObject::connect(&instance, &single_instance::SingleInstance::messageTaken, &opener,
                         &OpenController::playWaiting);
        opener.open(line.requests);
        QTimer::singleShot(0, &program, [&] { program.start(std::move(starting)); });
        exitCode = app.exec();
        instance.setReceiver({});  // the opener goes with this block
        program.session().recordUnplayed();  // taken but not played: kept in the history
        program.history().close();  // first, so nothing after can keep the history from closing
    }
    return exitCode;
}
