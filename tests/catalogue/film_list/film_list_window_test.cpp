// The film list window against the demo catalogue on 127.0.0.1: real widgets, real downloads,
// and the requests the site received.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "catalogue/film_list/cell_text.h"
#include "catalogue/film_list/film_list_window.h"
#include "catalogue/film_list/page_number_model.h"
#include "demo_site/demo_site.h"
#include "page/regex/regex_object.h"
#include "platform/qt_text/qt_text.h"
#include "support/gui_test.h"
#include "support/x_desktop.h"
#include "web/diagnostics_log.h"
#include "web/fetch_loop.h"
#include "web/page_fetch.h"

using film_list::decodeCharacterReferences;
using film_list::FilmListHost;
using film_list::FilmListWindow;
using film_list::PageNumberModel;
using listing::CatalogueState;
using qt_text::toGbk;
using regex::RegexObject;

using demo::Site;

// Drives a FilmListWindow against the demo catalogue site started once in initTestCase. The site
// records every request, so targets() shows exactly which pages a user action fetched, while
// setPage and setDelay shape what it serves. Each test gets fresh catalogue state and regex
// objects in init, and cleanup deletes whatever window is left.
class FilmListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingShowsTheStartListing();
    void unitsCarryTheirNamesAndCaptions_data();
    void unitsCarryTheirNamesAndCaptions();
    void everyCategoryLabelFetchesItsCategory_data();
    void everyCategoryLabelFetchesItsCategory();
    void categoryAndPaging();
    void searchListsResultsAndCategoryEndsIt();
    void pickingAFilmListsItsAddresses();
    void doubleClickHandsTheAddressOver();
    void categoryPickedByTheKeyboardAlone_data();
    void categoryPickedByTheKeyboardAlone();
    void enterInTheKeywordBoxSearches();
    void enterOnTheAddressListHandsItOver();
    void enterOnTheFilmListPicksTheFilm();
    void badPages_data();
    void badPages();
    void unreachableSiteShowsNothing();
    void hugePagerLineStaysResponsive();
    void closingDuringADownload_data();
    void closingDuringADownload();
    void aSlowCategoryIsSupersededByTheNext();
    void nextTwiceWhileLoadingEndsOnPage3();
    void aSlowFilmIsSupersededByTheNextPick();
    void arrowingFetchesOnlyTheFilmSelected();
    void searchToolStartsAndUnpins();
    void onTheDesktop();
    void onlyTheUsersPickFetchesAFilm();
    void doubleClickOnBlankSpaceHandsOverTheEmptyText();
    void characterReferences_data();
    void characterReferences();
    void cellsShowCharacterReferencesDecoded();

private:
    // Looks a child widget up by object name; null when no window is open or no child of type T
    // has that name.
    template <typename T>
    T* unit(const char* name) const {
        return m_window ? m_window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    QStringList targets() const;
    void openWindow(QWidget* parent = nullptr);
    void waitForStartListing();
    QString cell(int row, int column) const;
    void clickFilm(int row);
    // Opens the window, lists 爱情片 and picks its second film, whose page has two addresses.
    void showAddressesOfTheSecondRomanceFilm();
    QByteArray fixture(const char* path) const;
    // Every state the film list shows from now on, as "number type" per row.
    void recordFilmListings();
    // Lets a page asked for before now arrive, had it not been aborted.
    void waitPast(int delayMs);

    // Each entry is the whole film list as it stood after one rowsInserted signal.
    QList<QStringList> m_listings;
    demo::DemoSite m_site;
    // Handed to the window by reference; tests read currentPage and listingText from it and may
    // change catalogueBase while the window is open.
    CatalogueState m_state;
    // Recreated in init so no regex state carries over from one test to the next.
    std::unique_ptr<RegexObject> m_listingRegex, m_filmPageRegex;
    // QPointer turns null when the window is deleted, whether by a test, by its parent or by
    // cleanup, so later checks see null rather than a dangling pointer.
    QPointer<FilmListWindow> m_window;
    // Counts of the three FilmListHost callbacks, in the order openWindow passes them.
    int m_watchOn = 0, m_unpinned = 0, m_parked = 0;
};

// The fetch loop's connect limit of 2 and stall limit of 5 keep fetches from a refused or silent
// site short.
void FilmListWindowTest::initTestCase() {
    QVERIFY(m_site.start());
    web::FetchLoop* loop = fetch_loop::install();
    QVERIFY(loop);
    loop->settings.limits.connectSeconds = 2;
    loop->settings.limits.stallSeconds = 5;
}

// Points the fresh state at the running site's catalogue and empties the site's request record, so
// targets() holds only this test's requests.
void FilmListWindowTest::init() {
    m_state = {};
    m_state.catalogueBase = m_site.catalogueBase();
    m_listingRegex = std::make_unique<RegexObject>();
    m_filmPageRegex = std::make_unique<RegexObject>();
    m_watchOn = m_unpinned = m_parked = 0;
    m_site.clearRecords();
}

void FilmListWindowTest::cleanup() {
    // Deleting a null QPointer does nothing, so tests that deleted the window themselves need
    // nothing more here.
    delete m_window;
}

void FilmListWindowTest::openWindow(QWidget* parent) {
    // The callbacks only count their calls: openingShowsTheStartListing expects the first once on
    // opening, and searchToolStartsAndUnpins the other two once per click.
    FilmListHost host{[this] { ++m_watchOn; }, [this] { ++m_unpinned; }, [this] { ++m_parked; }};
    m_window = new FilmListWindow(m_state, *m_listingRegex, *m_filmPageRegex, host, parent);
    m_window->show();
}

