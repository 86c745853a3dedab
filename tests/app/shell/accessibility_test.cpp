// What a screen reader finds: the main window, the film list and the history window walked over
// AT-SPI by another program (tests/support/atspi_tree.py, on pyatspi), on a desktop whose
// accessibility bus is on. Every control has a name, the pages in the browsers are readable,
// and a category is picked through the accessibility bus alone.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/shell/program_window.h"
#include "app/shell/program.h"
#include "catalogue/film_list/film_list_window.h"
#include "catalogue/history/history_store.h"
#include "catalogue/history_window/history_window.h"
#include "demo_site/demo_site.h"
#include "page/regex/regex_object.h"
#include "platform/qt_text/qt_text.h"
#include "platform/desktop/web_accessibility.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/x_desktop.h"

using film_list::FilmListHost;
using film_list::FilmListWindow;
using history::HistoryStore;
using history_window::HistoryWindow;
using listing::CatalogueState;
using qt_text::toGbk;
using regex::RegexObject;
using shell::Program;

namespace {

// One showing object as the walk reports it.
struct AccessibleObject {
    QString window, path, role, name;
    bool focusable = false;
    QStringList actions;
};

// Objects that hold data rather than act: their text is what they show, and may be empty.
bool holdsData(const QString& role) {
    static const QStringList roles{"table cell", "list item", "tree item", "filler", "panel",
                                   "scroll pane", "viewport", "section", "paragraph", "static",
                                   "text"};  // a page's plain text runs
    return roles.contains(role);
}

// Roles of the controls a user acts on; each must have a name.
bool isControl(const AccessibleObject& object) {
    static const QStringList roles{"push button", "toggle button", "check box", "radio button", "combo box",
                                   "entry", "password text", "spin button", "slider", "list", "table",
                                   "tree table", "tree", "page tab", "menu item", "link", "document web",
                                   "document frame", "progress bar"};
    if (roles.contains(object.role)) return true;
    if (object.role == "text") return object.focusable;  // an edit box, not a page's text run
    return !holdsData(object.role) && (object.focusable || !object.actions.isEmpty());
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    QTemporaryDir m_files;
    std::unique_ptr<Program> m_program;
    CatalogueState m_catalogue;
    std::unique_ptr<RegexObject> m_listingRegex, m_filmPageRegex;
    std::unique_ptr<FilmListWindow> m_filmList;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<HistoryWindow> m_history;

    // Runs the walker; the program's event loop keeps running meanwhile, as it answers it.
    QString runWalker(const QStringList& arguments) {
        QProcess walker;
        walker.setProcessChannelMode(QProcess::SeparateChannels);
        walker.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(TAVOLI_TESTS_DIR "/support/atspi_tree.py")} + arguments);
        QSignalSpy finished(&walker, &QProcess::finished);
        if (!finished.wait(60000)) {
            walker.kill();
            walker.waitForFinished();
        }
        const QString complaint = QString::fromUtf8(walker.readAllStandardError()).trimmed();
        if (walker.exitStatus() != QProcess::NormalExit || walker.exitCode() != 0)
            return QStringLiteral("FAILED: ") + complaint;
        return QString::fromUtf8(walker.readAllStandardOutput());
    }

    QList<AccessibleObject> walk() {
        const QString out = runWalker({QStringLiteral("walk"), QString::number(QCoreApplication::applicationPid())});
        if (out.startsWith("FAILED: ")) qWarning().noquote() << out;
        QList<AccessibleObject> objects;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            if (f.size() < 6) continue;
            objects.append({f[0], f[1], f[2], f[3], f[4].split(u',').contains("focusable"),
                            f[5].split(u',', Qt::SkipEmptyParts)});
        }
        return objects;
    }

    void openAllThreeWindows() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_program->start();
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);

        m_catalogue = {};
        m_catalogue.catalogueBase = m_site.catalogueBase();
        m_listingRegex = std::make_unique<RegexObject>();
        m_filmPageRegex = std::make_unique<RegexObject>();
        m_filmList = std::make_unique<FilmListWindow>(m_catalogue, *m_listingRegex, *m_filmPageRegex, FilmListHost{});
        m_filmList->show();
        auto* films = m_filmList->findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
        QTRY_COMPARE(films->topLevelItemCount(), 13);

        m_store = std::make_unique<HistoryStore>();
        m_store->open(QDir(m_files.path()).filePath("bflb.edb").toStdString());
        m_store->AddHistoryRecord(toGbk(QStringLiteral("霸王别姬")), "http://127.0.0.1/a.mp4");
        m_history = std::make_unique<HistoryWindow>(*m_store, [](const std::string&) {});
        m_history->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_history.get()));
    }

