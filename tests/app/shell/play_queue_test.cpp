// A play asked for while another one waits for a slow player page: the running play submits
// and records its own address only, and the later play then submits and records its own.
// The player page on loopback trickles its body, so the first play waits for it, suspended,
// while the copy prompt, the history window and the BT playlist are all used.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

#include "app/session/player_session.h"
#include "app/shell/channel_controller.h"
#include "app/shell/copy_prompt.h"
#include "app/shell/play_controller.h"
#include "app/shell/torrent_controller.h"
#include "catalogue/film_list/film_list_window.h"
#include "catalogue/history_window/history_window.h"
#include "play_fixture.h"
#include "support/gui_test.h"
#include "support/torrent_fixtures.h"
#include "support/window_units.h"

using history_window::HistoryWindow;
using session::PlayerSession;

using playtest::setClipboard;
using Lines = std::vector<std::string>;
using testsupport::unit;

namespace {

constexpr int kSlowPageMs = 1500;
const std::string kFirst = "http://h/first.rmvb";
const std::string kCopied = "http://h/copied.rmvb";
const std::string kOld = "http://h/old.rmvb";

HistoryWindow* openHistoryWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<HistoryWindow*>(w); window && window->isVisible()) return window;
    return nullptr;
}

}  // namespace

class PlayQueueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void laterPlayWaitsForTheRunningOne_data();
    void laterPlayWaitsForTheRunningOne();
    void playGoesOnBehindAnOpenWindow_data();
    void playGoesOnBehindAnOpenWindow();
    void replayClosesItsWindowBeforeItPlays();
    void typingDuringTheQueueIsKept();

private:
    // The player page starts loading again, slowly: the next play has to wait for it.
    void makePlayerPageSlow();
    PlayerSession& session() { return m.program->session(); }
    Lines newHistory() {
        Lines all = m.historyLines();
        return Lines(all.begin() + static_cast<long>(m_historyBefore), all.end());
    }
    // The steps of one entry point, taken while the first play waits for the page.
    void askDuring(const QString& entry);

    playtest::PlayFixture m;
    fixtures::TempDir m_dir;
    std::string m_torrentPath, m_hash;
    size_t m_historyBefore = 0;
    bool m_askedWhileBusy = false;
};

void PlayQueueTest::initTestCase() {
    m_torrentPath = m_dir.file("series.torrent");
    fixtures::writeFile(m_torrentPath, fixtures::makeTorrent(m_dir.path() / "work", fixtures::chineseSeries(),
                                                             fixtures::TorrentKind::V1));
    m_hash = fixtures::v1HashOf(fixtures::readFile(m_torrentPath));
    for (char& c : m_hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m.program->history().AddHistoryRecord("old.rmvb", kOld);
}

void PlayQueueTest::init() {
    // The last submission of the case before may still be loading its answer.
    m.site.setDelay(demo::Site::Player, "/vod/index.php", 0);
    QTRY_VERIFY_WITH_TIMEOUT(!unit<QWebEngineView>(m.window, "网络电视")->page()->isLoading(), 20000);
    // The clipboard is read only while the watch is on.
    m.program->play().setClipboardWatch(true);
    setClipboard(QStringLiteral("nothing to play"));
    QTRY_COMPARE(unit<QLineEdit>(m.window, "复制2")->text(), QStringLiteral("nothing to play"));
    m.program->torrents().fileDropped(QString::fromStdString(m_torrentPath));
    QCOMPARE(unit<QComboBox>(m.window, "组合框1")->count(), 4);
    m_historyBefore = m.historyLines().size();
    m_askedWhileBusy = false;
    m.site.clearRecords();
}

void PlayQueueTest::laterPlayWaitsForTheRunningOne_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Lines>("submitted");
    QTest::addColumn<Lines>("recorded");
    const std::string third = "bt://" + m_hash + "/2";
    QTest::newRow("copy prompt") << "copy prompt" << Lines{kFirst, kCopied}
                                 << Lines{"first.rmvb | " + kFirst, "copied.rmvb | " + kCopied};
    QTest::newRow("history replay") << "history replay" << Lines{kFirst, kOld}
                                    << Lines{"first.rmvb | " + kFirst, "old.rmvb | " + kOld};
    // One file of the torrent is submitted alone and not recorded.
    QTest::newRow("BT playlist") << "BT playlist" << Lines{kFirst, third} << Lines{"first.rmvb | " + kFirst};
    // Two plays asked for meanwhile both run, in the order asked.
    QTest::newRow("BT playlist, then copy prompt")
        << "BT playlist, then copy prompt" << Lines{kFirst, third, kCopied}
        << Lines{"first.rmvb | " + kFirst, "copied.rmvb | " + kCopied};
}