void FilmListWindowTest::waitForStartListing() {
    openWindow();
    // 13 rows is the start listing from /GvodHtml/15.html; records are cleared after it so later
    // target lists begin with the test's own action.
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 13);
    m_site.clearRecords();
}

void FilmListWindowTest::showAddressesOfTheSecondRomanceFilm() {
    waitForStartListing();
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 20);
    clickFilm(1);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框2")->topLevelItemCount(), 2);
}

QStringList FilmListWindowTest::targets() const {
    QStringList list;
    // Only requests to the catalogue site, in the order the site received them.
    for (const demo::Request& r : m_site.requests(Site::Catalogue)) list << QString::fromStdString(r.target);
    return list;
}

QString FilmListWindowTest::cell(int row, int column) const {
    QTreeWidgetItem* item = unit<QTreeWidget>("超级列表框1")->topLevelItem(row);
    // An empty string for a row that does not exist, so comparisons fail on a value rather than on
    // a null item.
    return item ? item->text(column) : QString();
}

void FilmListWindowTest::clickFilm(int row) {
    auto* films = unit<QTreeWidget>("超级列表框1");
    // Clicks the centre of the row's visual rectangle in the viewport, the way a user picks a
    // film.
    QTest::mouseClick(films->viewport(), Qt::LeftButton, {},
                      films->visualItemRect(films->topLevelItem(row)).center());
}

QByteArray FilmListWindowTest::fixture(const char* path) const {
    // Fixtures sit under TAVOLI_FIXTURES/catalogue; a missing or unreadable file gives an empty
    // array, which badPages and cellsShowCharacterReferencesDecoded reject before serving it.
    QFile file(QString::fromLocal8Bit(std::getenv("TAVOLI_FIXTURES")) + "/catalogue/" + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FilmListWindowTest::recordFilmListings() {
    m_listings.clear();
    auto* films = unit<QTreeWidget>("超级列表框1");
    // Each rowsInserted signal snapshots the full list, so a listing put in by one insertion shows
    // as one entry and an empty listing adds none; m_window is the context, so the connection goes
    // with the window.
    connect(films->model(), &QAbstractItemModel::rowsInserted, m_window, [this, films] {
        QStringList rows;
        for (int row = 0; row < films->topLevelItemCount(); ++row)
            rows << films->topLevelItem(row)->text(1) + " " + films->topLevelItem(row)->text(4);
        m_listings << rows;
    });
}

void FilmListWindowTest::waitPast(int delayMs) {
    // 300 ms beyond the site's delay leaves time for a late reply to arrive and, had it not been
    // dropped, to be shown.
    QTest::qWait(delayMs + 300);
}

void FilmListWindowTest::openingShowsTheStartListing() {
    openWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavoli影视盒V2.8稳定版-电影列表"));
    QCOMPARE(m_window->size(), QSize(947, 545));
    QCOMPARE(m_watchOn, 1);
    auto* films = unit<QTreeWidget>("超级列表框1");
    QTRY_COMPARE(films->topLevelItemCount(), 13);
    QCOMPARE(targets(), QStringList{"/GvodHtml/15.html"});
    // The start listing numbers its rows 1 to 13 in the second column.
    for (int row = 0; row < 13; ++row) QCOMPARE(cell(row, 1), QString::number(row + 1));
    QCOMPARE(cell(0, 4), QStringLiteral("动作片"));
    // No page numbers are offered for the start listing, and the previous button is off.
    QCOMPARE(unit<QComboBox>("组合框1")->count(), 0);
    QVERIFY(!unit<QPushButton>("上一页")->isEnabled());
    QCOMPARE(unit<QLineEdit>("编辑框3")->text(), QString());
    // The loading bar is hidden again once the listing has come.
    QVERIFY(!unit<QProgressBar>("loadingIndicator")->isVisible());
}

void FilmListWindowTest::unitsCarryTheirNamesAndCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    // 跳转1 has the same caption as 跳转 but must stay hidden.
    const struct {
        const char* name;
        const char* caption;
        bool visible;
    } buttons[] = {{"跳转", "跳 转", true}, {"上一页", "上一页", true},     {"下一页", "下一页", true},
                   {"搜索", "搜 索", true}, {"和谐搜索", "和谐搜索", true}, {"跳转1", "跳 转", false}};
    for (const auto& b : buttons) {
        QTest::newRow(b.name) << QString::fromUtf8(b.name) << QString::fromUtf8(b.caption) << b.visible;
    }
}

void FilmListWindowTest::unitsCarryTheirNamesAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* widget = m_window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->isVisible(), visible);
    QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), caption);
    // The rest of the form, once.
    if (name != QStringLiteral("跳转")) return;
    auto* films = unit<QTreeWidget>("超级列表框1");
    QCOMPARE(films->size(), QSize(712, 240));
    const QStringList headers{"地址", "序号", "片名", "主演", "类型", "地区", "上映时间", "更新", "备注"};
    // Width 0 marks the two hidden columns, 地址 and 备注; every other column must have exactly its
    // listed width.
    const int widths[] = {0, 50, 200, 200, 50, 50, 100, 50, 0};
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(films->headerItem()->text(c), headers[c]);
        QCOMPARE(films->isColumnHidden(c), widths[c] == 0);
        if (widths[c]) QCOMPARE(films->columnWidth(c), widths[c]);
    }
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    QCOMPARE(addresses->size(), QSize(712, 200));
    QCOMPARE(addresses->columnCount(), 1);
    QCOMPARE(addresses->headerItem()->text(0), QStringLiteral("地址(双击即可播放)"));
    QCOMPARE(addresses->columnWidth(0), 600);
    // The page box is editable so a page number can be typed as well as picked.
    QVERIFY(unit<QComboBox>("组合框1")->isEditable());
    QVERIFY(unit<QLineEdit>("编辑框2")->isVisible());
    QVERIFY(!unit<QLabel>("搜索说明")->text().isEmpty());
    QVERIFY(unit<QGroupBox>("分组框1"));
    QCOMPARE(unit<QGroupBox>("分组框1")->findChildren<QLabel*>().size(), 13);  // the category labels
    // These edit boxes and 组合框2 exist but must stay hidden from the user.
    for (const char* hidden : {"编辑框3", "编辑框1"}) QVERIFY(!unit<QLineEdit>(hidden)->isVisible());
    QVERIFY(!unit<QComboBox>("组合框2")->isVisible());
}

