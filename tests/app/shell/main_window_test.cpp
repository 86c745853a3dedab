// The main window: its units, the layout on resize, the tray, the update check at
// start-up and the way out.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/shell/channel_controller.h"
#include "app/shell/clipboard_watch.h"
#include "app/shell/dialogs.h"
#include "app/shell/play_controller.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/tray_icon.h"
#include "catalogue/film_list/film_list_window.h"
#include "catalogue/history_window/history_window.h"
#include "demo_site/demo_site.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "row_layout_cases.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/window_units.h"
#include "support/x_desktop.h"
#include "web/diagnostics_log.h"

using shell::DialogAnswers;
using shell::Program;
using shell::ProgramWindow;
using testsupport::unit;

// Each case builds its own Program against the demo site through openWindow and runs start-up only
// if the case asks for it. cleanup drops the Program, so no window, tray icon or dialog outlives a
// case.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    // A temporary HOME for the whole run; initTestCase points the XDG dirs inside it too.
    QTemporaryDir m_home;
    std::unique_ptr<Program> m_program;
    ProgramWindow* m_window = nullptr;
    // trayer, started only by trayHidesAndRestoresTheWindow and only when no system tray is
    // running, and stopped in cleanupTestCase.
    QProcess m_tray;

    // Closes any earlier Program first, so at most one lives at a time. adjust can change the
    // endpoints before the Program is built; updateCheckAtStartUp uses it to move the maker's
    // site. The Program is only constructed here, and start-up is left to each case.
    void openWindow(const std::function<void(config::Endpoints&)>& adjust = {}) {
        closeWindow();
        config::Endpoints endpoints = testsupport::endpointsOf(m_site);
        if (adjust) adjust(endpoints);
        m_program = std::make_unique<Program>(endpoints);
        m_window = &m_program->window();
    }
    void closeWindow() {
        // Cleared before the reset so m_window never points into a destroyed Program.
        m_window = nullptr;
        m_program.reset();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Set before any Program exists, so files the program places under HOME or the XDG config
        // and data dirs land in the temporary directory and start empty for the run.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toUtf8());
        QVERIFY(m_site.start());
        fetch_loop::install();
    }
    void cleanupTestCase() {
        closeWindow();
        // trayer is asked to end and given up to 3 s; it is not running if the tray case never
        // started it.
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.terminate();
            m_tray.waitForFinished(3000);
        }
    }
    void cleanup() {
        // DialogAnswers is looked up by window, so its reset has to come before closeWindow
        // destroys that window; otherwise a canned answer could carry into the next case.
        if (m_window) DialogAnswers::of(m_window).reset();
        closeWindow();
    }

    // A default QRect is invalid, so tv and 留言1 get no geometry check. The window is never shown,
    // so each geometry is the form's, before any layout.
    void unitsAndTheirInitialState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("shown");
        // The row tag is also the object name findChild searches for.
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
        // An exact class name match, so a subclass of the listed class would fail here.
        QCOMPARE(w->metaObject()->className(), className.toLatin1());
        // Only the cast that matches checks the text; a QWebEngineView has no text, so for it only
        // class, geometry and visibility count.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) QCOMPARE(edit->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), text);
        if (auto* combo = qobject_cast<QComboBox*>(w)) QCOMPARE(combo->currentText(), text);
        if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), text);
        // 组合框2 may widen to fit its items, so only its corner, its height and a minimum width of
        // 88 are fixed.
        if (name == QStringLiteral("组合框2")) {  // at its form place, as wide as its texts need
            QCOMPARE(w->geometry().topLeft(), geometry.topLeft());
            QCOMPARE(w->height(), geometry.height());
            QVERIFY(w->width() >= geometry.width());
        } else if (geometry.isValid()) {
            QCOMPARE(w->geometry(), geometry);  // form geometry, before any layout
        }
        // isVisibleTo compares against the window, so hidden units are told apart even though the
        // window itself is not shown.
        QCOMPARE(w->isVisibleTo(m_window), shown);
    }

    void formAndLists() {
        openWindow();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavoli影视盒-v2.9 稳定版"));
        auto* channels = unit<QComboBox>(m_window, "组合框2");
        QStringList items;
        for (int i = 0; i < channels->count(); ++i) items << channels->itemText(i);
        QCOMPARE(items, (QStringList{"电视直播", "爱奇艺 ", "uusee直播", "凤凰视频", "酷狗音乐", "在线电台",
                                     "留言"}));
        QStringList menu;
        // Separators show as "-" so the menu compares as one list.
        for (QAction* action : m_program->tray().menu().actions())
            menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(menu, (QStringList{"关于软件", "使用说明", "-", "关闭软件"}));
        QCOMPARE(m_program->tray().icon().toolTip(), QStringLiteral("Tavoli影视盒V2.8测试版"));
        // 时钟2 polls 100 ms after a change of the clipboard, and then sleeps until the next one.
        auto* timer = m_program->play().clipboardWatch().findChild<QTimer*>(QStringLiteral("时钟2"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 100);
        // Before any start-up the player browser is on the player page and the content browser on
        // the maker's site root.
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString().toStdString(),
                 m_site.playerPageUrl());
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url().toString().toStdString(),
                 m_site.makerBase() + "/");
    }

    // Held loads of the content and side browsers start on release, in the order asked, so
    // the last one asked for a browser is the one it shows; the player browser never waits.
    void heldNavigationsStartInOrderOnRelease() {
        openWindow();
        const QUrl content = unit<QWebEngineView>(m_window, "网络电视2")->url();
        const QUrl side = unit<QWebEngineView>(m_window, "网络电视1")->url();
        // While held, content- and side-browser loads are queued, not started, so their URLs stay
        // as they were.
        m_window->holdNavigations();
        m_window->navigateContentBrowser(m_site.makerBase() + "/book");
        m_window->navigateSideBrowser(m_site.cloudPageUrl());
        m_window->navigateContentBrowser(m_site.makerBase() + "/tv/qyzx1.html");
        // The player browser is not held: its load starts at once.
        m_window->navigatePlayerBrowser(m_site.downloadPageUrl());
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url(), content);
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视1")->url(), side);
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString().toStdString(),
                 m_site.downloadPageUrl());
        // Queued loads start in the order asked: the content browser gets /book and then
        // /tv/qyzx1.html, so the later one is what it shows.
        m_window->releaseNavigations();
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视2")->url().toString().toStdString(),
                 m_site.makerBase() + "/tv/qyzx1.html");
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视1")->url().toString().toStdString(),
                 m_site.cloudPageUrl());
        // After release a load starts at once again.
        m_window->navigateSideBrowser(m_site.makerBase() + "/");
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视1")->url().toString().toStdString(),
                 m_site.makerBase() + "/");
    }

    // What the user sees after resizing the window: the content browser fills the window above
    // the BT playlist, the playlist runs right under it, and the address box, the buttons and the
    // channel list share the row below, left to right without overlapping. One window is resized
    // to each size of the layout's cases in turn, so every figure follows the last resize.
    void layoutFollowsResizes() {
        // Listed in the row's order, so buttons[i] pairs with buttonLefts[i].
        const char* const buttons[] = {"播放", "CMp模式",      "电影",        "BT",
                                       "监控", "按钮文件关联", "播放列表按钮"};
        openWindow();
        // Shown normal, not maximized, so the resizes below take effect.
        m_window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        for (const rowlayouttest::RowCase& e : rowlayouttest::kRowCases) {
            const QString size = QStringLiteral("%1x%2").arg(e.outer.width()).arg(e.outer.height());
            // The layout works on the outer size, frame included; the frame may still be arriving.
            QVERIFY2(QTest::qWaitFor([&] {
                         // The frame is the outer size minus the client size, and the client is
                         // resized so that both add up to the case's size. With a 6 × 30 frame,
                         // 1021 × 680 means a 1015 × 650 client. resize is only called when the
                         // client is off target, so polling does not queue resizes again and
                         // again.
                         const QSize frame = m_window->frameGeometry().size() - m_window->size();
                         if (m_window->frameGeometry().size() == e.outer) return true;
                         if (m_window->size() != e.outer - frame) m_window->resize(e.outer - frame);
                         return false;
                     }),
                     qPrintable(size));
            // The layout runs after the resize arrives, so its result is polled for, not read at
            // once.
            QVERIFY2(QTest::qWaitFor([&] {
                         return unit<QWebEngineView>(m_window, "网络电视2")->geometry() == e.browser;
                     }),
                     qPrintable(size));
            QCOMPARE(unit<QComboBox>(m_window, "组合框1")->geometry(), e.playlist);
            QCOMPARE(unit<QLineEdit>(m_window, "地址")->geometry(), e.address);
            int rightOfPrevious = e.address.right();
            for (int i = 0; i < 7; ++i) {
                const QRect g = unit<QPushButton>(m_window, buttons[i])->geometry();
                const QString what = size + " " + QString::fromUtf8(buttons[i]);
                // Each button sits on the address box's top line at its case position and width,
                // strictly right of the unit before it.
                QVERIFY2(g.left() == e.buttonLefts[i] && g.top() == e.address.top(), qPrintable(what));
                QVERIFY2(g.width() == e.buttonWidth, qPrintable(what));
                QVERIFY2(g.left() > rightOfPrevious, qPrintable(what + " overlaps the unit on its left"));
                rightOfPrevious = g.right();
            }
            QCOMPARE(unit<QPushButton>(m_window, "BT")->height(), 24);  // the form's height, kept
            // 组合框2 at its place, as wide as its texts need where the window has room.
            const QRect channels = unit<QComboBox>(m_window, "组合框2")->geometry();
            // Width at least 88 because the combo may grow to fit its longest text.
            QVERIFY2(channels.topLeft() == e.channels && channels.height() == 26 && channels.width() >= 88,
                     qPrintable(size));
            // The hint keeps its form place above the row, or sits right above 组合框1 where its
            // form place would be under the row.
            QCOMPARE(
                unit<QLabel>(m_window, "标签1")->geometry(),
                QRect(std::min(288, m_window->width() - 416), std::min(568, e.playlist.top() - 24), 416, 24));
            // 组合框2 stays right of the last button, which is 播放列表按钮.
            QVERIFY(unit<QComboBox>(m_window, "组合框2")->x() > rightOfPrevious);
        }
        // The player browser keeps its place.
        QCOMPARE(unit<QWebEngineView>(m_window, "网络电视")->geometry(), QRect(64, 120, 248, 144));
    }

    // Every channel's text shows whole in 组合框2, in the skin's face.
    void channelListShowsItsTextsWhole() {
        openWindow();
        // Start-up skins the window (the non-empty style sheet is checked), so the widths measured
        // below are those under the skin's face.
        m_program->startUp();
        m_window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        auto* channels = unit<QComboBox>(m_window, "组合框2");
        QVERIFY(!m_window->styleSheet().isEmpty());
        for (int i = 0; i < channels->count(); ++i) {
            channels->setCurrentIndex(i);
            // Builds the style option the combo paints with and asks the style for its edit field,
            // then compares that field's width with the text's advance in the combo's font. A
            // failure prints text, text width and field width.
            QStyleOptionComboBox option;
            option.initFrom(channels);
            option.currentText = channels->currentText();
            const QRect field = channels->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                  QStyle::SC_ComboBoxEditField, channels);
            const int textWidth = channels->fontMetrics().horizontalAdvance(channels->itemText(i));
            QVERIFY2(textWidth <= field.width(), qPrintable(QStringLiteral("%1: %2 > %3")
                                                                .arg(channels->itemText(i))
                                                                .arg(textWidth)
                                                                .arg(field.width())));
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
        unit<QLineEdit>(m_window, "地址")->setFocus();
        QStringList order{unit<QLineEdit>(m_window, "地址")->objectName()};
        // Eight Tabs from 地址 visit the rest of the row, ending at 组合框2.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"地址", "播放", "CMp模式", "电影", "BT", "监控", "按钮文件关联",
                                     "播放列表按钮", "组合框2"}));
        unit<QLineEdit>(m_window, "地址")->setFocus();
        // The focus may land in a child of 组合框1, such as the line edit of an editable combo, so
        // the loop climbs to the window's direct child before comparing.
        QTest::keyClick(unit<QLineEdit>(m_window, "地址"), Qt::Key_Backtab);
        QWidget* before = QApplication::focusWidget();
        while (before && before->parentWidget() != m_window) before = before->parentWidget();
        QCOMPARE(before, static_cast<QWidget*>(unit<QComboBox>(m_window, "组合框1")));
    }

    void withoutATrayMinimisingKeepsTheWindow() {
        // With a tray present, minimising hides the window, so this case only has meaning without
        // one.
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
        // Minimised but not hidden: without a tray there would be no way to bring a hidden window
        // back.
        QVERIFY(m_window->isVisible());
    }

    void trayHidesAndRestoresTheWindow() {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // A small tray at the top right, 60 × 24 pixels, so the icon has somewhere to sit.
            m_tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                    "60", "--height", "24"});
            if (!m_tray.waitForStarted(5000)) QSKIP("no system tray program (trayer) on this machine");
        }
        // trayer needs time to claim the tray before Qt reports one.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        openWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_program->startUp();
        QTRY_VERIFY(m_program->tray().icon().isVisible());

        m_window->showMinimized();
        QTRY_VERIFY(!m_window->isVisible());

        // Event kind 1 brings the window back unminimised, on top with 置顶开 showing, and centred on
        // the screen's available area to within 2 pixels in x plus y.
        m_program->tray().trayEvent(1);
        QTRY_VERIFY(m_window->isVisible());
        QVERIFY(testsupport::staysOnTop(m_window));
        QVERIFY(!m_window->isMinimized());
        QCOMPARE(unit<QPushButton>(m_window, "按钮文件关联")->text(), QStringLiteral("置顶开"));
        const QPoint centre = m_window->screen()->availableGeometry().center();
        QTRY_VERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);

        // The same kind again hides the window, and kind 2 leaves it hidden.
        m_program->tray().trayEvent(1);
        QTRY_VERIFY(!m_window->isVisible());
        m_program->tray().trayEvent(2);  // other kinds change nothing
        QVERIFY(!m_window->isVisible());
    }

    // The update check as the user meets it at start-up. Which version texts count as newer is
    // the update check's own table; here: the question shown or not, and what the answer does.
    void updateCheckAtStartUp_data() {
        // Each row sets the version the demo site announces, the canned answer to the question,
        // and whether the question and the download page are expected.
        QTest::addColumn<QString>("version");  // empty: the maker's site cannot be reached
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("opensDownloadPage");
        QTest::newRow("3.0 is newer, OK") << "3.0" << int(QMessageBox::Ok) << true << true;
        QTest::newRow("3.0 is newer, Cancel") << "3.0" << int(QMessageBox::Cancel) << true << false;
        QTest::newRow("2.9 is the same") << "2.9" << int(QMessageBox::Ok) << false << false;
        QTest::newRow("maker's site unreachable") << "" << int(QMessageBox::Ok) << false << false;
    }
    void updateCheckAtStartUp() {
        QFETCH(QString, version);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, opensDownloadPage);
        if (version.isEmpty()) {
            // Moves the maker's site off the demo site, so the version cannot be fetched and no
            // question is asked.
            openWindow([](config::Endpoints& endpoints) { endpoints.makerSite = "http://127.0.0.1:1"; });
        } else {
            m_site.setUpdateVersion(version.toStdString());
            openWindow();
        }
        m_window->show();
        // The next message box gets this button as its answer without waiting for a user, and
        // DialogAnswers keeps the title, text and buttons of the one it answered.
        DialogAnswers::of(m_window).setNextAnswer(QMessageBox::StandardButton(answer));
        bool finished = false;
        connect(m_program.get(), &Program::startUpFinished, this, [&] { finished = true; });
        // The question, if any, has been answered when start-up has finished.
        m_program->startUp();
        QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
        // cleanup does not reset the announced version, so it goes back to 2.9 here for the cases
        // that follow.
        m_site.setUpdateVersion("2.9");
        const auto asked = DialogAnswers::of(m_window).lastAnswered();
        QCOMPARE(asked.has_value(), asks);
        if (asks) {
            QCOMPARE(asked->title, QStringLiteral("升级吗"));
            // Built from the announced version: "3.0" gives "Tavoli影视盒升级到V3.0了！O(∩_∩)O".
            QCOMPARE(asked->text, "Tavoli影视盒升级到V" + version + "了！O(∩_∩)O");
            QCOMPARE(asked->buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        // Only an OK to a newer version sends the player browser to the download page; in every
        // other row it stays on the player page.
        if (opensDownloadPage)
            QTRY_COMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString().toStdString(),
                         m_site.downloadPageUrl());
        else
            QCOMPARE(unit<QWebEngineView>(m_window, "网络电视")->url().toString().toStdString(),
                     m_site.playerPageUrl());
    }

    // One box or window of each kind: asking again for one that is open brings that one to the
    // front, and no second one opens.
    void askingAgainRaisesTheOneOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("关于软件") << "关于软件";
        QTest::newRow("使用说明") << "使用说明";
        QTest::newRow("film list") << "film list";
        QTest::newRow("history window") << "history window";
    }
    void askingAgainRaisesTheOneOpen() {
        QFETCH(QString, kind);
        openWindow();
        // The history is opened on a file inside the temporary home before the program opens.
        m_program->history().open(QDir(m_home.path()).filePath(QStringLiteral("bflb.edb")).toStdString());
        m_program->openWithoutStartUp();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        std::function<void()> ask;
        std::function<bool(QWidget*)> ofTheKind;
        // Each kind gets a way to ask for it and a test for whether a top-level widget is one of
        // it. The two tray entries open message boxes whose object name is the entry's text.
        if (kind == QStringLiteral("film list")) {
            ask = [this] { m_program->channels().searchFilms(); };
            ofTheKind = [](QWidget* w) { return qobject_cast<film_list::FilmListWindow*>(w) != nullptr; };
        } else if (kind == QStringLiteral("history window")) {
            ask = [this] { m_program->play().openHistoryWindow(); };
            ofTheKind = [](QWidget* w) { return qobject_cast<history_window::HistoryWindow*>(w) != nullptr; };
        } else {
            QAction* entry = nullptr;
            // The last entry with that text is used; the QVERIFY fails the case if none has it.
            for (QAction* action : m_program->tray().menu().actions())
                if (action->text() == kind) entry = action;
            QVERIFY(entry);
            ask = [entry] { entry->trigger(); };
            ofTheKind = [kind](QWidget* w) {
                return qobject_cast<QMessageBox*>(w) && w->objectName() == kind;
            };
        }
        // Lists the visible top-level widgets of the kind, so a second one would show up as a
        // count of 2.
        auto open = [&ofTheKind] {
            QList<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && ofTheKind(w)) shown << w;
            return shown;
        };

        ask();
        QTRY_COMPARE(open().size(), 1);
        QPointer<QWidget> first = open().first();
        QTRY_VERIFY(testdesktop::isActiveWindow(first));
        // Another program's window comes in front; then the same thing is asked again.
        QWidget other;
        other.setWindowTitle(QStringLiteral("another window"));
        other.resize(300, 200);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(testdesktop::isActiveWindow(&other));
        ask();
        QTRY_VERIFY(testdesktop::isActiveWindow(first));
        // The one in front is the very widget opened first, and it is still the only one.
        QCOMPARE(open(), QList<QWidget*>{first.data()});
        // Closed by hand, so it cannot carry into the next row.
        first->close();
        QTRY_VERIFY(open().isEmpty());
    }

    void closingFromTheTrayMenuEndsWithCodeZero() {
        openWindow();
        m_window->show();
        m_program->startUp();
        // The close entry is the menu's last action, as formAndLists shows.
        QAction* close = m_program->tray().menu().actions().last();
        QCOMPARE(close->text(), QStringLiteral("关闭软件"));
        bool trayGoneFirst = false;
        // Triggered from a zero timer so it runs once exec() below has started the event loop.
        QTimer::singleShot(0, [&] { close->trigger(); });
        // Runs once, as the application is about to quit, and records whether the tray icon was
        // already gone by then.
        connect(
            qApp, &QCoreApplication::aboutToQuit, this,
            [&] { trayGoneFirst = !m_program->tray().icon().isVisible(); }, Qt::SingleShotConnection);
        // exec() returns the code the program quits with; closing from the tray menu must give 0.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(trayGoneFirst);
    }
};

// QTEST_MAIN creates the application object, so the widgets and web views above have one.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