private slots:
    void initTestCase() {
        QVERIFY(testdesktop::windowManagerRunning());
        if (!desktop::assistiveTechnologyActive())
            QSKIP("run on a test desktop with its accessibility bus on (test_desktop --accessibility)");
        // As the program does before its first browser.
        desktop::enableWebAccessibilityWhenNeeded();
        QVERIFY(m_files.isValid());
        QVERIFY(m_site.start());
    }
    void cleanup() {
        m_history.reset();
        m_filmList.reset();
        m_program.reset();
    }

    void noControlWithoutAName() {
        openAllThreeWindows();
        QList<AccessibleObject> objects;
        QTRY_VERIFY_WITH_TIMEOUT(!(objects = walk()).isEmpty(), 30000);
        // A page's own markup is the site's, not the program's: its objects are left out.
        QStringList pages;
        for (const AccessibleObject& object : objects)
            if (object.role == "document web") pages << object.window + object.path + "/";
        auto onAPage = [&pages](const AccessibleObject& object) {
            for (const QString& page : pages)
                if ((object.window + object.path).startsWith(page)) return true;
            return false;
        };
        QStringList windows, unnamed;
        for (const AccessibleObject& object : objects) {
            if (!windows.contains(object.window)) windows << object.window;
            if (isControl(object) && !onAPage(object) && object.name.trimmed().isEmpty()) {
                // Said with the object it belongs to, so it can be found.
                const QString parentPath = object.path.section(u'/', 0, -2);
                QString within;
                for (const AccessibleObject& parent : objects)
                    if (parent.window == object.window && parent.path == parentPath)
                        within = " in " + parent.role + " \"" + parent.name + "\"";
                unnamed << object.window + " " + object.path + " " + object.role + within;
            }
        }
        windows.sort();
        QCOMPARE(windows, (QStringList{"Tavoli影视盒-v2.9 稳定版", "Tavoli影视盒V2.8稳定版-电影列表",
                                       "Tavoli影视盒V2.9稳定版-您已经观看过的电影"}));
        QVERIFY2(unnamed.isEmpty(), qPrintable("unnamed: " + unnamed.join("; ")));
        // The units a screen reader used to find nameless, by the names it now reads.
        QStringList names;
        for (const AccessibleObject& object : objects) names << object.name;
        // (Qt names a drop-down list on Linux by the text it shows, as 组合框2 "电视直播".)
        for (const char* name : {"视频地址", "BT播放列表", "电视直播", "搜索关键词", "页码", "电影列表", "播放地址",
                                 "您已经观看的电影", "爱情片"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    }

    // With an accessibility client active the browsers' pages are built for it: the links of the
    // maker's home page are there to read.
    void pagesInTheBrowsersAreReadable() {
        openAllThreeWindows();
        auto homePageLinkFound = [this] {
            for (const AccessibleObject& object : walk())
                if (object.role == "link" && object.name == QStringLiteral("电视直播")) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(homePageLinkFound(), 30000);
    }

    // A category label offers a press action; pressing it through the bus lists the category.
    void categoryPickedThroughTheAccessibilityBus() {
        openAllThreeWindows();
        m_site.clearRecords();
        const QString out = runWalker(
            {QStringLiteral("press"), QString::number(QCoreApplication::applicationPid()), QStringLiteral("爱情片")});
        QVERIFY2(!out.startsWith("FAILED: "), qPrintable(out));
        auto* films = m_filmList->findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
        QTRY_COMPARE(films->topLevelItemCount(), 20);
        QCOMPARE(m_site.requests(demo::Site::Catalogue).front().target, std::string("/GvodHtml/3.html"));
    }
};

TAVOLI_GUI_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
