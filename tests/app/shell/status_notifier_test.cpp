// The tray menu on a StatusNotifierItem panel (tests/support/tray_desktop), read over D-Bus as the
// panel reads it, on the real program run as a child process: the item exports 关于软件,
// 使用说明 and 关闭软件, and 关闭软件 ends the program, during start-up too.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "support/http_server.h"

namespace {

// One non-root item of a dbusmenu layout. `enabled` defaults to true, as readLayout does when the
// item sends no "enabled" property. `separator` is set only when the "type" property reads
// "separator".
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
    bool separator = false;
};

// One (ia{sv}av) node of com.canonical.dbusmenu's layout and its children, in order.
void readLayout(const QDBusArgument& node, QList<MenuEntry>& entries, bool isRoot) {
    // Reads the node's structure as id, then property map, then an array of variant-wrapped child
    // nodes, and recurses into each child. The list therefore comes out depth-first: a parent
    // comes before its children, and siblings keep their menu order.
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    // The root node is the menu itself rather than one of its entries, so only its descendants are
    // added.
    if (!isRoot)
        entries << MenuEntry{
            id, properties.value(QStringLiteral("label")).toString(),
            properties.value(QStringLiteral("enabled"), true).toBool(),
            properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")};
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        // Each child arrives wrapped in a D-Bus variant. Unwrapping it to a QDBusArgument lets the
        // same reader walk any submenu, flattening it into the one list.
        readLayout(qvariant_cast<QDBusArgument>(child.variant()), entries, false);
    }
    node.endArray();
    node.endStructure();
}

// The program's tray item as the panel sees it: its bus name and object path.
struct TrayItem {
    QString service;
    QString path;
};

// Finds the tray item by asking the watcher for every registered item and picking the one whose
// bus name belongs to the child's process id. Another program's icon on the same panel is
// therefore never taken. Returns nullopt until the program has registered, which the QTRY loops
// poll for.
std::optional<TrayItem> trayItemOf(qint64 pid) {
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"));
    const QStringList items = watcher.property("RegisteredStatusNotifierItems").toStringList();
    for (const QString& item : items) {
        // A registered entry is the bus name followed by the object path. `mid` keeps the slash,
        // so ":1.42/StatusNotifierItem" splits into ":1.42" and "/StatusNotifierItem".
        const qsizetype slash = item.indexOf(u'/');
        const TrayItem found{item.left(slash), item.mid(slash)};
        const QDBusReply<uint> owner = QDBusConnection::sessionBus().interface()->servicePid(found.service);
        if (owner.isValid() && owner.value() == pid) return found;
    }
    return std::nullopt;
}

// Follows the item's Menu property to the dbusmenu object and asks GetLayout for the whole tree:
// parent 0 is the root, depth -1 means all levels, and an empty property list means all
// properties. The reply is (revision, layout), hence argument 1. An error or short reply yields an
// empty list, so a polling caller simply tries again.
QList<MenuEntry> menuOf(const TrayItem& item) {
    QDBusInterface sni(item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"));
    const QString menuPath = sni.property("Menu").value<QDBusObjectPath>().path();
    QDBusInterface menu(item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"));
    const QDBusMessage reply = menu.call(QStringLiteral("GetLayout"), 0, -1, QStringList());
    QList<MenuEntry> entries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return entries;
    readLayout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), entries, true);
    return entries;
}

// The first entry with that label, or nullopt if there is none.
std::optional<MenuEntry> entry(const QList<MenuEntry>& menu, const QString& label) {
    for (const MenuEntry& e : menu)
        if (e.label == label) return e;
    return std::nullopt;
}

