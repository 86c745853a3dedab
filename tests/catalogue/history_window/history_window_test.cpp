#include "catalogue/history_window/history_window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QtTest>

#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "demo_site/demo_site.h"
#include "platform/qt_text/qt_text.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/history_fixture.h"
#include "support/window_units.h"
#include "support/x_desktop.h"

using history::HistoryStore;
using history_window::HistoryWindow;
using qt_text::fromGbk;
using qt_text::toGbk;
using shell::Program;
using shell::ProgramWindow;

using namespace history_test;
using testsupport::unit;

class HistoryWindowTest : public QObject {
    Q_OBJECT

private:
    // The rows of the window's list as "name|address".
    static QStringList rows(HistoryWindow& window) {
        QStringList out;
        QTreeWidget* list = window.historyList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        }
        return out;
    }
    static void doubleClickRow(HistoryWindow& window, int row) {
        QTreeWidget* list = window.historyList();
        QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void selectRow(HistoryWindow& window, int row) {
        QTreeWidget* list = window.historyList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(row)).center());
    }
    static HistoryStore* storeWith(TempDir& dir, HistoryStore& store, const QStringList& rows) {
        store.open(dir.file("bflb.edb"));
        for (const QString& row : rows) {
            QStringList fields = row.split('|');
            store.AddHistoryRecord(toGbk(fields[0]), toGbk(fields[1]));
        }
        return &store;
    }

