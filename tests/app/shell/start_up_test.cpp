// The start as the user meets it, on the test desktop, against a slow or hung maker's site:
// a starting window at once that takes nothing but its close box, what arrives meanwhile
// waiting until start-up is done and then playing in the maximised main window, and
// "关闭软件" ending the program at any moment of it.
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <memory>

#include "app/cli/command_line.h"
#include "app/session/player_session.h"
#include "app/shell/dialogs.h"
#include "app/shell/open_controller.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/tray_icon.h"
#include "app/starting/starting_window.h"
#include "catalogue/history/history_store.h"
#include "demo_site/demo_site.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/http_server.h"
#include "support/window_units.h"
#include "web/page_fetch.h"

using history::HistoryRecord;
using shell::OpenController;
using shell::Program;
using shell::ProgramWindow;

using Lines = std::vector<std::string>;
using testsupport::unit;

namespace {

const std::string kMagnet = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
constexpr int kSlowUpdateMs = 2500;
constexpr int kArrival = 30000;

// Counts the times a window was shown.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return QObject::eventFilter(watched, event);
    }
};

bool onScreen(QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<OpenController> m_opener;

    ProgramWindow& window() { return m_program->window(); }
    // A program as main() makes one: what the command line and later starts ask goes to the opener.
    void makeProgram(const config::Endpoints& endpoints) {
        m_program = std::make_unique<Program>(endpoints);
        m_opener = std::make_unique<OpenController>(window(), m_program->session(), m_program->torrents());
    }
    // Where a submission places the player browser in the window as it is now.
    QRect submittedPlacement() {
        const QSize outer = window().frameGeometry().size();
        return {-1, -60, outer.width() + 10, outer.height() - 52};
    }
    std::string lastRecord() {
        const std::vector<HistoryRecord> records = m_program->history().records();
        return records.empty() ? std::string() : records.back().name + " | " + records.back().address;
    }

private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void cleanup() {
        m_opener.reset();
        m_program.reset();
        m_site.setDelay(demo::Site::Maker, "/bb1.html", 0);
        m_site.clearRecords();
    }

    // A later start while the update page is slow: the main window neither shows nor comes to
    // the front before start-up is done; then the play runs in the maximised window and is recorded.
    void laterStartDuringStartUpWaitsForIt() {
        m_site.setDelay(demo::Site::Maker, "/bb1.html", kSlowUpdateMs);
        makeProgram(testsupport::endpointsOf(m_site));
        ShowCounter shows;
        window().installEventFilter(&shows);
        int shownBeforeTheEnd = -1;
        connect(m_program.get(), &Program::startUpFinished, this, [&] { shownBeforeTheEnd = shows.shown; });
        bool handedOver = false;
        testsupport::whenReady(
            this, [this] { return !m_site.requests(demo::Site::Maker).empty(); },
            [&] {
                handedOver = m_opener->openHandedOver(
                    cli::encodeRequests({{cli::OpenKind::PlayAddress, QString::fromStdString(kMagnet)}}));
            });
        QSignalSpy finished(m_program.get(), &Program::startUpFinished);
        m_program->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kArrival);

        QVERIFY(handedOver);
        QCOMPARE(shownBeforeTheEnd, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kMagnet}, kArrival);
        QTRY_COMPARE_WITH_TIMEOUT(lastRecord(), kMagnet + " | " + kMagnet, kArrival);
        QVERIFY(window().isMaximized());
        QCOMPARE(unit<QWebEngineView>(&window(), "网络电视")->geometry(), submittedPlacement());
    }

    // A magnet on the command line of the first start is placed as a click on 播放 in the same
    // window places it: for the maximised window, not for the size it had before it showed.
    void commandLinePlayIsPlacedAsAPlayClick() {
        makeProgram(testsupport::endpointsOf(m_site));
        m_opener->open({{cli::OpenKind::PlayAddress, QString::fromStdString(kMagnet)}});
        m_program->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kMagnet}, kArrival);
        const QRect fromTheCommandLine = unit<QWebEngineView>(&window(), "网络电视")->geometry();

        unit<QLineEdit>(&window(), "地址")->setText(QStringLiteral("http://h/clicked.rmvb"));
        QTest::mouseClick(unit<QPushButton>(&window(), "播放"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), (Lines{kMagnet, "http://h/clicked.rmvb"}), kArrival);
        QCOMPARE(fromTheCommandLine, unit<QWebEngineView>(&window(), "网络电视")->geometry());
        QCOMPARE(fromTheCommandLine, submittedPlacement());
    }

    // The starting window's close box ends the run while the update question is open: the loop
    // ends with 0, and answering the question afterwards opens no main window and runs nothing.
    void closeBoxQuitsWithTheUpdateQuestionOpen() {
        m_site.setUpdateVersion("3.0");
        makeProgram(testsupport::endpointsOf(m_site));
        QSignalSpy finished(m_program.get(), &Program::startUpFinished);
        testsupport::whenReady(
            this, [] { return shell::MessageBox::openBox(QStringLiteral("升级吗")) != nullptr; },
            [this] { m_program->startingWindow()->close(); });
        QTimer guard;  // a failing run still ends
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(90000);
        QTimer::singleShot(0, m_program.get(), [this] { m_program->start(); });
        QCOMPARE(QCoreApplication::exec(), 0);

        QMessageBox* question = shell::MessageBox::openBox(QStringLiteral("升级吗"));
        QVERIFY(question);
        question->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!shell::MessageBox::openBox(QStringLiteral("升级吗")));
        QTRY_COMPARE(finished.count(), 1);  // start-up ran to its end, skipping what was left
        QTest::qWait(300);                  // what would follow it has had its turn
        QVERIFY(!window().isVisible());
        QVERIFY(!m_program->session().isOpen());
        m_site.setUpdateVersion("2.9");
        web::allowFetchesAgain();
    }

    // The maker's site takes the connection and never answers. A window is on screen within 2 s
    // of the start; nothing in it or behind it takes a play; "关闭软件" ends the run within 2 s.
    // Last: it ends the application's event loop.
    void hungMakerSiteCanBeQuitFromTheTray() {
        testsupport::HttpServer hung([](const testsupport::HttpRequest&) {
            testsupport::HttpAnswer silence;
            silence.stall = true;
            return silence;
        });
        config::Endpoints endpoints = testsupport::endpointsOf(m_site);
        endpoints.makerSite = "http://" + hung.base();
        makeProgram(endpoints);

        QElapsedTimer sinceStart, sinceClose;
        bool startingWindowInTime = false, mainWindowHidden = false, onlyQuitOffered = false;
        testsupport::whenReady(
            this, [&] { return onScreen(m_program->startingWindow()) || sinceStart.elapsed() > 2000; },
            [&] {
                startingWindowInTime = onScreen(m_program->startingWindow()) && sinceStart.elapsed() <= 2000;
                // No window that takes a play or opens another is there: the main window is not
                // on screen, and of the tray menu only "关闭软件" answers.
                mainWindowHidden = !window().isVisible();
                QAction* close = nullptr;
                int enabled = 0;
                for (QAction* action : m_program->tray().menu().actions()) {
                    if (action->isSeparator()) continue;
                    enabled += action->isEnabled();
                    if (action->text() == QStringLiteral("关闭软件")) close = action;
                }
                onlyQuitOffered = close && close->isEnabled() && enabled == 1;
                // Once the update page has been asked for, start-up waits for an answer.
                testsupport::whenReady(
                    this, [&] { return !hung.requests("/bb1.html").empty(); },
                    [&, close] {
                        sinceClose.start();
                        if (close) close->trigger();
                    });
            });
        // A guard so a failing run still ends.
        QTimer::singleShot(90000, [] { QCoreApplication::exit(3); });
        QTimer::singleShot(0, m_program.get(), [&] {
            sinceStart.start();
            m_program->start();
        });
        const int exitCode = QCoreApplication::exec();

        QCOMPARE(exitCode, 0);
        QVERIFY(startingWindowInTime);
        QVERIFY(mainWindowHidden);
        QVERIFY(onlyQuitOffered);
        QVERIFY(sinceClose.isValid());
        QVERIFY2(sinceClose.elapsed() < 2000, qPrintable(QString::number(sinceClose.elapsed()) + " ms"));
        QVERIFY(!window().isVisible());
        QVERIFY(m_site.submissions().empty());
        web::allowFetchesAgain();
    }
};

TAVOLI_GUI_TEST_MAIN(StartUpTest)
#include "start_up_test.moc"
