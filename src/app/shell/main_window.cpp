#include "app/shell/main_window.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>
#include <algorithm>
#include <vector>

#include "app/shell/file_drop_catcher.h"
#include "app/shell/main_window_layout.h"
#include "app/shell/main_window_units.h"
#include "page/skin/skin.h"
#include "platform/qt_text/qt_text.h"

namespace shell {

using qt_text::fromGbk;
using qt_text::toGbk;
using skin::loadProgramResources;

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

MainWindow::MainWindow(QWidget* parent) : ProgramWindow(parent) {
    setObjectName(QStringLiteral("主窗口"));
    setWindowTitle(QString::fromUtf8(kTitle));
    loadProgramResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/tavoli/tavoli-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    createUnits();
    connectUnits();
    setGeometry(kNormalLeft, kNormalTop, kNormalWidth, kNormalHeight);
    new FileDropCatcher(
        this, [this] { return m_dropTargetOn; }, [this](const QString& path) { emit fileDropped(path); });
}

void MainWindow::createUnits() {
    m_playerBrowser = makeBrowser(this, "网络电视", QStringLiteral("播放器"), {64, 120, 248, 144});
    m_contentBrowser = makeBrowser(this, "网络电视2", QStringLiteral("影视页面"), {280, 8, 288, 120});
    m_sideBrowser = makeBrowser(this, "网络电视1", QStringLiteral("云点播页面"), {0, 464, 288, 120});
    m_sideBrowser->hide();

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
    m_addressBox->installEventFilter(this);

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

    // The keyboard goes through the units as the eye does: the page, the playlist above the
    // row, then the row from left to right.
    const std::vector<QWidget*> tabOrder{m_contentBrowser, m_playerBrowser, m_btPlaylist,    m_addressBox,
                                         m_playButton,     m_modeButton,    m_filmButton,    m_btButton,
                                         m_monitorButton,  m_pinButton,     m_historyButton, m_channelList};
    for (size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void MainWindow::connectUnits() {
    connect(m_playButton, &QPushButton::clicked, this, &MainWindow::playAsked);
    connect(m_addressBox, &QLineEdit::returnPressed, this, &MainWindow::playAsked);
    connect(m_modeButton, &QPushButton::clicked, this, &MainWindow::modeSwitchAsked);
    connect(m_historyButton, &QPushButton::clicked, this, &MainWindow::historyAsked);
    connect(m_btButton, &QPushButton::clicked, this, &MainWindow::torrentChoiceAsked);
    connect(m_filmButton, &QPushButton::clicked, this, &MainWindow::filmSearchAsked);
    connect(m_pinButton, &QPushButton::clicked, this, &MainWindow::pinToggleAsked);
    connect(m_monitorButton, &QPushButton::clicked, this, &MainWindow::watchToggleAsked);
    connect(m_channelList, &QComboBox::textActivated, this, &MainWindow::channelChosen);
    // Pad files are not listed, so an item's place may differ from its file's index in the
    // torrent; the item carries the latter.
    connect(m_btPlaylist, &QComboBox::activated, this, [this](int row) {
        if (row < 0) return;
        const QVariant fileIndex = m_btPlaylist->itemData(row);
        emit playlistFileChosen(fileIndex.isValid() ? fileIndex.toInt() : row);
    });
    connect(m_playerBrowser, &QWebEngineView::loadFinished, this, &MainWindow::playerBrowserLoaded);
    connect(m_contentBrowser, &QWebEngineView::loadFinished, this, &MainWindow::contentBrowserLoaded);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_addressBox && event->type() == QEvent::FocusIn) {
        // Closing the box's own context menu gives the focus back without it having left.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) emit addressBoxFocused();
    }
    return ProgramWindow::eventFilter(watched, event);
}

// Wide enough for the longest channel's text in the face the skin gives it, never narrower
// than the form's width.
int MainWindow::channelListWidth() const {
    return std::max(kChannelListWidth, m_channelList->sizeHint().width());
}

void MainWindow::acceptDroppedFiles() {
    m_dropTargetOn = true;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    ProgramWindow::resizeEvent(event);
    layoutUnits();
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

void MainWindow::setAlwaysOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);  // re-creates the native window, hiding it
    if (wasVisible) show();
}

void MainWindow::setPinned(bool on) {
    m_pinned = on;
    setAlwaysOnTop(on);
    m_pinButton->setText(QString::fromUtf8(on ? kPinOn : kPinOff));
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

QString MainWindow::addressBoxText() const {
    return m_addressBox->text();
}

bool MainWindow::addressBoxHasFocus() const {
    return m_addressBox->hasFocus();
}

void MainWindow::takeIntoAddressBox(const QString& text) {
    m_addressBox->clear();
    m_addressBox->setText(text);
}

void MainWindow::showWatchOn(bool on) {
    m_monitorButton->setText(QString::fromUtf8(on ? kMonitorOn : kMonitorOff));
}

QString MainWindow::latestCopy() const {
    return m_clipboardCopy->text();
}

void MainWindow::setLatestCopy(const QString& text) {
    m_clipboardCopy->setText(text);
}

}  // namespace shell
