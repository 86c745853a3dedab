// The launcher on the user's desktop: written at every start, with an Exec line any
// install path survives.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/desktop/desktop_launcher.h"

class DesktopLauncherTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a path and the exact text expected after Exec, including the surrounding
    // double quotes.
    void quoting_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        // Expected Exec text: Desktop Entry quoting, then string-value escaping of backslashes.
        QTest::newRow("plain") << "/opt/tavoli/tavoli" << "\"/opt/tavoli/tavoli\"";
        QTest::newRow("space") << "/home/a b/tavoli" << "\"/home/a b/tavoli\"";
        QTest::newRow("chinese") << "/home/影视/tavoli" << "\"/home/影视/tavoli\"";
        // The quote gets a backslash from the Exec quoting, and that backslash is then doubled by
        // the string escaping, so the file holds two backslashes and then the quote.
        QTest::newRow("double quote") << "/x\"y/t" << "\"/x\\\\\"y/t\"";
        QTest::newRow("dollar and backtick") << "/x$HOME`id`/t" << "\"/x\\\\$HOME\\\\`id\\\\`/t\"";
        // A single backslash becomes two by the Exec quoting and four after the string escaping.
        QTest::newRow("backslash") << "/x\\y/t" << "\"/x\\\\\\\\y/t\"";
        // The percent is doubled so that it is not read as a field code such as %f.
        QTest::newRow("percent") << "/x%fy/t" << "\"/x%%fy/t\"";
    }
    void quoting() {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(desktop::quoteExecArgument(argument), quoted);
    }

    void writesLauncherIntoTheDesktopFolderOfHome() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // HOME and XDG_CONFIG_HOME are pointed into a temporary folder, so the launcher is written
        // there and not on the real desktop. The change is process-wide and lasts into later
        // tests.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        QVERIFY(desktop::writeDesktopLauncher());
        QFile launcher(home.path() + "/Desktop/Tavoli影视盒.desktop");
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(launcher.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY(text.contains("\nName=Tavoli影视盒\n"));
        // The Exec line quotes the running test binary's own path, as written by
        // quoteExecArgument.
        QVERIFY(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));

        // Written again at every start, replacing what is there.
        launcher.close();
        // Truncates the file and puts junk in it, so the second write can only pass if it replaces
        // the contents.
        QVERIFY(launcher.open(QIODevice::WriteOnly | QIODevice::Truncate));
        launcher.write("stale");
        launcher.close();
        QVERIFY(desktop::writeDesktopLauncher());
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        QVERIFY(launcher.readAll().startsWith("[Desktop Entry]"));
    }

    void unwritableDesktopIsIgnored() {
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        // A plain file named Desktop leaves no way to make the folder, so writeDesktopLauncher has
        // to report failure rather than abort.
        QFile blocker(home.path() + "/Desktop");  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!desktop::writeDesktopLauncher());
    }
};

// Runs without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(DesktopLauncherTest)
#include "desktop_launcher_test.moc"
