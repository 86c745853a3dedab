// The channel list, the pin button and the film search on the real main window. Which page each
// item text names is checked without a window, in channel_table_test.cpp.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "app/shell/channel_controller.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "catalogue/film_list/film_list_window.h"
#include "demo_site/demo_site.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/window_units.h"
#include "web/diagnostics_log.h"

using film_list::FilmListWindow;
using shell::Program;
using shell::ProgramWindow;
using testsupport::unit;

class ChannelGuiTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    QTemporaryDir m_home;
    std::unique_ptr<Program> m_program;
    ProgramWindow* m_window = nullptr;

    QString maker(const char* path) { return QString::fromStdString(m_site.makerBase()) + path; }
    QString pinCaption() { return unit<QPushButton>(m_window, "按钮文件关联")->text(); }

    // Picks an item the way a user does: open the list and click the row.
    void chooseChannel(const QString& text) {
        QComboBox* box = unit<QComboBox>(m_window, "组合框2");
        const int row = box->findText(text, Qt::MatchExactly);
        QVERIFY2(row >= 0, qPrintable(text));
        testsupport::chooseRow(box, row);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toUtf8());
        QVERIFY(m_site.start());
        fetch_loop::install();
    }

    void init() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        m_window = &m_program->window();
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_program->startUp();
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);
    }
    void cleanup() {
        m_window = nullptr;
        m_program.reset();
    }

    // The message board: content browser shown with the board, player hidden and sent
    // back to the cloud player page, address box untouched.
    void messageBoardShowsInTheContentBrowser() {
        unit<QLineEdit>(m_window, "地址")->setText(QStringLiteral("magnet:?xt=urn:btih:kept"));
        unit<QWebEngineView>(m_window, "网络电视")->setUrl(QUrl(QStringLiteral("about:blank")));
        QTRY_COMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString(),
                     QStringLiteral("about:blank"));
        unit<QWebEngineView>(m_window, "网络电视2")->hide();

        chooseChannel(QStringLiteral("留言"));
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url().toString(), maker("/book"));
        QVERIFY(unit<QWebEngineView>(m_window, "网络电视2")->isVisible());
        QVERIFY(!unit<QWebEngineView>(m_window, "网络电视")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m_window, "网络电视2")->title(),
                                  QStringLiteral("留言板"), 15000);
        QTRY_COMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString(),
                     QString::fromStdString(m_site.playerPageUrl()));
        QCOMPARE(unit<QLineEdit>(m_window, "地址")->text(), QStringLiteral("magnet:?xt=urn:btih:kept"));
    }

    // The trailing space is part of the item text and it opens the iQiyi page.
    void iqiyiItemWithItsTrailingSpaceOpensItsPage() {
        chooseChannel(QStringLiteral("爱奇艺 "));
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url().toString(), maker("/tv/qyzx1.html"));
        QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m_window, "网络电视2")->title(),
                                  QStringLiteral("爱奇艺"), 15000);
    }

    void textThatNamesNoChannelChangesNothing() {
        const QUrl content = unit<QWebEngineView>(m_window, "网络电视2")->url();
        m_program->channels().chooseChannel(QStringLiteral("爱奇艺"));
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url(), content);
        QVERIFY(unit<QWebEngineView>(m_window, "网络电视")->isVisible());
    }

    void pinTwiceReturnsToANormalWindow() {
        QCOMPARE(pinCaption(), QStringLiteral("置顶关"));
        QTest::mouseClick(unit<QPushButton>(m_window, "按钮文件关联"), Qt::LeftButton);
        QCOMPARE(pinCaption(), QStringLiteral("置顶开"));
        QVERIFY(testsupport::staysOnTop(m_window));
        QTRY_VERIFY(m_window->isVisible());
        QTest::mouseClick(unit<QPushButton>(m_window, "按钮文件关联"), Qt::LeftButton);
        QCOMPARE(pinCaption(), QStringLiteral("置顶关"));
        QVERIFY(!testsupport::staysOnTop(m_window));
        QTRY_VERIFY(m_window->isVisible());
    }

    // Opening the film list unpins the window and turns the clipboard watch on; closing it
    // parks the side browser on the cloud page and does not pin the window again.
    void filmSearchWhilePinnedUnpins() {
        QTest::mouseClick(unit<QPushButton>(m_window, "按钮文件关联"), Qt::LeftButton);
        QVERIFY(testsupport::staysOnTop(m_window));
        unit<QWebEngineView>(m_window, "网络电视1")->show();

        bool seen = false, pinnedWhileOpen = true;
        QString captionWhileOpen, monitorWhileOpen;
        // The film list opens window-modal and the click returns at once; act once it is there.
        auto filmList = [] { return qobject_cast<FilmListWindow*>(QApplication::activeModalWidget()); };
        testsupport::whenReady(
            this, [&] { return filmList() != nullptr; },
            [&] {
                FilmListWindow* films = filmList();
                seen = true;
                pinnedWhileOpen = testsupport::staysOnTop(m_window);
                captionWhileOpen = pinCaption();
                monitorWhileOpen = unit<QPushButton>(m_window, "监控")->text();
                films->reject();
            });
        QTest::mouseClick(unit<QPushButton>(m_window, "电影"), Qt::LeftButton);
        QTRY_VERIFY(seen);
        // What follows the window runs once it has closed.
        QTRY_VERIFY(!m_program->channels().filmListWindow());
        QTRY_VERIFY(!unit<QWebEngineView>(m_window, "网络电视1")->isVisible());
        QVERIFY(!pinnedWhileOpen);
        QCOMPARE(captionWhileOpen, QStringLiteral("置顶关"));
        QCOMPARE(monitorWhileOpen, QStringLiteral("监控开"));
        QVERIFY(!testsupport::staysOnTop(m_window));
        QCOMPARE(pinCaption(), QStringLiteral("置顶关"));
        QVERIFY(!unit<QWebEngineView>(m_window, "网络电视1")->isVisible());
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视1")->url().toString(),
                 QString::fromStdString(m_site.cloudPageUrl()));
    }
};

QTEST_MAIN(ChannelGuiTest)
#include "channel_gui_test.moc"