// Each label asks the catalogue site for its own category, and the next page of that listing
// stays in the category its films name as their type.
void FilmListWindowTest::everyCategoryLabelFetchesItsCategory_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("pageCount");
    const struct {
        const char* label;
        int id;
        int pageCount;  // as the demo catalogue's pager line says
    } rows[] = {
        {"动作片", 1, 3},  {"喜剧片", 2, 3},  {"爱情片", 3, 25}, {"科幻片", 4, 3}, {"恐怖片", 5, 3},
        {"剧情片", 6, 3},  {"战争片", 13, 3}, {"其它片", 14, 3}, {"国产剧", 9, 3}, {"港台剧", 10, 3},
        {"欧美剧", 11, 3}, {"日韩剧", 12, 3}, {"新马泰", 17, 3},
    };
    for (const auto& row : rows)
        QTest::newRow(row.label) << QString::fromUtf8(row.label) << row.id << row.pageCount;
}

void FilmListWindowTest::everyCategoryLabelFetchesItsCategory() {
    QFETCH(QString, label);
    QFETCH(int, id);
    QFETCH(int, pageCount);
    waitForStartListing();
    auto* category = m_window->findChild<QLabel*>(label);
    QVERIFY2(category, qPrintable(label));
    QVERIFY(category->isVisible());
    QCOMPARE(category->text(), label);
    QVERIFY(qobject_cast<QGroupBox*>(category->parentWidget()));

    // Category id N's first page is /GvodHtml/N.html and page k is /GvodHtml/N_k.html; for 爱情片, id
    // 3, page 2 is /GvodHtml/3_2.html.
    const QString firstPage = QStringLiteral("/GvodHtml/%1.html").arg(id);
    QTest::mousePress(category, Qt::LeftButton);
    QTRY_COMPARE(targets(), QStringList{firstPage});
    // The page box gets one item per page the pager line counts.
    QTRY_COMPARE(unit<QComboBox>("组合框1")->count(), pageCount);
    QCOMPARE(cell(0, 4), label);

    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    QTRY_COMPARE(targets(), (QStringList{firstPage, QStringLiteral("/GvodHtml/%1_2.html").arg(id)}));
    QVERIFY(unit<QPushButton>("上一页")->isEnabled());
    QTRY_COMPARE(cell(0, 4), label);
}

void FilmListWindowTest::categoryAndPaging() {
    waitForStartListing();
    auto* films = unit<QTreeWidget>("超级列表框1");
    auto* pages = unit<QComboBox>("组合框1");
    auto* previous = unit<QPushButton>("上一页");

    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    QCOMPARE(targets(), QStringList{"/GvodHtml/3.html"});
    // After a category click the state is on page 1 and the page box holds the numbers 1 to 25.
    QCOMPARE(m_state.currentPage, 1);
    QCOMPARE(pages->count(), 25);
    QCOMPARE(pages->itemText(0), QStringLiteral("1"));
    QCOMPARE(pages->itemText(24), QStringLiteral("25"));
    QCOMPARE(cell(0, 1), QStringLiteral("1"));
    QCOMPARE(cell(0, 4), QStringLiteral("爱情片"));

    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    QTRY_COMPARE(targets().size(), 2);
    QCOMPARE(targets().last(), QStringLiteral("/GvodHtml/3_2.html"));
    // Page 2 of 爱情片 holds 10 films against page 1's 20, so the row count tells which page is
    // shown.
    QTRY_COMPARE(films->topLevelItemCount(), 10);
    QCOMPARE(cell(0, 1), QStringLiteral("1"));  // every page numbers from 1
    QVERIFY(previous->isEnabled());

    QTest::mouseClick(previous, Qt::LeftButton);
    QTRY_COMPARE(targets().size(), 3);
    QCOMPARE(targets().last(), QStringLiteral("/GvodHtml/3.html"));
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    // Back on page 1 the previous button is disabled again.
    QVERIFY(!previous->isEnabled());

    // A typed page number.
    pages->setEditText(QStringLiteral("7"));
    QTest::mouseClick(unit<QPushButton>("跳转"), Qt::LeftButton);
    QTRY_COMPARE(targets().size(), 4);
    QCOMPARE(targets().last(), QStringLiteral("/GvodHtml/3_7.html"));
    QTRY_COMPARE(m_state.currentPage, 7);
    QTRY_COMPARE(films->topLevelItemCount(), 10);  // page 7 has come: it is the listing held

    // An empty page-number text: page 0, the held listing again, nothing fetched.
    pages->clearEditText();
    QTest::mouseClick(unit<QPushButton>("跳转"), Qt::LeftButton);
    QTRY_COMPARE(m_state.currentPage, 0);
    QTRY_COMPARE(films->topLevelItemCount(), 10);
    QCOMPARE(targets().size(), 4);
}

