// The main window: its units, the layout on resize, the tray, the update check at
// start-up and the way out.
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/shell/dialogs.h"
#include "app/shell/main_window.h"
#include "app/shell/program.h"
#include "demo_site/demo_site.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "web/fetch_hooks.h"

using shell::MainWindow;
using shell::MessageBox;
using shell::Program;

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    QTemporaryDir m_home;
    std::unique_ptr<Program> m_program;
    MainWindow* m_window = nullptr;
    QProcess m_tray;

    void openWindow(const std::function<void(config::Endpoints&)>& adjust = {}) {
        closeWindow();
        config::Endpoints endpoints = testsupport::endpointsOf(m_site);
        if (adjust) adjust(endpoints);
        m_program = std::make_unique<Program>(endpoints);
        m_window = &m_program->window();
    }
    void closeWindow() {
        m_window = nullptr;
        m_program.reset();
    }
    template <typename T>
    T* unit(const char* name) {
        return m_window->findChild<T*>(QString::fromUtf8(name));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toUtf8());
        QVERIFY(m_site.start());
        web::setEventPump([] { QCoreApplication::processEvents(); });
    }
    void cleanupTestCase() {
        closeWindow();
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.terminate();
            m_tray.waitForFinished(3000);
        }
        web::setEventPump(nullptr);
    }
    void cleanup() {
        MessageBox::reset();
        closeWindow();
    }

    void unitsAndTheirInitialState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("shown");
        auto row = [](const char* name, const char* cls, const char* text, QRect g, bool shown) {
            QTest::newRow(name) << QString::fromUtf8(name) << cls << QString::fromUtf8(text) << g << shown;
        };
        row("网络电视", "QWebEngineView", "", {64, 120, 248, 144}, true);
        row("网络电视2", "QWebEngineView", "", {280, 8, 288, 120}, true);
        row("网络电视1", "QWebEngineView", "", {0, 464, 288, 120}, false);
        row("地址", "QLineEdit", "在这里添加视频地址，支持http、ftp、ed2k、thunder、magnet开头的链接",
            {16, 616, 384, 26}, true);
        row("播放", "QPushButton", "播放", {408, 616, 62, 26}, true);
        row("CMp模式", "QPushButton", "播放切换", {480, 616, 62, 26}, true);
        row("电影", "QPushButton", "电影搜索", {552, 616, 62, 26}, true);
        row("按钮文件关联", "QPushButton", "置顶关", {696, 616, 62, 26}, true);
        row("播放列表按钮", "QPushButton", "播放列表", {840, 616, 62, 26}, true);
        row("BT", "QPushButton", "B T", {912, 616, 62, 24}, true);
        row("组合框1", "QComboBox", "BT播放列表……     ", {0, 592, 1008, 20}, true);
        row("组合框2", "QComboBox", "电视直播", {928, 608, 88, 26}, true);
        row("标签1", "QLabel", "第一次缓冲时间要20秒，请耐心等待  \"遇302错误时点击播放切换\" ",
            {288, 568, 416, 24}, true);
        row("复制2", "QLineEdit", "", {856, 224, 88, 32}, false);
        row("tv", "QPushButton", "电视直播", {}, false);
        row("留言1", "QPushButton", "留言", {}, false);
    }
    void unitsAndTheirInitialState() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        QFETCH(bool, shown);
        openWindow();
        QWidget* w = m_window->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->metaObject()->className(), className.toLatin1());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) QCOMPARE(edit->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), text);
        if (auto* combo = qobject_cast<QComboBox*>(w)) QCOMPARE(combo->currentText(), text);
        if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), text);
        if (name == QStringLiteral("组合框2")) {  // at its form place, as wide as its texts need
            QCOMPARE(w->geometry().topLeft(), geometry.topLeft());
            QCOMPARE(w->height(), geometry.height());
            QVERIFY(w->width() >= geometry.width());
        } else if (geometry.isValid()) {
            QCOMPARE(w->geometry(), geometry);  // form geometry, before any layout
        }
        QCOMPARE(w->isVisibleTo(m_window), shown);
    }

    void formAndLists() {
        openWindow();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavoli影视盒-v2.9 稳定版"));
        auto* channels = unit<QComboBox>("组合框2");
        QStringList items;
        for (int i = 0; i < channels->count(); ++i) items << channels->itemText(i);
        QCOMPARE(items, (QStringList{"电视直播", "爱奇艺 ", "uusee直播", "凤凰视频", "酷狗音乐", "在线电台",
                                     "留言"}));
        QStringList menu;
        for (QAction* action : m_window->trayMenu()->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(menu, (QStringList{"关于软件", "使用说明", "-", "关闭软件"}));
        QCOMPARE(m_window->trayIcon()->toolTip(), QStringLiteral("Tavoli影视盒V2.8测试版"));
        auto* timer = m_window->findChild<QTimer*>(QStringLiteral("时钟2"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 100);
        QCOMPARE(m_window->playerBrowser()->url().toString().toStdString(), m_site.playerPageUrl());
        QCOMPARE(m_window->contentBrowser()->url().toString().toStdString(), m_site.makerBase() + "/");
    }

    // Held loads of the content and side browsers start on release, in the order asked, so
    // the last one asked for a browser is the one it shows; the player browser never waits.
    void heldNavigationsStartInOrderOnRelease() {
        openWindow();
        const QUrl content = m_window->contentBrowser()->url();
        const QUrl side = m_window->sideBrowser()->url();
        m_window->holdNavigations();
        m_window->navigateContentBrowser(m_site.makerBase() + "/book");
        m_window->navigateSideBrowser(m_site.cloudPageUrl());
        m_window->navigateContentBrowser(m_site.makerBase() + "/tv/qyzx1.html");
        m_window->navigatePlayerBrowser(m_site.downloadPageUrl());
        QCOMPARE(m_window->contentBrowser()->url(), content);
        QCOMPARE(m_window->sideBrowser()->url(), side);
        QCOMPARE(m_window->playerBrowser()->url().toString().toStdString(), m_site.downloadPageUrl());
        m_window->releaseNavigations();
        QCOMPARE(m_window->contentBrowser()->url().toString().toStdString(),
                 m_site.makerBase() + "/tv/qyzx1.html");
        QCOMPARE(m_window->sideBrowser()->url().toString().toStdString(), m_site.cloudPageUrl());
        m_window->navigateSideBrowser(m_site.makerBase() + "/");
        QCOMPARE(m_window->sideBrowser()->url().toString().toStdString(), m_site.makerBase() + "/");
    }

    void layoutFollowsTheOuterWidth_data() {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<int>("addressWidth");
        QTest::addColumn<int>("playLeft");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<int>("channelLeft");
        QTest::addColumn<bool>("hintKeepsItsPlace");
        QTest::newRow("W=1000") << 1000 << 660 << 376 << 400 << 61 << 893 << true;
        QTest::newRow("W=700") << 700 << 600 << 263 << 280 << 42 << 625 << false;
    }
    void layoutFollowsTheOuterWidth() {
        QFETCH(int, W);
        QFETCH(int, clientHeight);
        QFETCH(bool, hintKeepsItsPlace);
        QFETCH(int, addressWidth);
        QFETCH(int, playLeft);
        QFETCH(int, buttonWidth);
        QFETCH(int, channelLeft);
        openWindow();
        m_window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        const QMargins frame(m_window->frameGeometry().left() - m_window->geometry().left(), 0,
                             m_window->frameGeometry().width() - m_window->width(), 0);
        m_window->resize(W - frame.right(), clientHeight);
        QTRY_COMPARE(m_window->frameGeometry().width(), W);
        const int H = m_window->frameGeometry().height();
        auto* content = unit<QWebEngineView>("网络电视2");
        QCOMPARE(content->geometry(), QRect(-1, -1, W - 12, H - 82));
        const int B = content->height();
        QCOMPARE(unit<QComboBox>("组合框1")->geometry(), QRect(10, B + 1, W - 26, 20));
        QCOMPARE(unit<QLineEdit>("地址")->geometry(), QRect(10, B + 22, addressWidth, 26));
        QCOMPARE(unit<QPushButton>("播放")->geometry(), QRect(playLeft, B + 22, buttonWidth, 26));
        QCOMPARE(unit<QPushButton>("BT")->geometry().width(), buttonWidth);
        QCOMPARE(unit<QPushButton>("BT")->geometry().height(), 24);
        QCOMPARE(unit<QPushButton>("播放列表按钮")->x(), int(0.823 * W));
        auto* channels = unit<QComboBox>("组合框2");
        QCOMPARE(channels->geometry().topLeft(), QPoint(channelLeft, B + 25));
        QCOMPARE(channels->height(), 26);
        // The player browser keeps its place; the hint too, where it lies above 组合框1, and
        // otherwise it sits right above it.
        QCOMPARE(unit<QWebEngineView>("网络电视")->geometry(), QRect(64, 120, 248, 144));
        QCOMPARE(B + 1 >= 568 + 24, hintKeepsItsPlace);
        // (and left, where the window is narrower than its right end).
        const int hintLeft = std::min(288, m_window->width() - 416);
        QCOMPARE(unit<QLabel>("标签1")->geometry(),
                 hintKeepsItsPlace ? QRect(288, 568, 416, 24) : QRect(hintLeft, B + 1 - 24, 416, 24));
    }

    // Every channel's text shows whole in 组合框2, in the skin's face.
    void channelListShowsItsTextsWhole() {
        openWindow();
        m_program->startUp();
        m_window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        auto* channels = unit<QComboBox>("组合框2");
        QVERIFY(!m_window->styleSheet().isEmpty());
        for (int i = 0; i < channels->count(); ++i) {
            channels->setCurrentIndex(i);
            QStyleOptionComboBox option;
            option.initFrom(channels);
            option.currentText = channels->currentText();
            const QRect field = channels->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxEditField, channels);
            const int textWidth = channels->fontMetrics().horizontalAdvance(channels->itemText(i));
            QVERIFY2(textWidth <= field.width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(channels->itemText(i)).arg(textWidth).arg(field.width())));
        }
        // Wholly inside the window.
        QVERIFY(m_window->rect().contains(channels->geometry()));
    }

    // Tab goes through the units as they stand: the BT playlist above the row, then the row
    // from left to right, B T between 电影搜索 and the watch switch.
    void tabFollowsTheLayout() {
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_window->addressBox()->setFocus();
        QStringList order{m_window->addressBox()->objectName()};
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"地址", "播放", "CMp模式", "电影", "BT", "监控", "按钮文件关联", "播放列表按钮",
                                     "组合框2"}));
        m_window->addressBox()->setFocus();
        QTest::keyClick(m_window->addressBox(), Qt::Key_Backtab);
        QWidget* before = QApplication::focusWidget();
        while (before && before->parentWidget() != m_window) before = before->parentWidget();
        QCOMPARE(before, static_cast<QWidget*>(unit<QComboBox>("组合框1")));
    }

    void withoutATrayMinimisingKeepsTheWindow() {
        if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("a system tray is running on this display");
        openWindow();
        m_window->show();
        m_program->startUp();
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
        // The window hides itself from a zero timer started on the change; one started after
        // it has fired once this one has.
        bool settled = false;
        QTimer::singleShot(0, this, [&] { settled = true; });
        QTRY_VERIFY(settled);
        QVERIFY(m_window->isVisible());
    }

    void trayHidesAndRestoresTheWindow() {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            m_tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                    "60", "--height", "24"});
            if (!m_tray.waitForStarted(5000)) QSKIP("no system tray program (trayer) on this machine");
        }
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_program->startUp();
        QTRY_VERIFY(m_window->trayIcon()->isVisible());

        m_window->showMinimized();
        QTRY_VERIFY(!m_window->isVisible());

        m_window->trayEvent(1);
        QTRY_VERIFY(m_window->isVisible());
        QVERIFY(m_window->isAlwaysOnTop());
        QVERIFY(!m_window->isMinimized());
        QCOMPARE(unit<QPushButton>("按钮文件关联")->text(), QStringLiteral("置顶开"));
        const QPoint centre = m_window->screen()->availableGeometry().center();
        QTRY_VERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);

        m_window->trayEvent(1);
        QTRY_VERIFY(!m_window->isVisible());
        m_window->trayEvent(2);  // other kinds change nothing
        QVERIFY(!m_window->isVisible());
    }

    void updateCheck_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("asks");
        QTest::newRow("3.0 is newer") << "3.0" << true;
        QTest::newRow("2.9 is the same") << "2.9" << false;
        QTest::newRow("2.10 reads as 2.1") << "2.10" << false;
    }
    void updateCheck() {
        QFETCH(QString, version);
        QFETCH(bool, asks);
        m_site.setUpdateVersion(version.toStdString());
        openWindow();
        m_window->show();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The check runs inside startUp(): the question, if any, has been answered when it returns.
        m_program->startUp();
        const auto asked = MessageBox::lastAnswered();
        QCOMPARE(asked.has_value(), asks);
        if (asks) {
            QCOMPARE(asked->title, QStringLiteral("升级吗"));
            QCOMPARE(asked->text, "Tavoli影视盒升级到V" + version + "了！O(∩_∩)O");
            QCOMPARE(asked->buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QTRY_COMPARE(m_window->playerBrowser()->url().toString().toStdString(), m_site.downloadPageUrl());
        }
        m_site.setUpdateVersion("2.9");
    }

    void updateCheckCancelKeepsThePlayerPage() {
        m_site.setUpdateVersion("3.0");
        openWindow();
        m_window->show();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        m_program->startUp();
        QVERIFY(MessageBox::lastAnswered());
        QCOMPARE(m_window->playerBrowser()->url().toString().toStdString(), m_site.playerPageUrl());
        m_site.setUpdateVersion("2.9");
    }

    void updatePageWithoutSecondParagraphOrUnreachableAsksNothing() {
        m_site.setPage(demo::Site::Maker, "/bb1.html", "<p>Tavoli\xD3\xB0\xCA\xD3\xBA\xD0v3.0</p>\r\n");
        openWindow();
        m_window->show();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        m_program->startUp();
        QVERIFY(!MessageBox::lastAnswered());

        openWindow([](config::Endpoints& endpoints) { endpoints.makerSite = "http://127.0.0.1:1"; });
        m_window->show();
        bool finished = false;
        connect(m_program.get(), &Program::startUpFinished, this, [&] { finished = true; });
        m_program->startUp();
        QVERIFY(finished);
        QVERIFY(!MessageBox::lastAnswered());
    }

    void closingFromTheTrayMenuEndsWithCodeZero() {
        openWindow();
        m_window->show();
        m_program->startUp();
        QAction* close = m_window->trayMenu()->actions().last();
        QCOMPARE(close->text(), QStringLiteral("关闭软件"));
        bool trayGoneFirst = false;
        QTimer::singleShot(0, [&] { close->trigger(); });
        connect(
            qApp, &QCoreApplication::aboutToQuit, this,
            [&] { trayGoneFirst = !m_window->trayIcon()->isVisible(); }, Qt::SingleShotConnection);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(trayGoneFirst);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
