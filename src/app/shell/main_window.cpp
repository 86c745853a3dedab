#include "app/shell/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "app/shell/dialogs.h"
#include "app/shell/file_drop_catcher.h"
#include "app/shell/main_window_layout.h"
#include "app/shell/main_window_units.h"
#include "app/starting/quitting.h"
#include "page/skin/skin.h"
#include "platform/qt_text/qt_text.h"
#include "platform/screen_placement/screen_placement.h"

namespace shell {

using qt_text::fromGbk;
using qt_text::toGbk;
using skin::loadProgramResources;

using namespace shell;

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(geometry);
    return button;
}

QUrl toUrl(const std::string& address) {
    return QUrl(QString::fromStdString(address));
}

QWebEngineView* makeBrowser(QWidget* parent, const char* name, const QString& accessibleName,
                            QRect geometry) {
    auto* view = new QWebEngineView(parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setAccessibleName(accessibleName);
    view->setGeometry(geometry);
    return view;
}

}  // namespace

MainWindow::MainWindow(const config::Endpoints& endpoints, QWidget* parent)
    : QWidget(parent), m_endpoints(endpoints) {
    setObjectName(QStringLiteral("主窗口"));
    setWindowTitle(QString::fromUtf8(kTitle));
    loadProgramResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/tavoli/tavoli-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    createUnits();
    createTray();
    setGeometry(kNormalLeft, kNormalTop, kNormalWidth, kNormalHeight);
    new FileDropCatcher(
        this, [this] { return m_dropTargetOn; }, [this](const QString& path) { emit fileDropped(path); });
}

MainWindow::~MainWindow() {
    if (m_trayIcon) m_trayIcon->hide();
}

