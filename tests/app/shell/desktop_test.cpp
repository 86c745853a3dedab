// The program on a desktop with a window manager, seen as the user sees it: title bars, the
// start, the frame of the normal placement, files dragged in from another program, Qt's own
// texts in Chinese and the faces the windows name.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/tray_icon.h"
#include "demo_site/demo_site.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/torrent_fixtures.h"
#include "support/window_units.h"
#include "support/x_desktop.h"

using shell::Program;
using shell::ProgramWindow;

namespace {

// What the window looked like when it was first painted.
struct FirstFrame : QObject {
    bool painted = false;
    bool startUpDone = false;
    QString skin;
    QString monitorCaption;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            auto* window = static_cast<ProgramWindow*>(watched);
            painted = true;
            skin = window->styleSheet();
            monitorCaption = testsupport::unit<QPushButton>(window, "监控")->text();
        }
        return false;
    }
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    std::unique_ptr<Program> m_program;
    fixtures::TempDir m_files;
    std::string m_torrentPath;
    std::string m_magnet;

    ProgramWindow& window() { return m_program->window(); }

    // Starts the program the way main() does and waits until it is open and its pages loaded.
    void startProgram() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_program->start();
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);
        QTRY_VERIFY(testdesktop::isActiveWindow(&window()));
    }

private slots:
    void initTestCase() {
        QVERIFY(testdesktop::windowManagerRunning());
        QVERIFY(m_site.start());
        const std::string bytes = fixtures::makeTorrent(m_files.path() / "work", fixtures::chineseSeries(),
                                                        fixtures::TorrentKind::V1);
        m_torrentPath = m_files.file("电视剧.torrent");
        fixtures::writeFile(m_torrentPath, bytes);
        m_magnet = "magnet:?xt=urn:btih:" +
                   QString::fromStdString(fixtures::v1HashOf(bytes)).toUpper().toStdString();
    }
    void cleanup() {
        m_program.reset();
        m_site.setUpdateVersion("2.9");
    }

    // Start-up runs before the window shows: the update question comes first, with the
    // window not yet there to act on, its title bar exact and its buttons in Chinese; the
    // window's first frame is skinned and every caption is set.
    void startUpComesBeforeTheWindow() {
        m_site.setUpdateVersion("3.0");
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        FirstFrame first;
        window().installEventFilter(&first);
        QSignalSpy finished(m_program.get(), &Program::startUpFinished);
        connect(m_program.get(), &Program::startUpFinished, &first,
                [&first] { first.startUpDone = !first.painted; });

        QString title;
        QStringList buttons;
        bool windowShownMeanwhile = true;
        testsupport::whenReady(
            this,
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && testdesktop::isActiveWindow(box);
            },
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                title = testdesktop::titleBarText(box);
                for (QAbstractButton* button : box->buttons()) buttons << button->text();
                // The tray icon is there already; a click on it brings no window yet. The X
                // server delivers the clicks in order, so when the box has taken the second
                // one the first has been handled.
                connect(box, &QDialog::finished, this, [&] { windowShownMeanwhile = window().isVisible(); });
                QSystemTrayIcon* tray = &m_program->tray().icon();
                if (tray->geometry().isValid()) testdesktop::clickOnScreen(tray->geometry().center());
                QAbstractButton* cancel = box->button(QMessageBox::Cancel);
                testdesktop::clickOnScreen(cancel->mapToGlobal(cancel->rect().center()));
            });
        m_program->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);

        QCOMPARE(title, QStringLiteral("升级吗"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"取消", "确定"}));
        QVERIFY(!windowShownMeanwhile);
        QCOMPARE(finished.count(), 1);
        QTRY_VERIFY(testdesktop::isActiveWindow(&window()));
        QTRY_VERIFY(first.painted);
        QVERIFY(first.startUpDone);
        QVERIFY(!first.skin.isEmpty());
        QCOMPARE(first.monitorCaption, QStringLiteral("监控关"));
        QCOMPARE(testdesktop::titleBarText(&window()), QStringLiteral("Tavoli影视盒-v2.9 稳定版"));
        QVERIFY(window().isMaximized());
    }

    // The normal placement: 1021 × 680 with the window manager's frame, at (50, 50).
    void normalPlacementIsTheOuterSize() {
        startProgram();
        window().showNormal();
        QTRY_COMPARE(testdesktop::outerGeometry(&window()).size(), QSize(1021, 680));
        QCOMPARE(window().frameGeometry().size(), QSize(1021, 680));
    }

    // The address box: its hint read from the beginning, in a Song face that is installed.
    void addressBoxShowsItsHintFromTheBeginning() {
        startProgram();
        QLineEdit* address = testsupport::unit<QLineEdit>(&window(), "地址");
        QCOMPARE(address->cursorPosition(), 0);
        QVERIFY(address->text().startsWith(QStringLiteral("在这里添加视频地址")));
        QCOMPARE(QFontInfo(address->font()).family(), QStringLiteral("Noto Serif CJK SC"));
    }

    // A torrent file dragged from another program anywhere on the window is imported: the
    // magnet address in the box, the files listed, nothing played, and no browser opens it.
    void droppedFileIsImported_data() {
        QTest::addColumn<QString>("unit");
        QTest::newRow("address box") << "地址";
        QTest::newRow("content browser") << "网络电视2";
        QTest::newRow("hint label") << "标签1";
    }
    void droppedFileIsImported() {
        QFETCH(QString, unit);
        startProgram();
        auto* target = window().findChild<QWidget*>(unit);
        QVERIFY(target && target->isVisible());
        const QUrl contentPage = testsupport::unit<QWebEngineView>(&window(), "网络电视2")->url();
        const size_t plays = m_site.submissions().size();

        testdesktop::FileDrag drag(QString::fromStdString(m_torrentPath),
                                   target->mapToGlobal(target->rect().center()));
        QVERIFY(drag.waitForEnd());
        QCOMPARE(drag.outcome(), QStringLiteral("copied"));
        QTRY_COMPARE(testsupport::unit<QLineEdit>(&window(), "地址")->text(),
                     QString::fromStdString(m_magnet));
        QTRY_COMPARE(testsupport::unit<QComboBox>(&window(), "组合框1")->count(), 4);
        QCOMPARE(testsupport::unit<QWebEngineView>(&window(), "网络电视2")->url(), contentPage);
        QVERIFY(!testsupport::unit<QWebEngineView>(&window(), "网络电视2")->url().isLocalFile());
        // Nothing reached the player page's form (a late load of the page itself is no play).
        QCOMPARE(m_site.submissions().size(), plays);
    }
};

TAVOLI_GUI_TEST_MAIN(DesktopTest)
#include "desktop_test.moc"