void FilmListWindowTest::searchListsResultsAndCategoryEndsIt() {
    waitForStartListing();
    auto* films = unit<QTreeWidget>("超级列表框1");
    // A search sends two requests, the keyword form and then page 1 of the results, with every
    // byte of the keyword percent-encoded: a becomes %61 and b %62.
    QTest::keyClicks(unit<QLineEdit>("编辑框2"), QStringLiteral("ab"));
    QTest::mouseClick(unit<QPushButton>("搜索"), Qt::LeftButton);
    QTRY_COMPARE(targets().size(), 2);
    QCOMPARE(targets(), (QStringList{"/search.asp?searchword=%61%62",
                                     "/search.asp?page=1&searchword=%61%62&searchtype=-1"}));
    QTRY_COMPARE(films->topLevelItemCount(), 12);
    // Search rows carry 搜索 in the hidden 备注 column, and 编辑框3 holds the same word while results are
    // paged.
    for (int row = 0; row < 12; ++row) QCOMPARE(cell(row, 8), QStringLiteral("搜索"));
    QCOMPARE(unit<QLineEdit>("编辑框3")->text(), QStringLiteral("搜索"));
    QCOMPARE(unit<QComboBox>("组合框1")->count(), 2);
    QCOMPARE(m_state.currentPage, 1);
    QVERIFY(!unit<QPushButton>("上一页")->isEnabled());

    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    QTRY_COMPARE(films->topLevelItemCount(), 5);
    // The next page of a search keeps the keyword and only raises page= to 2.
    QCOMPARE(targets().last(), QStringLiteral("/search.asp?page=2&searchword=%61%62&searchtype=-1"));

    // A category click ends the search: 编辑框3 and the 备注 cells go back to empty.
    QTest::mousePress(unit<QLabel>("喜剧片"), Qt::LeftButton);
    QTRY_COMPARE(targets().last(), QStringLiteral("/GvodHtml/2.html"));
    QTRY_COMPARE(films->topLevelItemCount(), 10);
    QCOMPARE(unit<QLineEdit>("编辑框3")->text(), QString());
    QCOMPARE(cell(0, 8), QString());
}

void FilmListWindowTest::pickingAFilmListsItsAddresses() {
    waitForStartListing();
    auto* films = unit<QTreeWidget>("超级列表框1");
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(films->topLevelItemCount(), 20);

    // Row 4 by mouse: the fifth film, whose page holds four blocks.
    QTreeWidgetItem* fifth = films->topLevelItem(4);
    QTest::mouseClick(films->viewport(), Qt::LeftButton, {}, films->visualItemRect(fifth).center());
    QTRY_COMPARE(targets().size(), 2);
    QCOMPARE(targets().last(), QStringLiteral("/movie/1065.html"));
    QTRY_COMPARE(addresses->topLevelItemCount(), 5);
    // Each row must begin with the scheme at the same index, http first and magnet last.
    const QStringList kinds{"http://", "ftp://", "ed2k://", "thunder://", "magnet:?"};
    for (int row = 0; row < 5; ++row) {
        QVERIFY2(addresses->topLevelItem(row)->text(0).startsWith(kinds[row]), qPrintable(kinds[row]));
        QVERIFY(!addresses->topLevelItem(row)->text(0).contains("30049"));  // the fourth block
    }
    // The first address is the film's own file, whose name ends in 30041.mp4.
    QVERIFY(addresses->topLevelItem(0)->text(0).endsWith("30041.mp4"));

    // The keyboard picks as well; the list is replaced.
    QTest::keyClick(films, Qt::Key_Up);
    QTRY_COMPARE(targets().size(), 3);
    QCOMPARE(targets().last(), QStringLiteral("/movie/1064.html"));
    // Row 3 is film 1064, whose page gives four addresses instead of five.
    QTRY_COMPARE(addresses->topLevelItemCount(), 4);
    QVERIFY(addresses->topLevelItem(0)->text(0).endsWith("30031.mp4"));
}

void FilmListWindowTest::doubleClickHandsTheAddressOver() {
    showAddressesOfTheSecondRomanceFilm();
    if (QTest::currentTestFailed()) return;
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    // Seeded so the comparison at the end proves the window wrote the address to the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QTreeWidgetItem* ftp = addresses->topLevelItem(1);
    const QPoint at = addresses->visualItemRect(ftp).center();
    // A single click first, then the double click, as a user's double click arrives; the window
    // hides once it has handed the address over.
    QTest::mouseClick(addresses->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(addresses->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(ftp->text(0).startsWith("ftp://"));
    QCOMPARE(QApplication::clipboard()->text(), ftp->text(0));
}

void FilmListWindowTest::categoryPickedByTheKeyboardAlone_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

// From the window as it opens, Tab goes from label to label; the key picks the category.
void FilmListWindowTest::categoryPickedByTheKeyboardAlone() {
    QFETCH(int, key);
    waitForStartListing();
    // Tab moves the focus only in a window the desktop has activated, hence the wait.
    QTRY_VERIFY(testdesktop::isActiveWindow(m_window));
    auto* label = unit<QLabel>("爱情片");
    QTRY_VERIFY(QApplication::focusWidget());
    // At most 40 Tabs; the comparison below catches a label that never takes the focus.
    for (int i = 0; i < 40 && QApplication::focusWidget() != label; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), label);
    // Space, Return and keypad Enter each pick the focused category.
    QTest::keyClick(label, Qt::Key(key));
    auto* films = unit<QTreeWidget>("超级列表框1");
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    QCOMPARE(targets(), QStringList{"/GvodHtml/3.html"});
    QCOMPARE(cell(0, 4), QStringLiteral("爱情片"));
}

void FilmListWindowTest::enterInTheKeywordBoxSearches() {
    waitForStartListing();
    auto* keyword = unit<QLineEdit>("编辑框2");
    keyword->setFocus();
    QTest::keyClicks(keyword, QStringLiteral("ab"));
    QTest::keyClick(keyword, Qt::Key_Return);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 12);
    QCOMPARE(targets(), (QStringList{"/search.asp?searchword=%61%62",
                                     "/search.asp?page=1&searchword=%61%62&searchtype=-1"}));
    QCOMPARE(unit<QLineEdit>("编辑框3")->text(), QStringLiteral("搜索"));
}

