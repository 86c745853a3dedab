// What the user asks while a play waits for a slow player page, typed, clicked and chosen in
// the real main window: every request runs once, in the order asked, and each browser ends on
// the last page the user asked for.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "app/session/player_session.h"
#include "play_fixture.h"
#include "support/gui_test.h"
#include "support/window_units.h"

using session::PlayerSession;

using Lines = std::vector<std::string>;
using testsupport::unit;

namespace {

constexpr int kSlowPageMs = 1500;
constexpr int kArrival = 30000;

}  // namespace

class PlayOrderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyPlayTypedDuringAWaitIsSubmittedAndRecordedInOrder();
    void twoModeSwitchesDuringAWaitAreTwoClicks();
    void channelChosenDuringAWaitIsWhatTheContentBrowserShows();

private:
    PlayerSession& session() { return m.program->session(); }
    Lines newHistory() {
        Lines all = m.historyLines();
        return Lines(all.begin() + static_cast<long>(m_historyBefore), all.end());
    }
    // The player page loads again, slowly: the next play has to wait for it.
    void slowDownThePlayerPage() {
        m.site.setDelay(demo::Site::Player, "/vod/index.php", kSlowPageMs);
        QSignalSpy started(unit<QWebEngineView>(m.window, "网络电视"), &QWebEngineView::loadStarted);
        unit<QWebEngineView>(m.window, "网络电视")
            ->setUrl(QUrl(QString::fromStdString(m.site.playerPageUrl())));
        QVERIFY(started.wait(10000));
    }
    // Types an address into 地址 and presses Enter, as the user does.
    void typeAndPlay(const std::string& address) {
        QLineEdit* box = unit<QLineEdit>(m.window, "地址");
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(address));
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Picks an item of 组合框2 the way a user does: opens the list and clicks the row.
    void chooseChannel(const QString& text) {
        QComboBox* box = unit<QComboBox>(m.window, "组合框2");
        const int row = box->findText(text, Qt::MatchExactly);
        QVERIFY(row >= 0);
        testsupport::chooseRow(box, row);
    }

    playtest::PlayFixture m;
    size_t m_historyBefore = 0;
};

void PlayOrderTest::init() {
    // The last submission of the case before may still be loading its answer.
    m.site.setDelay(demo::Site::Player, "/vod/index.php", 0);
    QTRY_VERIFY_WITH_TIMEOUT(!unit<QWebEngineView>(m.window, "网络电视")->page()->isLoading(), 20000);
    m_historyBefore = m.historyLines().size();
    m.site.clearRecords();
}

// B, C and D are typed and played one after another while A waits for the page; the side
// browser stays out of sight all the while.
void PlayOrderTest::everyPlayTypedDuringAWaitIsSubmittedAndRecordedInOrder() {
    const Lines later = {"http://h/b.rmvb", "http://h/c.rmvb", "http://h/d.rmvb"};
    slowDownThePlayerPage();
    bool typedWhileWaiting = false, sideSeen = false;
    testsupport::whenReady(
        this, [this] { return session().busy(); },
        [&] {
            for (const std::string& address : later) {
                typeAndPlay(address);
                sideSeen |= unit<QWebEngineView>(m.window, "网络电视1")->isVisible();
            }
            typedWhileWaiting = session().busy();
        });
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://h/a.rmvb"));
    QTest::keyClick(unit<QLineEdit>(m.window, "地址"), Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(typedWhileWaiting, kArrival);
    QVERIFY(!sideSeen);
    QTRY_COMPARE_WITH_TIMEOUT(
        m.site.submissions(),
        (Lines{"http://h/a.rmvb", "http://h/b.rmvb", "http://h/c.rmvb", "http://h/d.rmvb"}), kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(newHistory(),
                              (Lines{"a.rmvb | http://h/a.rmvb", "b.rmvb | http://h/b.rmvb",
                                     "c.rmvb | http://h/c.rmvb", "d.rmvb | http://h/d.rmvb"}),
                              kArrival);
    QCOMPARE(unit<QLineEdit>(m.window, "地址")->text(), QStringLiteral("http://h/d.rmvb"));
}

void PlayOrderTest::twoModeSwitchesDuringAWaitAreTwoClicks() {
    slowDownThePlayerPage();
    testsupport::whenReady(
        this, [this] { return session().busy(); },
        [this] {
            QTest::mouseClick(unit<QPushButton>(m.window, "CMp模式"), Qt::LeftButton);
            QTest::mouseClick(unit<QPushButton>(m.window, "CMp模式"), Qt::LeftButton);
        });
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://h/a.rmvb"));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(m.site.layerClicks(), 2, kArrival);
    QCOMPARE(m.site.submissions(), Lines{"http://h/a.rmvb"});
}

void PlayOrderTest::channelChosenDuringAWaitIsWhatTheContentBrowserShows() {
    slowDownThePlayerPage();
    bool chosenWhileWaiting = false;
    testsupport::whenReady(
        this, [this] { return session().busy(); },
        [&] {
            chooseChannel(QStringLiteral("留言"));
            chosenWhileWaiting = session().busy();
        });
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://h/a.rmvb"));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(chosenWhileWaiting, kArrival);
    QCOMPARE(unit<QComboBox>(m.window, "组合框2")->currentText(), QStringLiteral("留言"));
    // The play ran first and reached the player page; only then does the channel reload it,
    // which stops what it plays.
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions(), Lines{"http://h/a.rmvb"}, kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(newHistory(), Lines{"a.rmvb | http://h/a.rmvb"}, kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m.window, "网络电视2")->url().toString().toStdString(),
                              m.site.makerBase() + "/book", kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m.window, "网络电视2")->title(), QStringLiteral("留言板"),
                              kArrival);
    QVERIFY(unit<QWebEngineView>(m.window, "网络电视2")->isVisible());
    QVERIFY(!unit<QWebEngineView>(m.window, "网络电视")->isVisible());
}

TAVOLI_GUI_TEST_MAIN(PlayOrderTest)

#include "play_order_test.moc"
