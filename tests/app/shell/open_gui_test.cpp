// What the command line and a later start ask, on the real program against the demo site:
// it waits for start-up, plays an address exactly as 播放 does and a .torrent file exactly
// as B T does, brings the window out of the tray, and drops a message that is not well-formed.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "app/session/player_session.h"
#include "app/shell/open_controller.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/torrent_controller.h"
#include "demo_site/demo_site.h"
#include "platform/qt_text/qt_text.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/torrent_fixtures.h"
#include "support/window_units.h"

using history::HistoryRecord;
using shell::magnetAddress;
using shell::OpenController;
using shell::Program;
using shell::ProgramWindow;

using cli::OpenKind;
using cli::OpenRequest;
using Lines = std::vector<std::string>;
using testsupport::unit;

namespace {

const QString kMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");
// Timeout in milliseconds for a submission to reach the demo site, shared by every wait on
// m_site.submissions().
constexpr int kArrival = 20000;

}  // namespace

class OpenGuiTest : public QObject {
    Q_OBJECT
private:
    // Started once in initTestCase and shared by all cases; cleanup only clears its records, so
    // each case sees just its own submissions and requests.
    demo::DemoSite m_site;
    fixtures::TempDir m_dir;
    // Program and opener are rebuilt per case by makeProgram and torn down in cleanup; m_window
    // points into m_program and owns nothing.
    std::unique_ptr<Program> m_program;
    std::unique_ptr<OpenController> m_opener;
    ProgramWindow* m_window = nullptr;
    std::string m_torrentPath, m_torrentHash;

    // A program as main() makes one; start-up runs only when the test says so.
    void makeProgram() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        m_window = &m_program->window();
        // The opener holds the program's window, session and torrents, so cleanup must reset it
        // before m_program.
        m_opener = std::make_unique<OpenController>(*m_window, m_program->session(), m_program->torrents());
    }
    void startUp() {
        // The spy is attached before startUp() runs, so a ready signal emitted at any point during
        // start-up is counted.
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_program->startUp();
        // Start-up loads the real pages from the demo site, hence the long 30 s wait rather than
        // QTRY's default.
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);
    }
    // Joins name and address as "name | address" so a failed comparison shows both fields of each
    // record.
    Lines history() {
        Lines lines;
        for (const HistoryRecord& r : m_program->history().records())
            lines.push_back(r.name + " | " + r.address);
        return lines;
    }
    void hideInTray() {
        // Minimised and hidden as the tray leaves it; the handover tests then check both
        // isVisible() and !isMinimized().
        m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
        m_window->hide();
        QTRY_VERIFY(!m_window->isVisible());
    }

