/*
 * Builds the film list dialog and ties it to a CatalogueController. The window creates its units
 * and passes itself to the controller as the CatalogueView. Each label, button or Return press
 * becomes a controller call whose returned PageRequest the window fetches. runListing keeps
 * fetching while the controller answers a listing page with a further request. runFilmPick fetches
 * one film page once the film selection has rested. The two AbortHandle fields, m_closed and the
 * lifeline keep a superseded or late fetch from reaching the controller, and the loading depth
 * keeps the busy cursor up while any fetch is pending.
 */
#include "catalogue/film_list/film_list_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/film_list/category_label.h"
#include "catalogue/film_list/cell_text.h"
#include "catalogue/film_list/page_number_model.h"
#include "catalogue/listing/catalogue_controller.h"
#include "catalogue/listing/category_table.h"
#include "catalogue/pick_list/pick_list.h"
#include "page/skin/skin.h"
#include "platform/qt_text/qt_text.h"
#include "platform/screen_placement/screen_placement.h"
#include "web/page_fetch.h"

using listing::CatalogueController;
using listing::CatalogueState;
using listing::CatalogueView;
using listing::CategoryEntry;
using listing::categoryTable;
using listing::FilmRecord;
using pick_list::PickList;
using qt_text::fromGbk;
using qt_text::toGbk;
using regex::RegexObject;
using skin::applySkin;

namespace film_list {

namespace {

// The labels are drawn in 华文行楷; where it is not installed the program maps the name to an
// installed Kai face (platform/font_substitutions.h).
QFont categoryFont() {
    QFont font(QStringLiteral("华文行楷"));
    font.setPointSize(16);
    return font;
}

// Auto-default is turned off so that Return in the keyword field starts only the search it is
// connected to, and does not also press a button of the dialog.
QPushButton* button(const char* name, const char* caption, QWidget* parent, const QRect& geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

// Where a film row keeps its page address as GBK bytes, beside the text shown in column 0.
constexpr int kFilmAddressRole = Qt::UserRole + 1;

const char* const kNotice =
    "说明：本软件列出的影片全部来自网络，请使用合法的关键词搜索；对网络上的违法内容本软件概不负责。"
    "感谢影视站提供片源，感谢和谐搜索工具。";

}  // namespace

// The units must exist before the controller is made with this window as its view. connectUnits
// must come after, because its lambdas capture the controller pointer it reads from m_controller.
FilmListWindow::FilmListWindow(CatalogueState& state, RegexObject& listingRegex, RegexObject& filmPageRegex,
                               FilmListHost host, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)) {
    setWindowTitle(QStringLiteral("Tavoli影视盒V2.8稳定版-电影列表"));
    setFixedSize(947, 545);
    createUnits();
    m_controller = std::make_unique<CatalogueController>(state, listingRegex, filmPageRegex,
                                                         static_cast<CatalogueView&>(*this));
    connectUnits();
    screen_placement::keepWithinScreen(this);

    applySkin(this);
    // Each host callback is optional, and an empty std::function is skipped.
    if (m_host.switchClipboardWatchOn) m_host.switchClipboardWatchOn();
    // The start listing downloads once the window is up, so the user sees it loading.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If the window is closed before this queued call runs, m_closed is set and no start
            // listing is fetched.
            if (!m_closed) runListing(m_controller->showStartListing());
        },
        Qt::QueuedConnection);
}

FilmListWindow::~FilmListWindow() = default;

// m_closed is set first so that a coroutine resuming later sees the window as closed. Stopping the
// timer keeps a resting selection from starting a film fetch, and the two aborts end the fetches
// still in flight.
void FilmListWindow::done(int result) {
    m_closed = true;
    m_pickSettle.stop();
    m_listingFetch.abort();
    m_filmFetch.abort();
    QDialog::done(result);
}