void PlayQueueTest::askDuring(const QString& entry) {
    m_askedWhileBusy = session().busy();
    if (entry.startsWith(QStringLiteral("BT playlist"))) {
        // What a choice in the list sends: the row of the third file.
        emit unit<QComboBox>(m.window, "组合框1")->activated(2);
    }
    if (entry.endsWith(QStringLiteral("copy prompt"))) {
        testsupport::whenReady(
            this, [this] { return m.program->play().copyPrompt() != nullptr; },
            [this] {
                m_askedWhileBusy = m_askedWhileBusy && session().busy();
                QTest::mouseClick(m.program->play().copyPrompt()->playButton(), Qt::LeftButton);
            });
        setClipboard(QString::fromStdString(kCopied));
    }
    if (entry == QStringLiteral("history replay")) {
        testsupport::whenReady(
            this, [] { return openHistoryWindow() != nullptr; },
            [this] {
                HistoryWindow* window = openHistoryWindow();
                QTreeWidget* list = window->historyList();
                QTreeWidgetItem* row = list->topLevelItem(0);
                QCOMPARE(row->text(1), QString::fromStdString(kOld));
                m_askedWhileBusy = m_askedWhileBusy && session().busy();
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
            });
        QTest::mouseClick(unit<QPushButton>(m.window, "播放列表按钮"), Qt::LeftButton);
    }
}

void PlayQueueTest::laterPlayWaitsForTheRunningOne() {
    QFETCH(QString, entry);
    QFETCH(Lines, submitted);
    QFETCH(Lines, recorded);

    // The player page starts loading again, slowly: the first play has to wait for it.
    m.site.setDelay(demo::Site::Player, "/vod/index.php", kSlowPageMs);
    QSignalSpy started(unit<QWebEngineView>(m.window, "网络电视"), &QWebEngineView::loadStarted);
    unit<QWebEngineView>(m.window, "网络电视")->setUrl(QUrl(QString::fromStdString(m.site.playerPageUrl())));
    QVERIFY(started.wait(10000));

    QSignalSpy finished(&session(), &PlayerSession::requestFinished);
    testsupport::whenReady(
        this, [this] { return session().busy(); }, [this, entry] { askDuring(entry); });
    unit<QLineEdit>(m.window, "地址")->setText(QString::fromStdString(kFirst));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);

    // The first play and those asked for meanwhile all run, one after another.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), int(submitted.size()), 30000);
    QVERIFY(m_askedWhileBusy);
    QVERIFY(!session().busy());
    QCOMPARE(newHistory(), recorded);
    QCOMPARE(unit<QLineEdit>(m.window, "地址")->text().toStdString(), submitted.back());
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), submitted, 20000);
}

void PlayQueueTest::makePlayerPageSlow() {
    m.site.setDelay(demo::Site::Player, "/vod/index.php", kSlowPageMs);
    QSignalSpy started(unit<QWebEngineView>(m.window, "网络电视"), &QWebEngineView::loadStarted);
    unit<QWebEngineView>(m.window, "网络电视")->setUrl(QUrl(QString::fromStdString(m.site.playerPageUrl())));
    QVERIFY(started.wait(10000));
}