private slots:
    void initTestCase() {
        // Set before any Program exists, so whatever the program stores under the data folder
        // lands in the temporary directory, not the user's home.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((m_dir.path() / "data").string()));
        QVERIFY(m_site.start());
        const std::string bytes = fixtures::makeTorrent(m_dir.path() / "work", fixtures::chineseSeries(),
                                                        fixtures::TorrentKind::V1);
        m_torrentPath = m_dir.file("天龙八部.torrent");
        fixtures::writeFile(m_torrentPath, bytes);
        // The hash is kept so the tray case can build the magnet that B T is expected to submit.
        m_torrentHash = fixtures::v1HashOf(bytes);
    }

    void cleanup() {
        // A modal left open by a failed case is closed here so it cannot outlive that case.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        m_opener.reset();
        m_window = nullptr;
        m_program.reset();
        m_site.clearRecords();
    }

    void argumentsWaitForStartUp() {
        makeProgram();
        // Asked before start-up: the request must be held, not dropped, and only submitted once
        // startUp() has finished.
        m_opener->open({{OpenKind::PlayAddress, kMagnet}});
        QVERIFY(m_site.submissions().empty());
        QVERIFY(m_site.requests(demo::Site::Player).empty());  // nothing has reached the player page yet
        startUp();
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{kMagnet.toStdString()}, kArrival);
        // The address box ends up showing what was played, as after pressing 播放.
        QCOMPARE(unit<QLineEdit>(m_window, "地址")->text(), kMagnet);
    }

    // The same address from 播放 and from a later start: the same submissions, the same records.
    void handedOverAddressPlaysAsThePlayButton_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("submitted");
        const QString ed2k =
            QStringLiteral("ed2k://|file|%E5%BD%B1.rmvb|1|0123456789ABCDEF0123456789ABCDEF|/");
        const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        QTest::newRow("magnet") << kMagnet << QStringList{kMagnet};
        // Anything past the magnet's hash is cut, and the address is submitted once as kMagnet
        // alone.
        QTest::newRow("long magnet, cut and sent once") << kMagnet + "&dn=x" << QStringList{kMagnet};
        // A bare hash is turned into a magnet before submission.
        QTest::newRow("bare hash") << hash << QStringList{"magnet:?xt=urn:btih:" + hash};
        QTest::newRow("ed2k") << ed2k << QStringList{ed2k};
    }
    void handedOverAddressPlaysAsThePlayButton() {
        QFETCH(QString, address);
        QFETCH(QStringList, submitted);
        Lines expected;
        for (const QString& s : submitted) expected.push_back(s.toStdString());
        makeProgram();
        startUp();

        // Counted first so only records added by this click are sliced out on the next lines.
        size_t recorded = history().size();
        m_site.clearRecords();
        unit<QLineEdit>(m_window, "地址")->setText(address);
        QTest::mouseClick(unit<QPushButton>(m_window, "播放"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), expected, kArrival);
        // Waiting for the session to go idle lets the history finish recording before it is read.
        QTRY_VERIFY(!m_program->session().busy());
        const Lines all = history();
        const Lines recordedByButton(all.begin() + static_cast<long>(recorded), all.end());
        QVERIFY(!recordedByButton.empty());

        recorded = all.size();
        m_site.clearRecords();
        // Filled with other text so the handed-over message must supply its own address instead of
        // playing what is in the box.
        unit<QLineEdit>(m_window, "地址")->setText(QStringLiteral("something else"));
        m_opener->openHandedOver(cli::encodeRequests({{OpenKind::PlayAddress, address}}));
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), expected, kArrival);
        QTRY_VERIFY(!m_program->session().busy());
        const Lines after = history();
        QCOMPARE(Lines(after.begin() + static_cast<long>(recorded), after.end()), recordedByButton);
    }

    void handedOverTorrentPlaysAsTheBtButtonFromTheTray() {
        makeProgram();
        startUp();
        // Hidden first, so the handover itself has to bring the window back.
        hideInTray();
        const size_t recorded = history().size();

        m_opener->openHandedOver(
            cli::encodeRequests({{OpenKind::TorrentFile, QString::fromStdString(m_torrentPath)}}));
        // Checked at once, without waiting: openHandedOver raises the window before returning.
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        const std::string magnet = magnetAddress(m_torrentHash);
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{magnet}, kArrival);
        QCOMPARE(unit<QLineEdit>(m_window, "地址")->text().toStdString(), magnet);
        QCOMPARE(unit<QComboBox>(m_window, "组合框1")->count(), 4);
        QCOMPARE(history().size(), recorded);  // B T submits without recording
    }

    void malformedMessageIsDropped() {
        makeProgram();
        startUp();
        hideInTray();
        // The first message carries an unknown line after a valid play line, and the second names
        // a folder; both are dropped whole, so the magnet is never submitted.
        m_opener->openHandedOver("tavoli-open/1\nplay " + kMagnet.toUtf8() + "\nrun /bin/sh\n");
        m_opener->openHandedOver("tavoli-open/1\ntorrent /etc\n");
        // Neither bad message brings the window out of the tray.
        QVERIFY(!m_window->isVisible());
        // A good message after them is the only thing that plays.
        m_opener->openHandedOver(cli::encodeRequests({{OpenKind::PlayAddress, "http://h/after.rmvb"}}));
        QVERIFY(m_window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), Lines{"http://h/after.rmvb"}, kArrival);
    }
};

TAVOLI_GUI_TEST_MAIN(OpenGuiTest)
#include "open_gui_test.moc"