void FilmListWindow::createUnits() {
    // The labels sit 35 pixels apart starting at y = 22, so the first three are at 22, 57 and 92.
    // Each label's object name is its text, and connectUnits finds it by that name, so the two
    // must stay equal.
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setAccessibleName(QStringLiteral("影片分类"));
    group->setGeometry(8, 8, 200, 484);
    const QFont font = categoryFont();
    int y = 22;
    for (const CategoryEntry& entry : categoryTable()) {
        auto* label = new CategoryLabel(fromGbk(entry.label), group);
        label->setObjectName(fromGbk(entry.label));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(10, y, 180, 30);
        y += 35;
    }

    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("编辑框2"));
    m_keyword->setAccessibleName(QStringLiteral("搜索关键词"));
    m_keyword->setGeometry(220, 8, 190, 28);
    m_search = button("搜索", "搜 索", this, {416, 8, 70, 28});
    m_searchTool = button("和谐搜索", "和谐搜索", this, {492, 8, 84, 28});

    m_pageNumbers = new QComboBox(this);
    m_pageNumbers->setObjectName(QStringLiteral("组合框1"));
    m_pageNumbers->setAccessibleName(QStringLiteral("页码"));
    // The box is editable so a page number can be typed. NoInsert and the missing completer keep
    // typed text from becoming an item or being completed to one.
    m_pageNumbers->setEditable(true);
    m_pageNumbers->lineEdit()->setAccessibleName(m_pageNumbers->accessibleName());
    m_pageNumbers->setInsertPolicy(QComboBox::NoInsert);
    m_pageNumbers->setDuplicatesEnabled(true);  // Return then looks nothing up among the items
    m_pageNumbers->setCompleter(nullptr);
    m_pageNumbers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pageNumbers->setMinimumContentsLength(5);
    m_pageModel = new PageNumberModel(m_pageNumbers);
    m_pageNumbers->setModel(m_pageModel);
    // Index -1 leaves the box empty until the controller sends a page count.
    m_pageNumbers->setCurrentIndex(-1);
    m_pageNumbers->setGeometry(600, 8, 90, 28);
    m_jump = button("跳转", "跳 转", this, {696, 8, 64, 28});
    m_previous = button("上一页", "上一页", this, {766, 8, 80, 28});
    // The button stays disabled until the controller enables it through setPreviousEnabled.
    m_previous->setEnabled(false);
    m_next = button("下一页", "下一页", this, {852, 8, 80, 28});

    m_films = new PickList(this);
    m_films->setObjectName(QStringLiteral("超级列表框1"));
    m_films->setAccessibleName(QStringLiteral("电影列表"));
    m_films->setGeometry(220, 44, 712, 240);
    m_films->setRootIsDecorated(false);
    m_films->setUniformRowHeights(true);
    m_films->setAllColumnsShowFocus(true);
    m_films->setHeaderLabels({QStringLiteral("地址"), QStringLiteral("序号"), QStringLiteral("片名"),
                              QStringLiteral("主演"), QStringLiteral("类型"), QStringLiteral("地区"),
                              QStringLiteral("上映时间"), QStringLiteral("更新"), QStringLiteral("备注")});
    // A zero minimum section size allows a width of 0, and every column given 0 is hidden. Column
    // 0 is hidden this way, yet it still carries each row's address under kFilmAddressRole.
    m_films->header()->setMinimumSectionSize(0);
    m_films->header()->setStretchLastSection(false);
    const int widths[FilmRecord::kColumnCount] = {0, 50, 200, 200, 50, 50, 100, 50, 0};
    for (int c = 0; c < FilmRecord::kColumnCount; ++c) {
        m_films->setColumnWidth(c, widths[c]);
        m_films->setColumnHidden(c, widths[c] == 0);
    }

    m_addresses = new PickList(this);
    m_addresses->setObjectName(QStringLiteral("超级列表框2"));
    m_addresses->setAccessibleName(QStringLiteral("播放地址"));
    m_addresses->setGeometry(220, 292, 712, 200);
    m_addresses->setRootIsDecorated(false);
    m_addresses->setHeaderLabels({QStringLiteral("地址(双击即可播放)")});
    m_addresses->header()->setStretchLastSection(false);
    m_addresses->setColumnWidth(0, 600);

    auto* notice = new QLabel(QString::fromUtf8(kNotice), this);
    notice->setObjectName(QStringLiteral("搜索说明"));
    notice->setWordWrap(true);
    notice->setGeometry(8, 498, 790, 40);

    m_loading = new QProgressBar(this);
    m_loading->setObjectName(QStringLiteral("loadingIndicator"));
    m_loading->setAccessibleName(QStringLiteral("正在加载"));
    m_loading->setRange(0, 0);  // busy: no amount is known
    m_loading->setTextVisible(false);
    m_loading->setGeometry(812, 512, 120, 14);
    m_loading->hide();

    m_mode = new QLineEdit(this);
    m_mode->setObjectName(QStringLiteral("编辑框3"));
    m_mode->hide();
    // Units of the form that take part in nothing.
    auto* unusedEdit = new QLineEdit(this);
    unusedEdit->setObjectName(QStringLiteral("编辑框1"));
    unusedEdit->hide();
    auto* unusedCombo = new QComboBox(this);
    unusedCombo->setObjectName(QStringLiteral("组合框2"));
    unusedCombo->hide();
    button("跳转1", "跳 转", this, {696, 8, 64, 28})->hide();
}

