// "关闭软件" from the tray menu while start-up's update check is still reading a page that
// trickles in: the run must end at once. In process, because a tray menu cannot be reached
// from outside under Xvfb; the other ways of quitting run the real executable (quit_test).
#include <QAction>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "app/shell/program_window.h"
#include "app/shell/program.h"
#include "support/gui_test.h"
#include "support/http_server.h"
#include "web/page_fetch.h"

using shell::Program;

class QuitMenuTest : public QObject {
    Q_OBJECT

private slots:
    void closeProgramEndsTheRunWhileTheUpdatePageTrickles() {
        testsupport::HttpServer site([](const testsupport::HttpRequest& request) {
            if (request.path == "/bb1.html") return testsupport::fillerAnswer(10'000'000, 50);
            return testsupport::answer(200, "<html><body></body></html>", "Content-Type: text/html\r\n");
        });
        const std::string base = "http://" + site.base();
        Program program({base, base + "/player.html", base, base + "/cloud.html", base + "/download.html"});
        program.window().show();
        QSignalSpy finished(&program, &Program::startUpFinished);

        QAction* closeProgram = nullptr;
        for (QAction* action : program.window().findChildren<QAction*>()) {
            if (action->text() == QStringLiteral("关闭软件")) closeProgram = action;
        }
        QVERIFY(closeProgram);

        QElapsedTimer sinceClose;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (site.requests("/bb1.html").empty()) return;
            watch.stop();
            sinceClose.start();
            closeProgram->trigger();
        });
        watch.start();
        QTimer::singleShot(0, &program, &Program::startUp);
        // A guard so a failing run still ends: the fetch's own overall limit is 60 s.
        QTimer::singleShot(90000, [] { QCoreApplication::exit(3); });

        const int exitCode = QCoreApplication::exec();
        QCOMPARE(exitCode, 0);
        QVERIFY(sinceClose.isValid());
        QVERIFY2(sinceClose.elapsed() < 2000, qPrintable(QString::number(sinceClose.elapsed()) + " ms"));
        // Start-up waited for the page in the event loop; once the run has ended nothing of it runs on.
        QCOMPARE(finished.count(), 0);
        QVERIFY(web::fetchesAborted());
        web::allowFetchesAgain();
    }
};

TAVOLI_GUI_TEST_MAIN(QuitMenuTest)
#include "quit_menu_test.moc"