// Enter hands over the address the list shows with the focus, as a double click does.
void FilmListWindowTest::enterOnTheAddressListHandsItOver() {
    showAddressesOfTheSecondRomanceFilm();
    if (QTest::currentTestFailed()) return;
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    addresses->setFocus();
    QTest::keyClick(addresses, Qt::Key_Home);
    QTest::keyClick(addresses, Qt::Key_Down);
    QCOMPARE(addresses->currentItem(), addresses->topLevelItem(1));
    QTest::keyClick(addresses, Qt::Key_Return);
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(addresses->topLevelItem(1)->text(0).startsWith("ftp://"));
    QCOMPARE(QApplication::clipboard()->text(), addresses->topLevelItem(1)->text(0));
}

// The film the list shows with the focus is picked with Enter, the first one included.
void FilmListWindowTest::enterOnTheFilmListPicksTheFilm() {
    waitForStartListing();
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    auto* films = unit<QTreeWidget>("超级列表框1");
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    films->setFocus();
    films->setCurrentItem(films->topLevelItem(1));
    // Cleared after the current row is set, so the single request counted comes from Return.
    m_site.clearRecords();
    QTest::keyClick(films, Qt::Key_Return);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框2")->topLevelItemCount(), 2);
    QCOMPARE(targets().size(), 1);
}

void FilmListWindowTest::badPages_data() {
    QTest::addColumn<QString>("fixturePath");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageItems");
    // rows and pageItems are the film rows and page numbers expected once each broken body has
    // been parsed.
    QTest::newRow("a broken item among good ones") << "GvodHtml/broken.html" << 3 << 2;
    QTest::newRow("LF line ends") << "GvodHtml/lf.html" << 0 << 2;  // the pager line needs no CR
    QTest::newRow("no pager line") << "GvodHtml/nopager.html" << 5 << 0;
    // An empty path stands for a body of a few bytes that is no page at all rather than a fixture.
    QTest::newRow("not a page at all") << "" << 0 << 0;
}

void FilmListWindowTest::badPages() {
    QFETCH(QString, fixturePath);
    QFETCH(int, rows);
    QFETCH(int, pageItems);
    const QByteArray body =
        fixturePath.isEmpty() ? QByteArray("\x01\xff<html", 7) : fixture(qPrintable(fixturePath));
    QVERIFY(!body.isEmpty());
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", body.toStdString());
    waitForStartListing();
    QTest::mousePress(unit<QLabel>("恐怖片"), Qt::LeftButton);
    QTRY_COMPARE(targets().size(), 1);
    // Waits until the whole body is held in listingText, so the counts below come from parsing it
    // and not from a fetch still running.
    QTRY_COMPARE(m_state.listingText.size(), size_t(body.size()));
    QCOMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), rows);
    QCOMPARE(unit<QComboBox>("组合框1")->count(), pageItems);
    // Serves the good page again, since the site outlives the test and other tests click 恐怖片 too.
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", fixture("GvodHtml/5.html").toStdString());
}

void FilmListWindowTest::unreachableSiteShowsNothing() {
    waitForStartListing();
    // The window reads the base from the shared state when it fetches, so pointing it at port 1
    // makes the next fetch fail.
    m_state.catalogueBase = "http://127.0.0.1:1";
    auto* films = unit<QTreeWidget>("超级列表框1");
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    // currentPage still becomes 1 although nothing arrives.
    QTRY_COMPARE(m_state.currentPage, 1);
    QTRY_VERIFY(!unit<QProgressBar>("loadingIndicator")->isVisible());
    QCOMPARE(films->topLevelItemCount(), 0);
    QCOMPARE(unit<QComboBox>("组合框1")->count(), 0);
    // No dialog opens: a failed fetch leaves the window empty, open and quiet.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_window->isVisible());
    // Paging on the empty listing stays empty and asks nobody.
    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    // Paging still moves currentPage to 2 while the list stays empty.
    QTRY_COMPARE(m_state.currentPage, 2);
    QCOMPARE(films->topLevelItemCount(), 0);
}

void FilmListWindowTest::hugePagerLineStaysResponsive() {
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", fixture("GvodHtml/huge.html").toStdString());
    waitForStartListing();
    auto* pages = unit<QComboBox>("组合框1");
    QTest::mousePress(unit<QLabel>("恐怖片"), Qt::LeftButton);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 5);
    // The page box stops at kItemLimit entries, numbered 1 to kItemLimit, however many pages the
    // pager line claims; opening and closing its popup must not hang.
    QCOMPARE(pages->count(), PageNumberModel::kItemLimit);
    QCOMPARE(pages->itemText(PageNumberModel::kItemLimit - 1), QString::number(PageNumberModel::kItemLimit));
    pages->showPopup();
    pages->hidePopup();
    // Pages past the list are still reached by typing them; the films on this page are 爱情片.
    pages->setEditText(QStringLiteral("1999999999"));
    QTest::mouseClick(unit<QPushButton>("跳转"), Qt::LeftButton);
    // The jump address is built from category id 3 and the typed number, far past the listed
    // pages.
    QTRY_COMPARE(targets().last(), QStringLiteral("/GvodHtml/3_1999999999.html"));
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", fixture("GvodHtml/5.html").toStdString());
}