void PlayQueueTest::playGoesOnBehindAnOpenWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("film list") << "film list";
    QTest::newRow("history window") << "history window";
}

// A window opened while a play waits for the player page and left open: the play is submitted
// and recorded while the window is still on screen.
void PlayQueueTest::playGoesOnBehindAnOpenWindow() {
    QFETCH(QString, window);
    const bool filmList = window == QStringLiteral("film list");
    QPushButton* opener =
        filmList ? unit<QPushButton>(m.window, "电影") : unit<QPushButton>(m.window, "播放列表按钮");
    auto openWindow = [this, filmList]() -> QDialog* {
        if (filmList) return m.program->channels().filmListWindow();
        return m.program->play().historyWindow();
    };
    makePlayerPageSlow();
    testsupport::whenReady(
        this, [this] { return session().busy(); }, [opener] { QTest::mouseClick(opener, Qt::LeftButton); });
    unit<QLineEdit>(m.window, "地址")->setText(QString::fromStdString(kFirst));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), Lines{kFirst}, 20000);
    QVERIFY(openWindow() && openWindow()->isVisible());
    // Recorded once the player page has sent it, the window still open.
    QTRY_COMPARE_WITH_TIMEOUT(newHistory(), Lines{"first.rmvb | " + kFirst}, 20000);
    QVERIFY(openWindow() && openWindow()->isVisible());
    openWindow()->close();
    QTRY_VERIFY(!openWindow());
}

// A replay from the history window puts its play into the queue and the window closes at once,
// before the slow player page has taken the submission; the play is then submitted and recorded.
void PlayQueueTest::replayClosesItsWindowBeforeItPlays() {
    makePlayerPageSlow();
    bool closedBeforeTheSubmission = false;
    testsupport::whenReady(
        this, [this] { return m.program->play().historyWindow() != nullptr; },
        [this, &closedBeforeTheSubmission] {
            HistoryWindow* window = m.program->play().historyWindow();
            connect(window, &QDialog::finished, this, [this, &closedBeforeTheSubmission] {
                closedBeforeTheSubmission = m.site.submissions().empty();
            });
            QTreeWidget* list = window->historyList();
            QTreeWidgetItem* row = list->topLevelItem(0);
            QCOMPARE(row->text(1), QString::fromStdString(kOld));
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        });
    QTest::mouseClick(unit<QPushButton>(m.window, "播放列表按钮"), Qt::LeftButton);

    QTRY_VERIFY(!m.program->play().historyWindow());
    QVERIFY(closedBeforeTheSubmission);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), Lines{kOld}, 20000);
    QTRY_COMPARE(newHistory(), Lines{"old.rmvb | " + kOld});
}

// What the user types into 地址 while the queue runs stays theirs: the queued play goes on with
// its own address, the box keeps the typed text, and Enter queues exactly that text.
void PlayQueueTest::typingDuringTheQueueIsKept() {
    const QString typed = QStringLiteral("http://h/typed.rmvb");
    QLineEdit* box = unit<QLineEdit>(m.window, "地址");
    m.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m.window));
    makePlayerPageSlow();
    testsupport::whenReady(
        this, [this] { return session().busy(); },
        [this, box, typed] {
            // A second play waits behind the first; meanwhile the user types an address of their own.
            session().request(session::PlayRequest::rules(kCopied));
            box->setFocus(Qt::MouseFocusReason);
            box->selectAll();
            QTest::keyClicks(box, typed);
        });
    box->setText(QString::fromStdString(kFirst));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), (Lines{kFirst, kCopied}), 20000);
    QTRY_VERIFY(!session().busy());
    QCOMPARE(box->text(), typed);
    QCOMPARE(newHistory(), (Lines{"first.rmvb | " + kFirst, "copied.rmvb | " + kCopied}));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), (Lines{kFirst, kCopied, typed.toStdString()}), 20000);
}

TAVOLI_GUI_TEST_MAIN(PlayQueueTest)

#include "play_queue_test.moc"
