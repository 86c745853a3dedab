// The program on a 1024 × 600 screen, where the normal placement (1021 × 680) does not fit: every
// window it places lies within the screen's available area, its title bar in reach, and the
// hint 标签1 stays in sight above the button row. Frames are read from the X server.
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "app/shell/copy_prompt.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/tray_icon.h"
#include "catalogue/film_list/film_list_window.h"
#include "catalogue/history_window/history_window.h"
#include "demo_site/demo_site.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/window_units.h"
#include "support/x_desktop.h"

using film_list::FilmListWindow;
using history_window::HistoryWindow;
using shell::CopyPrompt;
using shell::Program;
using shell::ProgramWindow;

namespace {

// The shown top-level window of the given class, nullptr while there is none.
template <typename T>
T* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) return window;
    return nullptr;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    std::unique_ptr<Program> m_program;

    ProgramWindow& window() { return m_program->window(); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void startProgram() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_program->start();
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);
        QTRY_VERIFY(testdesktop::isActiveWindow(&window()));
    }

    // Waits until the window manager's frame around the window lies within the available area and,
    // where a frame is wanted, is that one. The frame is read once per look: a window manager may
    // pass through other frames on the way (openbox first puts back the one a window had before it
    // was maximised), and a second read could catch one of those after the first had found the
    // frame the window settles at.
    void verifyFramedWithinScreen(const QWidget* w, const std::function<bool(const QRect&)>& wanted = {}) {
        QRect frame;
        const bool settled = QTest::qWaitFor(
            [&] {
                frame = testdesktop::outerGeometry(w);
                return available().contains(frame) && (!wanted || wanted(frame));
            },
            10000);
        QVERIFY2(settled, qPrintable(describe(frame) + " not within " + describe(available()) +
                                     (wanted ? QStringLiteral(" or not the frame wanted") : QString())));
    }

    // Opens a modal window through the button that opens it, checks its frame once it is on
    // screen and closes it again.
    template <typename T>
    void verifyModalWindowWithinScreen(QPushButton* opener) {
        QRect frame;
        testsupport::whenReady(
            this, [] { return shownWindow<T>() != nullptr; },
            [&] {
                T* shown = shownWindow<T>();
                // The placement settles while the window manager frames the window.
                QDeadlineTimer until(5000);
                while (!available().contains(testdesktop::outerGeometry(shown)) && !until.hasExpired())
                    QTest::qWait(50);
                frame = testdesktop::outerGeometry(shown);
                shown->close();
            });
        QTest::mouseClick(opener, Qt::LeftButton);
        QTRY_VERIFY(frame.isValid());
        QVERIFY2(available().contains(frame),
                 qPrintable(describe(frame) + " not within " + describe(available())));
    }

private slots:
    void initTestCase() {
        QVERIFY(testdesktop::windowManagerRunning());
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen != QSize(1024, 600))
            QSKIP("run on a 1024x600 test desktop (test_desktop --screen 1024x600)");
        QVERIFY(m_site.start());
    }
    void cleanup() { m_program.reset(); }

    // Maximised, the hint lies whole within the window, above 组合框1 and the buttons, and
    // nothing covers it.
    void maximisedHintStaysInSight() {
        startProgram();
        QTRY_VERIFY(window().isMaximized());
        QLabel* hint = testsupport::unit<QLabel>(&window(), "标签1");
        QTRY_VERIFY(window().rect().contains(hint->geometry()));
        QVERIFY(hint->isVisible());
        for (QWidget* unit :
             std::initializer_list<QWidget*>{testsupport::unit<QComboBox>(&window(), "组合框1"),
                                             testsupport::unit<QLineEdit>(&window(), "地址"),
                                             testsupport::unit<QPushButton>(&window(), "播放"),
                                             testsupport::unit<QPushButton>(&window(), "CMp模式"),
                                             testsupport::unit<QPushButton>(&window(), "电影"),
                                             testsupport::unit<QPushButton>(&window(), "BT"),
                                             testsupport::unit<QPushButton>(&window(), "监控"),
                                             testsupport::unit<QPushButton>(&window(), "按钮文件关联"),
                                             testsupport::unit<QPushButton>(&window(), "播放列表按钮"),
                                             testsupport::unit<QComboBox>(&window(), "组合框2")}) {
            QVERIFY2(!unit->geometry().intersects(hint->geometry()), qPrintable(unit->objectName()));
        }
        for (QPoint corner :
             {hint->rect().topLeft() + QPoint(1, 1), hint->rect().bottomRight() - QPoint(1, 1)})
            QCOMPARE(window().childAt(hint->mapTo(&window(), corner)), hint);
    }

    // The normal placement keeps its width and as much of its height as the screen has.
    void normalPlacementFitsTheScreen() {
        startProgram();
        window().showNormal();
        const QSize normal = QSize(1021, 680).boundedTo(available().size());
        verifyFramedWithinScreen(&window(), [&](const QRect& frame) { return frame.size() == normal; });
    }

    // Minimised into the tray and brought back: the frame, title bar included, is on the screen,
    // centred across it.
    void restoreFromTheTrayStaysOnTheScreen() {
        startProgram();
        window().showMinimized();
        QTRY_VERIFY(!window().isVisible());

        m_program->tray().trayEvent(1);
        QTRY_VERIFY(window().isVisible());
        // Centred, at the normal placement's size as far as the screen has room for it.
        const QRect wanted(QPoint(1, 0), QSize(1021, 680).boundedTo(available().size()));
        verifyFramedWithinScreen(&window(), [&](const QRect& frame) { return frame == wanted; });
    }

    void filmListWindowWithinTheScreen() {
        startProgram();
        verifyModalWindowWithinScreen<FilmListWindow>(testsupport::unit<QPushButton>(&window(), "电影"));
    }

    void historyWindowWithinTheScreen() {
        startProgram();
        verifyModalWindowWithinScreen<HistoryWindow>(
            testsupport::unit<QPushButton>(&window(), "播放列表按钮"));
    }

    void copyPromptWithinTheScreen() {
        startProgram();
        auto* prompt = new CopyPrompt(&window());
        prompt->show();
        verifyFramedWithinScreen(prompt);
        prompt->close();
    }
};

TAVOLI_GUI_TEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