void FilmListWindowTest::closingDuringADownload_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("search");
    QTest::newRow("window deleted during a category") << "delete" << false;
    QTest::newRow("window deleted during a search") << "delete" << true;
    QTest::newRow("program window deleted") << "parent" << false;
    QTest::newRow("window closed") << "close" << false;
}

void FilmListWindowTest::closingDuringADownload() {
    QFETCH(QString, how);
    QFETCH(bool, search);
    // In the parent case resetting this pointer deletes the parent and, as its child, the window.
    auto parent = std::make_unique<QWidget>();
    openWindow(how == "parent" ? parent.get() : nullptr);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 13);
    const std::string slow = search ? "/search.asp?searchword=%61%62" : "/GvodHtml/3.html";
    // The 1500 ms delay keeps the request pending while the timer at 400 ms checks the busy signs
    // and ends the window.
    m_site.setDelay(Site::Catalogue, slow, 1500);

    bool busyShown = false;
    bool cursorBusy = false;
    // Runs from the event loop while the test waits below; with m_window as context the call is
    // dropped if the window is already gone.
    QTimer::singleShot(400, m_window, [&] {
        busyShown = unit<QProgressBar>("loadingIndicator")->isVisible();
        cursorBusy = m_window->cursor().shape() == Qt::BusyCursor;
        if (how == "delete") delete m_window;
        if (how == "parent") parent.reset();
        if (how == "close") m_window->close();
    });
    if (search) {
        QTest::keyClicks(unit<QLineEdit>("编辑框2"), QStringLiteral("ab"));
        QTest::mouseClick(unit<QPushButton>("搜索"), Qt::LeftButton);
    } else {
        QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    }
    // Both must hold: the request reached the site and the loading bar was showing at 400 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!m_site.requests(Site::Catalogue).empty() && busyShown, 5000);
    QVERIFY(cursorBusy);
    if (how == "close") {
        // A closed window is hidden, not deleted, so it can still be inspected.
        QTRY_VERIFY(!m_window->isVisible());
        waitPast(1500);
        // The wait ended with the window: the page that came later is not shown.
        QCOMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 0);
        // Closing also puts back the arrow cursor that showed busy during the fetch.
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    } else {
        QTRY_VERIFY(m_window.isNull());
        waitPast(1500);
    }
    // Nothing further was asked of the site. A page the test asks for itself shows where the
    // site's record ends.
    m_site.setPage(Site::Catalogue, "/sentinel.html", "sentinel");
    web::PendingPage sentinel = web::FetchPageText(m_site.catalogueBase() + "/sentinel.html");
    // Polling await_ready lets the event loop run until this fetch completes; await_resume then
    // gives its body.
    QTRY_VERIFY(sentinel.await_ready());
    QCOMPARE(sentinel.await_resume(), std::string("sentinel"));
    // Exactly the start page, the slow page and the sentinel: no retry and no further page after
    // the window went.
    QCOMPARE(targets(), (QStringList{"/GvodHtml/15.html", QString::fromStdString(slow), "/sentinel.html"}));
    // Removes the delay so later tests get this page at once.
    m_site.setDelay(Site::Catalogue, slow, 0);
}

// 爱情片 asked while slow, then 喜剧片: the window shows 喜剧片's rows from 1 and its page count,
// and never a row of 爱情片, at any moment.
void FilmListWindowTest::aSlowCategoryIsSupersededByTheNext() {
    waitForStartListing();
    // Recording starts after the start listing, so only listings from the clicks below are kept.
    recordFilmListings();
    m_site.setDelay(Site::Catalogue, "/GvodHtml/3.html", 1500);
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(targets(), QStringList{"/GvodHtml/3.html"});
    // Picked while 爱情片's page is still held back by the delay.
    QTest::mousePress(unit<QLabel>("喜剧片"), Qt::LeftButton);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 10);
    waitPast(1500);
    m_site.setDelay(Site::Catalogue, "/GvodHtml/3.html", 0);

    QCOMPARE(targets(), (QStringList{"/GvodHtml/3.html", "/GvodHtml/2.html"}));
    QStringList comedy;
    for (int n = 1; n <= 10; ++n) comedy << QStringLiteral("%1 喜剧片").arg(n);
    // A single snapshot, 喜剧片 1 to 10: the late 爱情片 reply never put rows in.
    QCOMPARE(m_listings, QList<QStringList>{comedy});
    // 3 page numbers, as the category table gives for 喜剧片.
    QCOMPARE(unit<QComboBox>("组合框1")->count(), 3);
    QCOMPARE(m_state.currentPage, 1);
    QVERIFY(!unit<QProgressBar>("loadingIndicator")->isVisible());
}

void FilmListWindowTest::nextTwiceWhileLoadingEndsOnPage3() {
    waitForStartListing();
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 20);
    m_site.clearRecords();
    recordFilmListings();
    m_site.setDelay(Site::Catalogue, "/GvodHtml/3_2.html", 1500);
    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    QTRY_COMPARE(targets(), QStringList{"/GvodHtml/3_2.html"});
    // Clicked while 3_2 is still pending; it asks for 3_3 at once, so each click adds one to the
    // page.
    QTest::mouseClick(unit<QPushButton>("下一页"), Qt::LeftButton);
    QTRY_COMPARE(targets(), (QStringList{"/GvodHtml/3_2.html", "/GvodHtml/3_3.html"}));
    // This waits for 3_3's listing, which has no delay.
    QTRY_COMPARE(m_listings.size(), 1);
    waitPast(1500);
    m_site.setDelay(Site::Catalogue, "/GvodHtml/3_2.html", 0);
    QCOMPARE(m_state.currentPage, 3);
    QCOMPARE(m_listings.size(), 1);  // page 3's rows only: page 2's never showed
    // Rows number from 1 on every page, so the first row reads "1 爱情片".
    QCOMPARE(m_listings.front().value(0), QStringLiteral("1 爱情片"));
    QCOMPARE(targets().size(), 2);
}