void MainWindow::createUnits() {
    m_playerBrowser = makeBrowser(this, "网络电视", QStringLiteral("播放器"), {64, 120, 248, 144});
    m_contentBrowser = makeBrowser(this, "网络电视2", QStringLiteral("影视页面"), {280, 8, 288, 120});
    m_sideBrowser = makeBrowser(this, "网络电视1", QStringLiteral("云点播页面"), {0, 464, 288, 120});
    m_sideBrowser->hide();
    m_playerBrowser->setUrl(toUrl(m_endpoints.playerPage));
    m_contentBrowser->setUrl(toUrl(m_endpoints.makerHomePage()));

    m_addressBox = new QLineEdit(QString::fromUtf8(kAddressHint), this);
    m_addressBox->setObjectName(QStringLiteral("地址"));
    m_addressBox->setAccessibleName(QStringLiteral("视频地址"));
    m_addressBox->setGeometry(16, 616, 384, 26);
    QFont songti(QStringLiteral("宋体"));
    songti.setStyleHint(QFont::Serif);
    m_addressBox->setFont(songti);
    m_addressBox->setCursorPosition(0);  // the hint reads from its beginning
    // textChanged comes for every write, textEdited as well for the user's own: a text that
    // differs from what the user last typed was written by the program.
    connect(m_addressBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_addressTypedByUser = text;
        m_addressEditedByUser = true;
    });
    connect(m_addressBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_addressTypedByUser) m_addressEditedByUser = false;
    });

    m_playButton = makeButton(this, "播放", QStringLiteral("播放"), {408, 616, 62, 26});
    m_modeButton = makeButton(this, "CMp模式", QStringLiteral("播放切换"), {480, 616, 62, 26});
    m_filmButton = makeButton(this, "电影", QStringLiteral("电影搜索"), {552, 616, 62, 26});
    m_monitorButton = makeButton(this, "监控", QString(), {624, 616, 62, 26});
    m_pinButton = makeButton(this, "按钮文件关联", QString::fromUtf8(kPinOff), {696, 616, 62, 26});
    m_historyButton = makeButton(this, "播放列表按钮", QStringLiteral("播放列表"), {840, 616, 62, 26});
    m_btButton = makeButton(this, "BT", QStringLiteral("B T"), {912, 616, 62, 24});
    // Two buttons of the form that never show and do nothing.
    makeButton(this, "tv", QStringLiteral("电视直播"), {0, 0, 62, 26})->hide();
    makeButton(this, "留言1", QStringLiteral("留言"), {0, 0, 62, 26})->hide();

    m_btPlaylist = new QComboBox(this);
    m_btPlaylist->setObjectName(QStringLiteral("组合框1"));
    m_btPlaylist->setAccessibleName(QStringLiteral("BT播放列表"));
    m_btPlaylist->setEditable(true);
    m_btPlaylist->lineEdit()->setReadOnly(true);
    m_btPlaylist->lineEdit()->setAccessibleName(m_btPlaylist->accessibleName());
    m_btPlaylist->setInsertPolicy(QComboBox::NoInsert);
    m_btPlaylist->setGeometry(0, 592, 1008, 20);
    m_btPlaylist->setEditText(QString::fromUtf8(kPlaylistText));
    // Pad files are not listed, so an item's place may differ from its file's index in the
    // torrent; the item carries the latter.
    connect(m_btPlaylist, &QComboBox::activated, this, [this](int row) {
        if (row < 0) return;
        const QVariant fileIndex = m_btPlaylist->itemData(row);
        emit playlistFileChosen(fileIndex.isValid() ? fileIndex.toInt() : row);
    });

    m_channelList = new QComboBox(this);
    m_channelList->setObjectName(QStringLiteral("组合框2"));
    m_channelList->setAccessibleName(QStringLiteral("频道"));
    for (const char* channel : kChannels) m_channelList->addItem(QString::fromUtf8(channel));
    m_channelList->setGeometry(928, 608, channelListWidth(), 26);

    m_hintLabel = new QLabel(QString::fromUtf8(kHint), this);
    m_hintLabel->setObjectName(QStringLiteral("标签1"));
    m_hintLabel->setGeometry(kHintLeft, kHintTop, kHintWidth, kHintHeight);

    m_clipboardCopy = new QLineEdit(this);
    m_clipboardCopy->setObjectName(QStringLiteral("复制2"));
    m_clipboardCopy->setGeometry(856, 224, 88, 32);
    m_clipboardCopy->hide();

    m_clipboardTimer = new QTimer(this);
    m_clipboardTimer->setObjectName(QStringLiteral("时钟2"));
    m_clipboardTimer->setInterval(100);  // started by the clipboard watch when the clipboard changes

    // The keyboard goes through the units as the eye does: the page, the playlist above the
    // row, then the row from left to right.
    const std::vector<QWidget*> tabOrder{m_contentBrowser, m_playerBrowser, m_btPlaylist,    m_addressBox,
                                         m_playButton,     m_modeButton,    m_filmButton,    m_btButton,
                                         m_monitorButton,  m_pinButton,     m_historyButton, m_channelList};
    for (size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// Wide enough for the longest channel's text in the face the skin gives it, never narrower
// than the form's width.
int MainWindow::channelListWidth() const {
    return std::max(kChannelListWidth, m_channelList->sizeHint().width());
}

void MainWindow::createTray() {
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("菜单"));
    // The two boxes wait for start-up (setStarting); 关闭软件 works from the moment the icon shows.
    m_infoActions << m_trayMenu->addAction(QStringLiteral("关于软件"), this, &MainWindow::showAbout)
                  << m_trayMenu->addAction(QStringLiteral("使用说明"), this, &MainWindow::showInstructions);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(QStringLiteral("关闭软件"), this, &MainWindow::closeProgram);

    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setToolTip(QString::fromUtf8(kTrayTip));
    // The tray shows the menu itself: an XEmbed tray pops it up on a right click, and a
    // StatusNotifierItem tray reads it over D-Bus and draws it in its own panel.
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The icon shows during start-up, before the window: then only its menu answers.
        if (reason == QSystemTrayIcon::Trigger && !m_starting) trayEvent(1);
    });
}

void MainWindow::acceptDroppedFiles() {
    m_dropTargetOn = true;
}

void MainWindow::setStarting(bool starting) {
    m_starting = starting;
    for (QAction* action : m_infoActions) action->setEnabled(!starting);
}

void MainWindow::openToTheUser() {
    showMaximized();
}

QCoro::Task<> MainWindow::untilLaidOut(int limitMs) {
    constexpr int kSteadyMs = 150;
    const auto alive = m_lifeline.watch();
    const QDeadlineTimer until(limitMs);
    QElapsedTimer steady;
    steady.start();
    QRect last = frameGeometry();
    bool wasExposed = false;
    while (!until.hasExpired() && !Quitting::underway()) {
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        if (frameGeometry() != last || exposed != wasExposed) {
            last = frameGeometry();
            wasExposed = exposed;
            steady.restart();
        }
        if (exposed && steady.elapsed() >= kSteadyMs) co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(25));
        if (!alive) co_return;
    }
}