private slots:
    void showsTheRecordsOldestFirst() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store,
                  {"霸王别姬.rmvb|http://127.0.0.1/霸王别姬.rmvb", "B|ftp://127.0.0.1/b", "C|ed2k://c"});
        HistoryWindow window(store, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.windowTitle(), QStringLiteral("Tavoli影视盒V2.9稳定版-您已经观看过的电影"));
        QCOMPARE(window.size(), QSize(515, 349));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
        QCOMPARE(list, window.historyList());
        QCOMPARE(list->size(), QSize(472, 264));
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("您已经观看的电影（双击即可播放）"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("地址"));
        QCOMPARE(list->columnWidth(0), 300);
        QCOMPARE(list->columnWidth(1), 110);
        auto* remove = window.findChild<QPushButton*>(QStringLiteral("删除"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("删 除"));

        QCOMPARE(rows(window), (QStringList{"霸王别姬.rmvb|http://127.0.0.1/霸王别姬.rmvb",
                                            "B|ftp://127.0.0.1/b", "C|ed2k://c"}));
    }

    void deletingTheRowNamedARemovesTheFirstAOnly() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {"A|http://127.0.0.1/1", "B|http://127.0.0.1/2", "A|http://127.0.0.1/3"});
        HistoryWindow window(store, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        selectRow(window, 2);  // the second A: still the first A in the store goes
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rows(window), (QStringList{"B|http://127.0.0.1/2", "A|http://127.0.0.1/3"}));
        QCOMPARE(
            query(dir.file("bflb.edb"), "SELECT \"您已观看过的电影\", \"网站\" FROM history ORDER BY rowid"),
            (std::vector<std::string>{"B|http://127.0.0.1/2", "A|http://127.0.0.1/3"}));
    }

    void deletingWithNoRowOrAnUnknownNameChangesNothing() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {"A|a", "B|b"});
        const std::string path = dir.file("bflb.edb");
        HistoryWindow window(store, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QCOMPARE(rows(window), (QStringList{"A|a", "B|b"}));

        // Another program removes B behind the window's back; the row named B then names nothing.
        QCOMPARE(sql(path, "DELETE FROM history WHERE \"您已观看过的电影\" = 'B'"), std::string());
        selectRow(window, 1);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rows(window), (QStringList{"A|a"}));
        QCOMPARE(query(path, "SELECT \"您已观看过的电影\" FROM history"), std::vector<std::string>{"A"});
    }

    // On a desktop the window manager activates the window, the list takes the focus and Qt
    // makes its first row current. That is no pick: 删除 removes nothing until the user picks.
    void deleteRemovesNothingUntilTheUserPicksARow() {
        QVERIFY(testdesktop::windowManagerRunning());
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {"A|http://127.0.0.1/1", "B|http://127.0.0.1/2", "C|http://127.0.0.1/3"});
        const std::string path = dir.file("bflb.edb");
        HistoryWindow window(store, {});
        window.show();
        QTRY_VERIFY(testdesktop::isActiveWindow(&window));
        QTreeWidget* list = window.historyList();
        QTRY_VERIFY(list->hasFocus());
        QTRY_VERIFY(list->currentItem());

        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QCOMPARE(rows(window),
                 (QStringList{"A|http://127.0.0.1/1", "B|http://127.0.0.1/2", "C|http://127.0.0.1/3"}));
        QCOMPARE(query(path, "SELECT \"您已观看过的电影\" FROM history ORDER BY rowid"),
                 (std::vector<std::string>{"A", "B", "C"}));

        // A move with the keys is a pick; after the refill nothing is picked any more.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QCOMPARE(rows(window), (QStringList{"A|http://127.0.0.1/1", "C|http://127.0.0.1/3"}));
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QCOMPARE(query(path, "SELECT \"您已观看过的电影\" FROM history ORDER BY rowid"),
                 (std::vector<std::string>{"A", "C"}));
    }

    void anEmptyStoreShowsAnEmptyList() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {});
        HistoryWindow window(store, {});
        window.show();
        QCOMPARE(window.historyList()->topLevelItemCount(), 0);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QCOMPARE(store.file().recordCount(), 0);
    }

    // The real replay: the playlist button opens the window on the program's own history, and a
    // double click plays the row through the player session, which submits it to the player page,
    // appends a record of its own and closes the window.
    void replayingAnHttpRowPlaysItAppendsARecordAndCloses() {
        demo::DemoSite site;
        QVERIFY(site.start());
        Program program(testsupport::endpointsOf(site));
        program.openWithoutStartUp();
        TempDir dir;
        storeWith(dir, program.history(),
                  {"a.mp4|http://127.0.0.1/a.mp4", "b|ftp://127.0.0.1/b", "c|ed2k://c"});
        ProgramWindow& main = program.window();
        QSignalSpy loaded(unit<QWebEngineView>(&main, "网络电视"), &QWebEngineView::loadFinished);
        main.show();
        QVERIFY(loaded.wait(30000));

        QPointer<HistoryWindow> shown;
        auto openWindow = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<HistoryWindow*>(w); window && window->isVisible())
                    return window;
            return static_cast<HistoryWindow*>(nullptr);
        };
        testsupport::whenReady(
            this, [&] { return openWindow() != nullptr; },
            [&] {
                shown = openWindow();
                doubleClickRow(*shown, 0);
            });
        // The window opens window-modal and the click returns at once.
        QTest::mouseClick(unit<QPushButton>(&main, "播放列表按钮"), Qt::LeftButton);
        QTRY_VERIFY(!shown);  // destroyed: it has closed
        QTRY_COMPARE(unit<QLineEdit>(&main, "地址")->text(), QStringLiteral("http://127.0.0.1/a.mp4"));
        QVERIFY(!unit<QWebEngineView>(&main, "网络电视1")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(site.submissions(), std::vector<std::string>{"http://127.0.0.1/a.mp4"},
                                  20000);

        // Recorded once the player page has sent the submission.
        QTRY_COMPARE_WITH_TIMEOUT(program.history().records().size(), size_t(4), 20000);
        HistoryWindow again(program.history(), {});
        QCOMPARE(rows(again), (QStringList{"a.mp4|http://127.0.0.1/a.mp4", "b|ftp://127.0.0.1/b",
                                           "c|ed2k://c", "a.mp4|http://127.0.0.1/a.mp4"}));
    }

    // Enter replays the row the list shows with the focus, as a double click does; with no
    // row current it replays nothing.
    void enterReplaysTheCurrentRow() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {"a|http://127.0.0.1/a", "b|ftp://127.0.0.1/b"});
        QStringList played;
        HistoryWindow window(store, [&](const std::string& address) { played << fromGbk(address); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* list = window.historyList();
        list->setCurrentItem(nullptr);
        list->setFocus();
        list->setCurrentItem(nullptr);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(window.isVisible());
        QVERIFY(played.isEmpty());

        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(played, QStringList{"ftp://127.0.0.1/b"});
    }

    void doubleClickOnNoRowReplaysTheEmptyAddress() {
        TempDir dir;
        HistoryStore store;
        storeWith(dir, store, {"a|http://127.0.0.1/a"});
        QStringList played;
        HistoryWindow window(store, [&](const std::string& address) { played << fromGbk(address); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        selectRow(window, 0);  // chosen earlier; the double click below the rows still names none
        QTreeWidget* list = window.historyList();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(played, QStringList{QString()});
    }

    // A file of garbage bytes: the list is empty, plays still go on, the file is untouched.
    void aGarbageFileShowsEmptyAndIsNeverWritten() {
        TempDir dir;
        const std::string path = dir.file("bflb.edb");
        std::string garbage;
        for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 97 + 3) % 256);
        writeBytes(path, garbage);
        HistoryStore store;
        store.open(path);
        int plays = 0;
        HistoryWindow window(store, [&](const std::string& address) {
            ++plays;
            store.AddHistoryRecord("x", address);
        });
        window.show();
        QCOMPARE(window.historyList()->topLevelItemCount(), 0);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QTest::mouseDClick(window.historyList()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(plays, 1);
        QVERIFY(readBytes(path) == garbage);
    }

    // Names another tool wrote that GBK cannot hold become "?" in GBK: deleting one must remove
    // exactly the picked record, never the "?" one that comes first.
    void deletingANameGbkCannotHoldRemovesThatRecord() {
        TempDir dir;
        const std::string path = dir.file("bflb.edb");
        HistoryStore store;
        storeWith(dir, store, {});
        QCOMPARE(sql(path, "INSERT INTO history VALUES ('?', 'a'), ('??', 'b'), ('영화', 'c'), ('🎬', 'd')"),
                 std::string());
        HistoryWindow window(store, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(rows(window), (QStringList{"?|a", "??|b", "영화|c", "🎬|d"}));

        selectRow(window, 2);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rows(window), (QStringList{"?|a", "??|b", "🎬|d"}));
        selectRow(window, 2);
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rows(window), (QStringList{"?|a", "??|b"}));
        QCOMPARE(query(path, "SELECT \"您已观看过的电影\", \"网站\" FROM history ORDER BY rowid"),
                 (std::vector<std::string>{"?|a", "??|b"}));
    }
};

TAVOLI_GUI_TEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