// Film A's page is slow, film B is picked meanwhile: only B's addresses show, and handing the
// first one over hands B's first address.
void FilmListWindowTest::aSlowFilmIsSupersededByTheNextPick() {
    showAddressesOfTheSecondRomanceFilm();
    if (QTest::currentTestFailed()) return;
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    QStringList second;
    for (int row = 0; row < addresses->topLevelItemCount(); ++row)
        second << addresses->topLevelItem(row)->text(0);
    m_site.clearRecords();

    m_site.setDelay(Site::Catalogue, "/movie/1065.html", 1500);
    // Row 4 is film 1065, whose page is held back by the delay.
    clickFilm(4);
    QTRY_COMPARE(targets(), QStringList{"/movie/1065.html"});
    // Row 1 is the film shown before, 1062, so its addresses must equal the saved list.
    clickFilm(1);
    QTRY_COMPARE(targets(), (QStringList{"/movie/1065.html", "/movie/1062.html"}));
    QTRY_COMPARE(addresses->topLevelItemCount(), second.size());
    waitPast(1500);
    m_site.setDelay(Site::Catalogue, "/movie/1065.html", 0);
    QStringList shown;
    for (int row = 0; row < addresses->topLevelItemCount(); ++row)
        shown << addresses->topLevelItem(row)->text(0);
    // Compared after the delay has run out, so a late arrival of 1065's addresses would show here.
    QCOMPARE(shown, second);

    QApplication::clipboard()->setText(QStringLiteral("before"));
    const QPoint at = addresses->visualItemRect(addresses->topLevelItem(0)).center();
    QTest::mouseClick(addresses->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(addresses->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!m_window->isVisible());
    // The handed-over text is the first address of the film picked last.
    QCOMPARE(QApplication::clipboard()->text(), second.front());
}

void FilmListWindowTest::arrowingFetchesOnlyTheFilmSelected() {
    waitForStartListing();
    auto* films = unit<QTreeWidget>("超级列表框1");
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    clickFilm(0);
    QTRY_VERIFY(addresses->topLevelItemCount() > 0);
    m_site.clearRecords();

    // Four Down presses from row 0 land on row 4; only the film finally selected is fetched,
    // although each press changes the current row.
    for (int step = 0; step < 4; ++step) QTest::keyClick(films, Qt::Key_Down);
    QTRY_COMPARE(targets(), QStringList{"/movie/1065.html"});
    QTRY_COMPARE(addresses->topLevelItemCount(), 5);  // the fifth film's, as picked by the mouse
    QVERIFY(addresses->topLevelItem(0)->text(0).endsWith("30041.mp4"));
    // Half a second more lets any fetch for rows passed over reach the record.
    QTest::qWait(500);
    QCOMPARE(targets(), QStringList{"/movie/1065.html"});
}

void FilmListWindowTest::searchToolStartsAndUnpins() {
    // The tool is started as ss.dll beside the executable; a shell script written under that name
    // touches ss.started in its own folder, so the marker proves the button ran it.
    const QString tool = QCoreApplication::applicationDirPath() + "/ss.dll";
    const QString marker = QCoreApplication::applicationDirPath() + "/ss.started";
    QFile::remove(marker);
    QFile script(tool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ss.started\"\n");
    script.close();
    // Owner read, write and execute, so the script can be run.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    waitForStartListing();
    QTest::mouseClick(unit<QPushButton>("和谐搜索"), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(marker));
    // One click calls each of the two host callbacks once.
    QCOMPARE(m_unpinned, 1);
    QCOMPARE(m_parked, 1);

    // Without the tool the rest still happens, silently.
    QFile::remove(tool);
    QFile::remove(marker);
    QTest::mouseClick(unit<QPushButton>("和谐搜索"), Qt::LeftButton);
    QTRY_COMPARE(m_parked, 2);
    QCOMPARE(m_unpinned, 2);
    QVERIFY(!QFile::exists(marker));
    // A missing tool brings no dialog.
    QVERIFY(!QApplication::activeModalWidget());
}

// What the user sees on the desktop: the title bar exactly as the window names itself, the
// labels in a Kai face, Qt's own menus in Chinese.
void FilmListWindowTest::onTheDesktop() {
    // The title bar, the activation and the right-click need a running window manager.
    QVERIFY(testdesktop::windowManagerRunning());
    openWindow();
    QTRY_VERIFY(testdesktop::isActiveWindow(m_window));
    QCOMPARE(testdesktop::titleBarText(m_window), QStringLiteral("Tavoli影视盒V2.8稳定版-电影列表"));
    // The labels' font must resolve to exactly this family.
    QCOMPARE(QFontInfo(unit<QLabel>("爱情片")->font()).family(), QStringLiteral("AR PL UKai CN"));

    auto* keyword = unit<QLineEdit>("编辑框2");
    // Clicked through the desktop at the edit box's screen centre, so the real context menu opens.
    testdesktop::clickOnScreen(keyword->mapToGlobal(keyword->rect().center()), Qt::RightButton);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(u'(', 0, 0).section(u'\t', 0, 0);
    menu->close();
    QCOMPARE(texts, (QStringList{"撤消", "重做", "剪切", "复制", "粘贴", "删除", "全选"}));
}

// A film's addresses are fetched when the user picks it, the same film again included (the way
// to retry a page that failed), never because the list got the focus back and Qt made its first
// row current.
void FilmListWindowTest::onlyTheUsersPickFetchesAFilm() {
    QVERIFY(testdesktop::windowManagerRunning());
    waitForStartListing();
    QTRY_VERIFY(testdesktop::isActiveWindow(m_window));
    auto* films = unit<QTreeWidget>("超级列表框1");
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    // Clicking row 2 gives the list the focus and a current row.
    clickFilm(2);
    QTRY_VERIFY(films->hasFocus());
    QTRY_VERIFY(addresses->topLevelItemCount() > 0);
    QTest::mousePress(unit<QLabel>("爱情片"), Qt::LeftButton);
    QTRY_COMPARE(films->topLevelItemCount(), 20);
    // A new listing leaves no current row, so regaining the focus later lets Qt make the first row
    // current.
    QVERIFY(!films->currentItem());
    m_site.clearRecords();

    // The user goes to another window and comes back: the list gets the focus again.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    QTRY_VERIFY(testdesktop::isActiveWindow(&elsewhere));
    m_window->activateWindow();
    QTRY_VERIFY(testdesktop::isActiveWindow(m_window));
    // Qt has made a row current on refocus; the exact target list below shows no fetch came of it.
    QTRY_VERIFY(films->currentItem());

    clickFilm(3);
    QTRY_COMPARE(targets(), QStringList{"/movie/1064.html"});
    QTRY_VERIFY(addresses->topLevelItemCount() > 0);

    clickFilm(3);
    // Picking the same row again fetches its page again.
    QTRY_COMPARE(targets(), (QStringList{"/movie/1064.html", "/movie/1064.html"}));
}

// A double click below the addresses names no address: the empty text is handed over.
void FilmListWindowTest::doubleClickOnBlankSpaceHandsOverTheEmptyText() {
    showAddressesOfTheSecondRomanceFilm();
    if (QTest::currentTestFailed()) return;
    auto* addresses = unit<QTreeWidget>("超级列表框2");
    const QPoint onFirst = addresses->visualItemRect(addresses->topLevelItem(0)).center();
    QTest::mouseClick(addresses->viewport(), Qt::LeftButton, {}, onFirst);  // picked earlier
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // 20 px in and 10 px above the viewport's bottom edge; with two rows this lies below them, as
    // itemAt confirms.
    const QPoint blank(20, addresses->viewport()->height() - 10);
    QVERIFY(!addresses->itemAt(blank));
    QTest::mouseDClick(addresses->viewport(), Qt::LeftButton, {}, blank);
    QTRY_VERIFY(!m_window->isVisible());
    // The empty text replaces "before" on the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void FilmListWindowTest::characterReferences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Rows cover named references, decimal and hex numbers with either case of x, a code point
    // above U+FFFF, a single pass only, malformed forms and invalid code points left as written,
    // and empty text.
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"罗密欧&amp;朱丽叶", "罗密欧&朱丽叶"},
        {"&quot;A&quot; &lt;B&gt; &apos;C&apos;", "\"A\" <B> 'C'"},
        {"&#25105;&#x6211;&#X6211;", "我我我"},
        {"&#128512;", "😀"},
        {"&amp;lt;", "&lt;"},  // once only
        {"a & b &amp c &; &#; &#x; &#12a; &bogus;", "a & b &amp c &; &#; &#x; &#12a; &bogus;"},
        {"&#0; &#xD800; &#1114112; &#99999999999;", "&#0; &#xD800; &#1114112; &#99999999999;"},
        {"&&amp;;", "&&;"},
        {"", ""},
    };
    // Each row is named by its own input text.
    for (const auto& row : rows)
        QTest::newRow(row.text) << QString::fromUtf8(row.text) << QString::fromUtf8(row.shown);
}

