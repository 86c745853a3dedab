// The program on a Wayland desktop (tests/support/wayland_desktop: a headless compositor with a
// keyboard on its seat): the window carries the application entry's id, and the clipboard watch
// sees copies made while another program has the focus, without offering one text twice.
#include <unistd.h>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/clipboard_watch.h"
#include "app/shell/copy_prompt.h"
#include "app/shell/play_controller.h"
#include "play_fixture.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/sway_desktop.h"
#include "support/window_units.h"

using shell::ClipboardWatch;
using shell::CopyPrompt;
using shell::PlayController;
using swaydesktop::View;
using testsupport::unit;

namespace {

const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");
const QString kOtherAppId = QStringLiteral("tavoli-test-other");

}  // namespace

class WaylandDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void windowCarriesTheDesktopEntryId();
    void copyWhileAnotherProgramHasTheFocusIsOfferedOnce_data();
    void copyWhileAnotherProgramHasTheFocusIsOfferedOnce();

private:
    PlayController& play() { return m.program->play(); }
    CopyPrompt* prompt() { return play().copyPrompt(); }
    View ownWindow() {
        const auto view = swaydesktop::findView([](const View& v) {
            return v.pid == QCoreApplication::applicationPid() &&
                   v.title == QStringLiteral("Tavoli影视盒-v2.9 稳定版");
        });
        return view.value_or(View{});
    }
    // Gives the keyboard focus to a window and waits until the compositor has moved it there.
    // (Qt learns of the activation only with the window's next configure, so the compositor
    // is asked, not the window.)
    void giveFocusTo(const std::function<bool(const View&)>& which) {
        const auto view = swaydesktop::findView(which);
        QVERIFY(view);
        QVERIFY(swaydesktop::focus(*view));
        QTRY_VERIFY(
            swaydesktop::findView([&](const View& v) { return v.conId == view->conId && v.focused; }));
    }
    void focusTheOtherProgram() {
        giveFocusTo([](const View& v) { return v.appId == kOtherAppId; });
    }
    void focusOwnWindow() {
        const qint64 own = ownWindow().conId;
        giveFocusTo([own](const View& v) { return v.conId == own; });
    }
    // Copies a text no prompt is for and waits until the watch has taken it: everything copied
    // before has been seen by then.
    void copySentinel(const QString& text) {
        QVERIFY(swaydesktop::copy(text));
        QTRY_COMPARE(unit<QLineEdit>(m.window, "复制2")->text(), text);
    }

    playtest::PlayFixture m;
    QProcess m_other;
};

void WaylandDesktopTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    m_other.start(QStringLiteral(TAVOLI_PLAIN_WINDOW), {kOtherAppId});
    QVERIFY(m_other.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(swaydesktop::findView([](const View& v) { return v.appId == kOtherAppId; }),
                             20000);
    QTRY_VERIFY(ownWindow().conId != 0);
}

void WaylandDesktopTest::cleanupTestCase() {
    m_other.terminate();
    if (!m_other.waitForFinished(10000)) m_other.kill();
}

void WaylandDesktopTest::init() {
    if (prompt()) prompt()->close();
    QTRY_VERIFY(!prompt());
    focusOwnWindow();
    play().setClipboardWatch(true);  // the clipboard is read only while the watch is on
    copySentinel(QStringLiteral("nothing to play"));
}

// Docks and task switchers find the entry and its icon by this id.
void WaylandDesktopTest::windowCarriesTheDesktopEntryId() {
    QTemporaryDir runtime;  // its own socket for the one running program per user
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const config::Endpoints endpoints = testsupport::endpointsOf(m.site);
    env.insert(QStringLiteral("TAVOLI_CATALOGUE_BASE"), QString::fromStdString(endpoints.catalogueBase));
    env.insert(QStringLiteral("TAVOLI_PLAYER_PAGE"), QString::fromStdString(endpoints.playerPage));
    env.insert(QStringLiteral("TAVOLI_MAKER_SITE"), QString::fromStdString(endpoints.makerSite));
    env.insert(QStringLiteral("TAVOLI_CLOUD_PAGE"), QString::fromStdString(endpoints.cloudPage));
    env.insert(QStringLiteral("TAVOLI_DOWNLOAD_PAGE"), QString::fromStdString(endpoints.downloadPage));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAVOLI_EXECUTABLE), {});
    QVERIFY(program.waitForStarted());

    // The starting window comes first; the main window follows once start-up is done. Both
    // carry the entry's id.
    std::optional<View> starting;
    QTRY_VERIFY_WITH_TIMEOUT(
        (starting = swaydesktop::findView([&](const View& v) { return v.pid == program.processId(); })),
        60000);
    QCOMPARE(starting->appId, QStringLiteral("io.github.tavoli.Tavoli"));
    std::optional<View> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = swaydesktop::findView([&](const View& v) {
                                  return v.pid == program.processId() &&
                                         v.title == QStringLiteral("Tavoli影视盒-v2.9 稳定版");
                              })),
                             60000);
    QCOMPARE(window->appId, QStringLiteral("io.github.tavoli.Tavoli"));

    program.terminate();
    if (!program.waitForFinished(30000)) program.kill();
}

void WaylandDesktopTest::copyWhileAnotherProgramHasTheFocusIsOfferedOnce_data() {
    QTest::addColumn<bool>("playIt");
    QTest::newRow("cancelled") << false;
    QTest::newRow("played") << true;
}

void WaylandDesktopTest::copyWhileAnotherProgramHasTheFocusIsOfferedOnce() {
    QFETCH(bool, playIt);
    const QString address = playIt ? QStringLiteral("http://h/dir/wayland.rmvb") : kMagnet;
    QSignalSpy offers(&play().clipboardWatch(), &ClipboardWatch::playableTextCopied);
    focusTheOtherProgram();
    if (QTest::currentTestFailed()) return;

    QVERIFY(swaydesktop::copy(address));
    QTRY_VERIFY_WITH_TIMEOUT(prompt(), 2000);
    QPointer<CopyPrompt> shown = prompt();
    QTest::mouseClick(playIt ? shown->playButton() : shown->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!shown);
    if (playIt) {
        const auto submitted = [&] {
            const auto all = m.site.submissions();
            return !all.empty() && all.back() == address.toStdString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(submitted(), 20000);
    }

    // Away and back, twice: the clipboard has not changed, so nothing is offered.
    for (int i = 0; i < 2; ++i) {
        focusTheOtherProgram();
        focusOwnWindow();
        if (QTest::currentTestFailed()) return;
    }
    // Some compositors empty the clipboard of a window without the focus and hand the text back
    // when it returns: the same text coming back after an empty clipboard is no new copy.
    QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);
    QTRY_COMPARE(unit<QLineEdit>(m.window, "复制2")->text(), QString());
    QVERIFY(swaydesktop::copy(address));
    QTRY_COMPARE(unit<QLineEdit>(m.window, "复制2")->text(), address);
    copySentinel(QStringLiteral("plain words"));
    QVERIFY(!prompt());
    QCOMPARE(offers.count(), 1);

    // Copied again after another text, it is offered again.
    QVERIFY(swaydesktop::copy(address));
    QTRY_VERIFY_WITH_TIMEOUT(prompt(), 2000);
    QCOMPARE(offers.count(), 2);
}

TAVOLI_GUI_TEST_MAIN(WaylandDesktopTest)

#include "wayland_desktop_test.moc"
