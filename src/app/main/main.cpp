// Tavoli影视盒: program entry.
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineView>
#include <climits>
#include <cstdio>
#include <memory>

#include "app/cli/command_line.h"
#include "app/main/program_start.h"
#include "app/session/player_session.h"
#include "app/starting/quitting.h"
#include "app/starting/starting_window.h"
#include "platform/desktop/rendering.h"
#include "platform/single_instance/single_instance.h"

using app_main::ProgramStart;
using shell::Quitting;
using shell::StartingWindow;

namespace {

// The command line is judged before the application object exists, so a bad argument gets
// its message and exit code 2 with or without a display. Qt's own options stay for Qt.
cli::CommandLine readCommandLine(int argc, char* argv[]) {
    char folder[PATH_MAX];
    const QByteArray workingDirectory = ::getcwd(folder, sizeof folder) ? QByteArray(folder) : QByteArray();
    const QStringList arguments = cli::argumentsOf(argc, argv, workingDirectory);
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
    // WebEngine is loaded with the executable, before the application object is made, as it
    // asks; the rest of the program comes with its module after the first frame.
    const void* volatile engine = &QWebEngineView::staticMetaObject;
    (void)engine;
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoli"));
    QApplication::setApplicationVersion(QStringLiteral("2.8.1"));
    // Docks and task switchers match the window to the application entry and its icon by this
    // id (the Wayland app id); on X11 they match its WM_CLASS "tavoli" to StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavoli.Tavoli"));

    // One program per user: a later start hands its arguments to the running one and ends,
    // with 0 only once the running one has taken them.
    static_assert(cli::kMaxMessageSize <= single_instance::SingleInstance::kMaxMessageSize);
    single_instance::SingleInstance instance(single_instance::SingleInstance::defaultSocketPath());
    switch (instance.start(cli::encodeRequests(line.requests))) {
        case single_instance::SingleInstance::Role::HandedOver:
            return 0;
        case single_instance::SingleInstance::Role::Refused:
        case single_instance::SingleInstance::Role::TooLarge:
            std::fprintf(stderr,
                         "tavoli: the running Tavoli影视盒 refused the arguments: it could not read them, "
                         "or more than %zu plays would be waiting there\n",
                         session::PlayerSession::kMaxWaiting);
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
        // The starting window is the first thing on screen, in its own skin; everything else
        // (fonts, translations, the settings file, the browsers, the program) is made once its
        // first frame is there, from the running loop.
        auto starting = std::make_unique<StartingWindow>();
        QObject::connect(starting.get(), &StartingWindow::closedByUser, [&quitting] { quitting.now(0); });
        ProgramStart programStart(instance, line.requests, quitting);
        auto makeProgram = [&programStart, &starting, &quitting] {
            if (starting && !programStart.makeProgram(std::move(starting))) quitting.now(1);
        };
        QObject::connect(starting.get(), &StartingWindow::firstFrameDone, &programStart, makeProgram);
        // A desktop that never shows the window (it maps it minimised, say) does not hold the start.
        QTimer::singleShot(1000, &programStart, makeProgram);
        starting->show();
        exitCode = app.exec();
        programStart.finish();
    }
    return exitCode;
}