void FilmListWindowTest::characterReferences() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(decodeCharacterReferences(text), shown);
}

// The cells show names and the other columns decoded; the film page is still fetched at the
// address the listing wrote.
void FilmListWindowTest::cellsShowCharacterReferencesDecoded() {
    QByteArray page = fixture("GvodHtml/nopager.html");
    QVERIFY(!page.isEmpty());
    // The fixture is GBK, so both the searched and the replacing texts are converted before bytes
    // are replaced.
    auto gbk = [](const char* text) { return QByteArray::fromStdString(toGbk(QString::fromUtf8(text))); };
    page.replace(gbk("雨在守护者"), gbk("罗密欧&amp;朱丽叶"));
    page.replace(gbk("主演：李美玲 黄国华 郭晓东"), gbk("主演：&#25105;&#x6211; &quot;A&quot; &lt;B&gt;"));
    // &amp; in the link is kept: the film page must be requested exactly as the listing wrote it.
    page.replace("/movie/1081.html", "/movie/1081.html?a=1&amp;b=2");
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", page.toStdString());
    waitForStartListing();
    QTest::mousePress(unit<QLabel>("恐怖片"), Qt::LeftButton);
    QTRY_COMPARE(unit<QTreeWidget>("超级列表框1")->topLevelItemCount(), 5);
    QCOMPARE(cell(0, 2), QStringLiteral("罗密欧&朱丽叶"));
    // The actor cell holds the text after 主演： with its references decoded.
    QCOMPARE(cell(0, 3), QStringLiteral("我我 \"A\" <B>"));
    // The second film's name is untouched.
    QCOMPARE(cell(1, 2), QStringLiteral("雪在秘密"));

    clickFilm(0);
    QTRY_COMPARE(targets().size(), 2);
    QCOMPARE(targets().last(), QStringLiteral("/movie/1081.html?a=1&amp;b=2"));
    // Serves the good page again for the tests that follow.
    m_site.setPage(Site::Catalogue, "/GvodHtml/5.html", fixture("GvodHtml/5.html").toStdString());
}

TAVOLI_GUI_TEST_MAIN(FilmListWindowTest)
#include "film_list_window_test.moc"