void MainWindow::showTrayIcon() {
    m_trayIcon->show();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutUnits();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    beginNormalOuterSize();
}

void MainWindow::beginNormalOuterSize() {
    if (!isVisible() || windowState() != Qt::WindowNoState) return;
    if (m_normalOuterStarted) {
        // Every later time the window is back in its normal placement it lies within the screen.
        screen_placement::placeWithinScreenWhileFraming(this);
        return;
    }
    m_normalOuterStarted = true;
    // The first time: at (50, 50) at the normal outer size, as far as the screen has room for it.
    const QRect available = screen_placement::availableArea(this);
    screen_placement::placeFrameWhileFraming(
        this,
        screen_placement::frameWithin(QRect(QPoint(kNormalLeft, kNormalTop),
                                            QSize(kNormalWidth, kNormalHeight).boundedTo(available.size())),
                                      available));
}

void MainWindow::layoutUnits() {
    const QSize outer = frameGeometry().size();
    const int W = outer.width();
    const int H = outer.height();
    m_contentBrowser->setGeometry(contentBrowserRect(W, H));
    const int B = m_contentBrowser->height();
    RowLayout keep;
    keep.btPlaylist = m_btPlaylist->geometry();
    keep.addressBox = m_addressBox->geometry();
    keep.play = m_playButton->geometry();
    keep.mode = m_modeButton->geometry();
    keep.film = m_filmButton->geometry();
    keep.bt = m_btButton->geometry();
    keep.monitor = m_monitorButton->geometry();
    keep.pin = m_pinButton->geometry();
    keep.history = m_historyButton->geometry();
    keep.channelList = m_channelList->geometry();
    keep.channelList.setWidth(channelListWidth());  // the skin may have changed the face
    const RowLayout r = rowLayout(W, B, keep);
    m_btPlaylist->setGeometry(r.btPlaylist);
    m_addressBox->setGeometry(r.addressBox);
    m_playButton->setGeometry(r.play);
    m_modeButton->setGeometry(r.mode);
    m_filmButton->setGeometry(r.film);
    m_btButton->setGeometry(r.bt);
    m_monitorButton->setGeometry(r.monitor);
    m_pinButton->setGeometry(r.pin);
    m_historyButton->setGeometry(r.history);
    // Wider than the form only as far as the window has room on its right.
    QRect channels = r.channelList;
    channels.setWidth(std::max(kChannelListWidth, std::min(channels.width(), width() - channels.left())));
    m_channelList->setGeometry(channels);
    m_hintLabel->setGeometry(hintLabelRect(size(), B, QRect(kHintLeft, kHintTop, kHintWidth, kHintHeight)));
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) beginNormalOuterSize();
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    // Hiding with no tray to bring the window back would lose it; then it just minimises.
    if (m_trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void MainWindow::trayEvent(int kind) {
    if (kind == 3) {
        m_trayMenu->popup(m_trayIcon->geometry().isValid() ? m_trayIcon->geometry().center()
                                                           : QCursor::pos());
        return;
    }
    if (kind != 1) return;
    if (isVisible()) {
        hide();
        return;
    }
    setPinned(true);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The normal placement's size, centred; on a screen too small for it, as much as fits.
    const QRect restored = screen_placement::frameCentredIn(QSize(kNormalWidth, kNormalHeight),
                                                            screen_placement::availableArea(this));
    screen_placement::placeFrame(this, restored);
    showNormal();
    raise();
    activateWindow();
    // The frame around the window is known for sure only once the window manager has put it back.
    screen_placement::placeFrameWhileFraming(this, restored);
}

void MainWindow::setAlwaysOnTop(bool on) {
    if (isAlwaysOnTop() == on) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);  // re-creates the native window, hiding it
    if (wasVisible) show();
}

void MainWindow::setPinned(bool on) {
    m_pinned = on;
    setAlwaysOnTop(on);
    m_pinButton->setText(QString::fromUtf8(on ? kPinOn : kPinOff));
}

bool MainWindow::isAlwaysOnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWebEnginePage* MainWindow::playerPage() {
    return m_playerBrowser->page();
}

void MainWindow::placePlayerBrowser(int heightLess) {
    const QSize outer = frameGeometry().size();
    m_playerBrowser->setGeometry(-1, -60, outer.width() + 10, outer.height() - heightLess);
}

void MainWindow::setPlayerBrowserShown(bool shown) {
    m_playerBrowser->setVisible(shown);
}

