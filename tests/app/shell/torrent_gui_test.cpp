// Torrent import on the real main window against the demo site: the BT button, a
// dropped file, the BT playlist, and the error box for files that are not torrents.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <memory>

#include "app/shell/dialogs.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "app/shell/torrent_controller.h"
#include "demo_site/demo_site.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/torrent_fixtures.h"
#include "support/window_units.h"
#include "web/diagnostics_log.h"
#include "web/encoding.h"

using shell::DialogAnswers;
using shell::Program;
using shell::ProgramWindow;
using shell::TorrentController;
using torrent::TorrentRecord;

using fixtures::TorrentKind;
using testsupport::unit;

namespace {

// ASCII upper-casing of a hex hash, e.g. "ab12" becomes "AB12". The cast to unsigned char keeps
// std::toupper defined for bytes above 127.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The combo box's item texts, in row order.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

}  // namespace

class TorrentGuiTest : public QObject {
    Q_OBJECT
private:
    demo::DemoSite m_site;
    // Holds the fixture torrents and serves as HOME and XDG_DATA_HOME for the whole run.
    fixtures::TempDir m_dir;
    std::unique_ptr<Program> m_program;
    ProgramWindow* m_window = nullptr;
    // Filled once in initTestCase and shared by every test function.
    std::string m_seriesPath, m_seriesHash, m_hybridPath, m_hybridBytes;

    // Builds the torrent from the given files inside a per-name work directory, then writes its
    // bytes under `name` in the temporary directory and returns that path.
    std::string saveTorrent(const std::string& name, const std::vector<fixtures::FixtureFile>& files,
                            TorrentKind kind) {
        const std::string bytes = fixtures::makeTorrent(m_dir.path() / ("work-" + name), files, kind);
        const std::string path = m_dir.file(name);
        fixtures::writeFile(path, bytes);
        return path;
    }
    TorrentController& torrents() { return m_program->torrents(); }
    QComboBox* playlist() { return unit<QComboBox>(m_window, "组合框1"); }
    std::string address() { return unit<QLineEdit>(m_window, "地址")->text().toStdString(); }