void FilmListWindow::connectUnits() {
    CatalogueController* controller = m_controller.get();
    for (const CategoryEntry& entry : categoryTable()) {
        auto* label = findChild<CategoryLabel*>(fromGbk(entry.label));
        connect(label, &CategoryLabel::pressed, this,
                [this, controller, entry] { runListing(controller->SelectCategory(entry)); });
    }
    connect(m_previous, &QPushButton::clicked, this,
            [this, controller] { runListing(controller->previousPage()); });
    connect(m_next, &QPushButton::clicked, this, [this, controller] { runListing(controller->nextPage()); });
    connect(m_jump, &QPushButton::clicked, this, [this, controller] { runListing(controller->jump()); });
    connect(m_search, &QPushButton::clicked, this,
            [this, controller] { runListing(controller->StartSearch()); });
    connect(m_keyword, &QLineEdit::returnPressed, this,
            [this, controller] { runListing(controller->StartSearch()); });
    connect(m_searchTool, &QPushButton::clicked, this, &FilmListWindow::startSearchTool);
    // Only the user picks a film, and a press on the same film again fetches its page again.
    m_pickSettle.setSingleShot(true);
    // Each pick restarts the 150 ms timer, so arrowing through five films within that time fetches
    // only the last one.
    m_pickSettle.setInterval(150);
    connect(&m_pickSettle, &QTimer::timeout, this, &FilmListWindow::fetchPickedFilm);
    connect(m_films, &PickList::picked, this, &FilmListWindow::filmPicked);
    // Queued: handing over closes the window, which is better not done inside the list's own event.
    connect(m_addresses, &PickList::rowDoubleClicked, this, &FilmListWindow::handOverAddress,
            Qt::QueuedConnection);
    // Enter on an address row hands it over just as a double click does.
    connect(m_addresses, &PickList::rowEntered, this, &FilmListWindow::handOverAddress, Qt::QueuedConnection);
}

// Each pass fetches one page, gives it to listingPageArrived and takes the request that call
// returns. A ticket of 0 ends the loop, so a request that arrives with ticket 0 fetches nothing.
QCoro::Task<> FilmListWindow::runListing(listing::PageRequest request) {
    const auto alive = m_lifeline.watch();
    while (request.ticket != 0) {
        web::PendingPage pending = web::FetchPageText(request.url);
        m_listingFetch = pending.handle();  // aborts the fetch of the request this one supersedes
        beginLoading();
        const std::string page = co_await std::move(pending);
        // A destroyed window is left at once, without touching members.
        if (!alive) co_return;
        // endLoading runs before the m_closed check, so the depth stays balanced for a window that
        // is closed but still exists.
        endLoading();
        if (m_closed) co_return;
        request = m_controller->listingPageArrived(request.ticket, page);
    }
}

void FilmListWindow::filmPicked() {
    // The addresses shown belong to the film selected: the old ones go at once, and the new
    // film's page is fetched once the selection rests.
    m_filmFetch.abort();
    m_controller->forgetFilm();
    // start restarts a running timer, and that restart is what delays the fetch until the
    // selection rests.
    m_pickSettle.start();
}