// Sends the same "clicked" Event a panel sends when the user picks the entry. Returns true only
// when a method reply, not an error, came back.
bool clickEntry(const TrayItem& item, int id) {
    QDBusInterface sni(item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"));
    const QString menuPath = sni.property("Menu").value<QDBusObjectPath>().path();
    QDBusInterface menu(item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"));
    const QDBusMessage reply = menu.call(QStringLiteral("Event"), id, QStringLiteral("clicked"),
                                         QVariant::fromValue(QDBusVariant(0)), 0u);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

class StatusNotifierTest : public QObject {
    Q_OBJECT
private slots:
    void menuListsItsEntriesAndCloseEndsTheProgram_data();
    void menuListsItsEntriesAndCloseEndsTheProgram();

private:
    void startProgram(QProcess& program, const std::string& base, const QTemporaryDir& runtime);
};

void StatusNotifierTest::startProgram(QProcess& program, const std::string& base,
                                      const QTemporaryDir& runtime) {
    // Owner-only access, as the XDG base-directory rules ask of a runtime directory.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString site = QString::fromStdString("http://" + base);
    // Home, config and data all point into the temporary directory, so the child starts with no
    // stored settings or history. Every site the program talks to points at the local test server.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("HOME"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("TAVOLI_CATALOGUE_BASE"), site);
    env.insert(QStringLiteral("TAVOLI_PLAYER_PAGE"), site + QStringLiteral("/player.html"));
    env.insert(QStringLiteral("TAVOLI_MAKER_SITE"), site);
    env.insert(QStringLiteral("TAVOLI_CLOUD_PAGE"), site + QStringLiteral("/cloud.html"));
    env.insert(QStringLiteral("TAVOLI_DOWNLOAD_PAGE"), site + QStringLiteral("/download.html"));
    program.setProcessEnvironment(env);
    // The child's output goes straight to the test's own output.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TAVOLI_EXECUTABLE), {});
    // A QVERIFY here returns only from this helper, which is why the caller checks
    // currentTestFailed right after calling it.
    QVERIFY(program.waitForStarted());
}

void StatusNotifierTest::menuListsItsEntriesAndCloseEndsTheProgram_data() {
    QTest::addColumn<bool>("duringStartUp");
    QTest::newRow("after start-up") << false;
    QTest::newRow("while start-up reads the update page") << true;
}

void StatusNotifierTest::menuListsItsEntriesAndCloseEndsTheProgram() {
    QFETCH(bool, duringStartUp);
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run on tests/support/tray_desktop");
    // During start-up the update page trickles in for minutes; the menu is there all the same.
    testsupport::HttpServer site([duringStartUp](const testsupport::HttpRequest& request) {
        // Only in the start-up row is the update page served as a large, slowly delivered filler
        // body. This keeps start-up inside that read while the menu is inspected.
        if (duringStartUp && request.path == "/bb1.html") return testsupport::fillerAnswer(10'000'000, 50);
        return testsupport::answer(200, "<html><body></body></html>", "Content-Type: text/html\r\n");
    });
    QTemporaryDir runtime;
    QProcess program;
    startProgram(program, site.base(), runtime);
    if (QTest::currentTestFailed()) return;

    const qint64 pid = program.processId();
    std::optional<TrayItem> item;
    // The assignment inside the condition keeps the found item for the steps below.
    QTRY_VERIFY_WITH_TIMEOUT((item = trayItemOf(pid)), 60000);
    // The menu is read only after start-up has actually asked for the update page, so the row
    // really tests the menu during that phase.
    if (duringStartUp) QTRY_VERIFY_WITH_TIMEOUT(!site.requests("/bb1.html").empty(), 30000);

    // 关于软件 and 使用说明 answer once start-up has finished; 关闭软件 at any time.
    QList<MenuEntry> menu;
    // Re-reads the menu on every poll, so `menu` ends up holding the layout that passed. About is
    // wanted disabled during start-up and enabled after it; for duringStartUp true, that means
    // enabled == false.
    const auto aboutAsExpected = [&] {
        menu = menuOf(*item);
        const auto about = entry(menu, QStringLiteral("关于软件"));
        return about && about->enabled != duringStartUp;
    };
    QTRY_VERIFY_WITH_TIMEOUT(aboutAsExpected(), 60000);
    QStringList labels;
    // Separators have no label, so "-" stands for them when comparing the order.
    for (const MenuEntry& e : menu) labels << (e.separator ? QStringLiteral("-") : e.label);
    QCOMPARE(labels, (QStringList{"关于软件", "使用说明", "-", "关闭软件"}));
    QCOMPARE(entry(menu, QStringLiteral("使用说明")).value().enabled, !duringStartUp);
    const MenuEntry close = entry(menu, QStringLiteral("关闭软件")).value();
    QVERIFY(close.enabled);

    // Clicking by the entry's id, as the panel does, is what must end the program.
    QVERIFY(clickEntry(*item, close.id));
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Polled, because the watcher drops the registration only some time after the process is gone.
    QTRY_VERIFY(!trayItemOf(pid));  // the panel has let the icon go
}

// The test process itself shows no widgets: it only talks D-Bus and drives the child process.
QTEST_GUILESS_MAIN(StatusNotifierTest)

#include "status_notifier_test.moc"