    // Sends the enter and drop events to the same point of the main window. A QVERIFY failure here
    // returns only from this helper.
    void dropFile(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Qt delivers a drop to the widget that accepted the drag's entry, so enter first.
        QDragEnterEvent enter(QPoint(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window, &drop);
    }
    // Picks an item the way a user does: open the list and click the row.
    void chooseItem(int row) {
        QComboBox* box = playlist();
        testsupport::chooseRow(box, row);
    }

private slots:
    // HOME and XDG_DATA_HOME are redirected before any Program exists, so whatever the program
    // stores lands in the temporary directory. The series hash is computed from the saved file's
    // bytes, so later address checks match what the program reads.
    void initTestCase() {
        qputenv("HOME", QByteArray::fromStdString(m_dir.path().string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((m_dir.path() / "data").string()));
        QVERIFY(m_site.start());
        fetch_loop::install();
        m_seriesPath = saveTorrent("天龙八部.torrent", fixtures::chineseSeries(), TorrentKind::V1);
        m_seriesHash = fixtures::v1HashOf(fixtures::readFile(m_seriesPath));
        m_hybridPath = saveTorrent("hybrid.torrent", fixtures::unalignedFiles(), TorrentKind::Hybrid);
    }

    // Each test gets a fresh Program. The spy exists before startUp, so an early `ready` is not
    // missed. Records are cleared after start-up, so `submissions()` holds only what the test
    // itself causes.
    void init() {
        m_program = std::make_unique<Program>(testsupport::endpointsOf(m_site));
        m_window = &m_program->window();
        QSignalSpy ready(m_program.get(), &Program::ready);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_program->startUp();
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 30000);
        m_site.clearRecords();
    }
    void cleanup() {
        // Queued dialog answers are dropped while the window still exists, so none carries over
        // into the next test.
        DialogAnswers::of(m_window).reset();
        m_window = nullptr;
        m_program.reset();
    }

    void btButtonSubmitsTheMagnetAndListsTheFiles() {
        // Answers the file dialog that the BT button opens; the filter it was opened with is
        // checked next.
        DialogAnswers::of(m_window).setNextFileName(QString::fromStdString(m_seriesPath));
        QTest::mouseClick(unit<QPushButton>(m_window, "BT"), Qt::LeftButton);
        QCOMPARE(DialogAnswers::of(m_window).lastFilter(), QStringLiteral("种子文件(*.torrent)"));

        const std::string magnet = "magnet:?xt=urn:btih:" + upper(m_seriesHash);
        // The dialog's answer arrives from the event loop.
        QTRY_COMPARE(address(), magnet);
        // 60 characters: the 20 of "magnet:?xt=urn:btih:" plus 40 hex digits, the hex form of the
        // 20-byte SHA-1 info hash of a v1 torrent.
        QCOMPARE(address().size(), size_t(60));
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), std::vector<std::string>{magnet}, 15000);
        QVERIFY(unit<QWebEngineView>(m_window, "网络电视")->isVisible());
        // The play goes to 网络电视, and the second view stays hidden.
        QVERIFY(!unit<QWebEngineView>(m_window, "网络电视2")->isVisible());
        const QStringList expected{"天龙八部/第01集.rmvb", "天龙八部/第02集.rmvb",
                                   "天龙八部/第03集 大结局.rmvb", "天龙八部/字幕/说明.txt"};
        QCOMPARE(itemsOf(playlist()), expected);
        QVERIFY(playlist()->isVisible());
    }

    // A dropped torrent is imported and listed but not played; choosing its third file
    // plays that file alone: the only submission is the "bt://" address, and nothing is
    // recorded in the history.
    void droppedFileIsListedAndItsThirdFilePlays() {
        // Counted before the drop, so the final check shows that the file play added no history
        // record.
        const size_t historyBefore = m_program->history().records().size();
        dropFile(QString::fromStdString(m_seriesPath));
        QCOMPARE(address(), "magnet:?xt=urn:btih:" + upper(m_seriesHash));
        QCOMPARE(playlist()->count(), 4);

        chooseItem(2);
        // Row 2 of this fixture is also file index 2 in the torrent, since it has no padding
        // entries.
        const std::string third = "bt://" + upper(m_seriesHash) + "/2";
        QTRY_COMPARE(address(), third);
        // The controller keeps the chosen index as a string.
        QCOMPARE(torrents().selectedPlaylistIndex(), std::string("2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_site.submissions(), std::vector<std::string>{third}, 15000);
        QCOMPARE(m_program->history().records().size(), historyBefore);
    }

    // Padding entries are not listed, but a file keeps its index in the torrent.
    void hybridTorrentLeavesPadFilesOutAndKeepsFileIndexes() {
        dropFile(QString::fromStdString(m_hybridPath));
        const TorrentRecord& record = torrents().torrent();
        QVERIFY(!record.infoHash.empty());
        QCOMPARE(record.infoHash, fixtures::v1HashOf(fixtures::readFile(m_hybridPath)));
        QStringList expected;
        int lastRealFile = -1;
        // `padFiles` runs parallel to `fileNames`. Only non-pad names become rows, while
        // `lastRealFile` keeps the torrent index of the last row's file.
        for (size_t i = 0; i < record.fileNames.size(); ++i) {
            if (!record.padFiles[i]) {
                expected << QString::fromStdString(record.fileNames[i]);
                lastRealFile = static_cast<int>(i);
            }
        }
        QCOMPARE(itemsOf(playlist()), expected);
        // Files [a, pad, b] give rows a and b: the last row is 1 but its torrent index is 2. This
        // check makes sure the fixture has such a gap.
        QVERIFY2(lastRealFile > playlist()->count() - 1,
                 "the fixture should put pad files before the last file");

        chooseItem(playlist()->count() - 1);
        // The address must carry the torrent index, not the row number.
        QTRY_COMPARE(address(), "bt://" + upper(record.infoHash) + "/" + std::to_string(lastRealFile));
    }

    // Each damaged form is tried by drop; truncated, plain text and v2-only are also tried through
    // the BT button. A v2-only torrent counts as invalid here.
    void damagedFilesShowTheErrorBox_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("byButton");
        const std::string valid = fixtures::readFile(m_seriesPath);
        const std::string v2 =
            fixtures::makeTorrent(m_dir.path() / "v2", fixtures::chineseSeries(), TorrentKind::V2Only);
        const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
        QTest::newRow("truncated, dropped") << bytes(valid.substr(0, valid.size() / 2)) << false;
        QTest::newRow("plain text, dropped") << QByteArray("just a note, not a torrent\n") << false;
        QTest::newRow("empty, dropped") << QByteArray() << false;
        QTest::newRow("deeply nested, dropped") << bytes(fixtures::deeplyNested(50000)) << false;
        QTest::newRow("v2-only, dropped") << bytes(v2) << false;
        QTest::newRow("truncated, button") << bytes(valid.substr(0, valid.size() - 7)) << true;
        QTest::newRow("plain text, button") << QByteArray("这不是种子") << true;
        QTest::newRow("v2-only, button") << bytes(v2) << true;
    }
    void damagedFilesShowTheErrorBox() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, byButton);
        const std::string path = m_dir.file("damaged.torrent");
        fixtures::writeFile(path, bytes.toStdString());
        // A known address, so the test can check that a failed import leaves it alone.
        unit<QLineEdit>(m_window, "地址")->setText(QStringLiteral("http://127.0.0.1/unchanged.mp4"));

        // The error box opens during the import, so its answer is queued beforehand.
        DialogAnswers::of(m_window).setNextAnswer(QMessageBox::Ok);
        if (byButton) {
            DialogAnswers::of(m_window).setNextFileName(QString::fromStdString(path));
            QTest::mouseClick(unit<QPushButton>(m_window, "BT"), Qt::LeftButton);
        } else {
            dropFile(QString::fromStdString(path));
        }
        // Polled because the button path reaches the box only once the file dialog's answer has
        // come back through the event loop.
        QTRY_VERIFY(DialogAnswers::of(m_window).lastAnswered());
        const auto box = DialogAnswers::of(m_window).lastAnswered();
        QCOMPARE(box->title, QStringLiteral("错误！"));
        QCOMPARE(box->text, QStringLiteral("这不是一个有效的 torrent种子文件，或该文件不完整或已损坏！"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(unit<QLineEdit>(m_window, "地址")->text(), QStringLiteral("http://127.0.0.1/unchanged.mp4"));
        // A failed import leaves an empty record rather than the previous one.
        QCOMPARE(torrents().torrent().infoHash, std::string());
        QVERIFY(m_site.submissions().empty());
    }

    // A later bad import replaces the record; a good one after it works again.
    void everyImportReplacesTheRecord() {
        dropFile(QString::fromStdString(m_seriesPath));
        QCOMPARE(torrents().torrent().infoHash, m_seriesHash);
        const std::string bad = m_dir.file("bad.torrent");
        // A short file that does not parse as a torrent.
        fixtures::writeFile(bad, "d4:infoe");
        DialogAnswers::of(m_window).setNextAnswer(QMessageBox::Ok);
        dropFile(QString::fromStdString(bad));
        QVERIFY(DialogAnswers::of(m_window).lastAnswered());
        // The bad file emptied the record of the good import before it.
        QVERIFY(torrents().torrent().infoHash.empty());
        QVERIFY(torrents().torrent().fileNames.empty());
        dropFile(QString::fromStdString(m_hybridPath));
        QCOMPARE(torrents().torrent().infoHash, fixtures::v1HashOf(fixtures::readFile(m_hybridPath)));
    }

    void cancelledDialogEmptiesThePlaylist() {
        dropFile(QString::fromStdString(m_seriesPath));
        QCOMPARE(playlist()->count(), 4);
        const QString before = unit<QLineEdit>(m_window, "地址")->text();
        // An empty file name is how a cancelled file dialog is answered.
        DialogAnswers::of(m_window).setNextFileName(QString());  // cancelled
        QTest::mouseClick(unit<QPushButton>(m_window, "BT"), Qt::LeftButton);
        // Even a cancelled BT dialog empties the playlist, while the address stays as it was and
        // nothing is submitted.
        QCOMPARE(playlist()->count(), 0);
        QCOMPARE(unit<QLineEdit>(m_window, "地址")->text(), before);
        QVERIFY(m_site.submissions().empty());
    }
};

// A full QApplication is needed, because the tests drive real widgets and web views.
QTEST_MAIN(TorrentGuiTest)
#include "torrent_gui_test.moc"