void FilmListWindow::fetchPickedFilm() {
    const QTreeWidgetItem* item = m_films->pickedItem();
    if (!item || m_closed) return;
    // The film's page address travels with its row.
    const QByteArray address = item->data(0, kFilmAddressRole).toByteArray();
    // The stored bytes go to pickFilm unchanged, as GBK.
    runFilmPick(m_controller->pickFilm(address.toStdString()));
}

// Only one page is fetched here. Assigning m_filmFetch aborts a film fetch that an earlier pick
// left running.
QCoro::Task<> FilmListWindow::runFilmPick(listing::PageRequest request) {
    const auto alive = m_lifeline.watch();
    web::PendingPage pending = web::FetchPageText(request.url);
    m_filmFetch = pending.handle();
    beginLoading();
    const std::string page = co_await std::move(pending);
    if (!alive) co_return;
    endLoading();
    if (m_closed) co_return;
    m_controller->filmPageArrived(request.ticket, page);
}

void FilmListWindow::startSearchTool() {
    // Started as a program of its own, no shell, not waited for; a missing file does nothing.
    QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/ss.dll"), {});
    if (m_host.unpinMainWindow) m_host.unpinMainWindow();
    if (m_host.parkSideBrowser) m_host.parkSideBrowser();
}

void FilmListWindow::handOverAddress(int row) {
    // A double click on the blank space below the addresses names none: the empty text.
    QTreeWidgetItem* item = m_addresses->topLevelItem(row);
    QGuiApplication::clipboard()->setText(item ? item->text(0) : QString());
    close();
}

// This is a counter rather than a flag because a listing fetch and a film fetch can be pending
// together. For example: listing begins (0 to 1, shown), film begins (1 to 2), listing ends (2 to
// 1, still shown), film ends (1 to 0, hidden).
void FilmListWindow::beginLoading() {
    if (m_loadingDepth++ == 0) {
        setCursor(Qt::BusyCursor);
        m_loading->show();
    }
}

void FilmListWindow::endLoading() {
    if (--m_loadingDepth == 0) {
        unsetCursor();
        m_loading->hide();
    }
}

void FilmListWindow::clearFilms() {
    // Stopping the timer keeps a pick on a row that is being removed from starting a fetch.
    m_pickSettle.stop();
    m_films->clear();
}

void FilmListWindow::showFilms(const std::vector<FilmRecord>& films) {
    clearFilms();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(films.size()));
    for (const FilmRecord& film : films) {
        auto* item = new QTreeWidgetItem;
        // cellText changes only what the cell shows; film.address is stored unchanged beside it.
        for (int c = 0; c < FilmRecord::kColumnCount; ++c) item->setText(c, cellText(film.column(c)));
        // The address exactly as the page has it, GBK bytes, for the pick to fetch.
        item->setData(0, kFilmAddressRole, QByteArray::fromStdString(film.address));
        items.append(item);
    }
    m_films->addTopLevelItems(items);
}

void FilmListWindow::setPageCount(int count) {
    m_pageModel->setPageCount(count);
    // After a new count the box shows nothing: neither an item nor typed text.
    m_pageNumbers->setCurrentIndex(-1);
    m_pageNumbers->clearEditText();
}

// Whatever the box shows, chosen or typed, is returned as GBK.
std::string FilmListWindow::pageNumberText() const {
    return toGbk(m_pageNumbers->currentText());
}

void FilmListWindow::setModeField(const std::string& mode) {
    m_mode->setText(fromGbk(mode));
}

void FilmListWindow::setPreviousEnabled(bool enabled) {
    m_previous->setEnabled(enabled);
}

std::string FilmListWindow::searchText() const {
    return toGbk(m_keyword->text());
}

void FilmListWindow::clearAddresses() {
    m_addresses->clear();
}

void FilmListWindow::showAddresses(const std::vector<std::string>& addresses) {
    m_addresses->clear();
    QList<QTreeWidgetItem*> items;
    // Each address becomes a one-column row, and that row's index is what handOverAddress
    // receives.
    for (const std::string& address : addresses) items.append(new QTreeWidgetItem({fromGbk(address)}));
    m_addresses->addTopLevelItems(items);
}

}  // namespace film_list