void MainWindow::setContentBrowserShown(bool shown) {
    m_contentBrowser->setVisible(shown);
}

void MainWindow::setSideBrowserShown(bool shown) {
    m_sideBrowser->setVisible(shown);
}

void MainWindow::navigatePlayerBrowser(const std::string& url) {
    m_playerBrowser->setUrl(toUrl(url));
}

void MainWindow::navigateContentBrowser(const std::string& url) {
    navigate(m_contentBrowser, url);
}

void MainWindow::navigateSideBrowser(const std::string& url) {
    navigate(m_sideBrowser, url);
}

void MainWindow::navigate(QWebEngineView* browser, const std::string& url) {
    if (m_holdingNavigations) {
        m_heldNavigations.emplace_back(browser, toUrl(url));
    } else {
        browser->setUrl(toUrl(url));
    }
}

void MainWindow::holdNavigations() {
    m_holdingNavigations = true;
}

void MainWindow::releaseNavigations() {
    m_holdingNavigations = false;
    const auto held = std::exchange(m_heldNavigations, {});
    for (const auto& [browser, url] : held) browser->setUrl(url);
}

std::string MainWindow::addressText() const {
    return toGbk(m_addressBox->text());
}

void MainWindow::showAddress(const std::string& address) {
    // What the user is typing is theirs; the request goes on with its own value.
    if (m_addressEditedByUser && m_addressBox->hasFocus()) return;
    m_addressBox->setText(fromGbk(address));
}

void MainWindow::showPlaylist() {
    m_btPlaylist->show();
}

void MainWindow::clearPlaylist() {
    m_btPlaylist->clear();
}

void MainWindow::addPlaylistItem(const QString& name, int fileIndex) {
    m_btPlaylist->addItem(name, fileIndex);
}

void MainWindow::setPlaylistCaption(const QString& caption) {
    if (m_btPlaylist->isEditable()) {
        m_btPlaylist->setEditText(caption);
    } else {
        m_btPlaylist->setCurrentIndex(-1);
        m_btPlaylist->setPlaceholderText(caption);
    }
}

void MainWindow::bringToFront() {
    // Minimising hid it in the tray; it comes back as it was before, in front.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showAbout() {
    const QString note = QStringLiteral(
                             "Tavoli影视盒是作者学习编程时做的练习作品，用到了网络上的许多资源，"
                             "软件里所有影片的播放资源也都来自网络。\n\n"
                             "如有侵犯您权益的内容，请在留言板留言，我们会在24小时内处理。\n\n"
                             "软件还有很多不足之处，敬请谅解，欢迎到留言板提出意见和建议。\n\n"
                             "个别杀毒软件可能会误报，请把本软件加入信任列表。\n\n"
                             "官方网站：Tavoli影视盒 %1\n"
                             "搜索引擎：Tavoli电影搜索 %2\n"
                             "影视资源：Tavoli云点播片库 %3")
                             .arg(QString::fromStdString(m_endpoints.makerHomePage()),
                                  QString::fromStdString(m_endpoints.catalogueBase + "/search.asp"),
                                  QString::fromStdString(m_endpoints.catalogueBase + "/"));
    // Nobody waits for the answer; a second 关于软件 brings this box to the front.
    MessageBox::ask(this, {QMessageBox::Information, QStringLiteral("信息"), note, QMessageBox::Ok},
                    QStringLiteral("关于软件"));
}

void MainWindow::showInstructions() {
    const QString text = QStringLiteral(
        "- 影视盒内含1万多部影视，上千个直播电视台. 整合了电影搜索。影视采用免费的云点播播放。"
        "支持直接播放原本需要下载的电影链接，例如电驴ed2k、迅雷thunder、磁力BT链接magnet、普通下载http、ftp等"
        "等开头的网址..\r\n"
        " - 你只需把上述类型的网址复制进来，点击【播放】即可直接在线观看电影而不需再苦逼地等待下载！\r\n"
        "- 已经下载到本地的BT种子文件,拖动BT种子文件到播放器地址栏里内即可播放！:)");
    // No title of its own: the box carries the program's name, as the desktop's default.
    MessageBox::ask(this, {QMessageBox::NoIcon, QStringLiteral("Tavoli影视盒"), text, QMessageBox::Ok},
                    QStringLiteral("使用说明"));
}

void MainWindow::closeProgram() {
    m_trayIcon->hide();
    Quitting::now(0);
}

}  // namespace shell
