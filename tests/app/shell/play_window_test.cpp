// The play flow in the real main window: addresses typed into 地址 and played with
// 播放 or Enter arrive at the demo player page exactly, and are recorded.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "app/session/player_session.h"
#include "app/shell/dialogs.h"
#include "app/shell/play_controller.h"
#include "platform/qt_text/qt_text.h"
#include "play_fixture.h"
#include "support/gui_test.h"
#include "support/window_units.h"
#include "web/diagnostics_log.h"

using qt_text::fromGbk;

using Lines = std::vector<std::string>;
using testsupport::unit;
// Registering the two types lets QTest data columns and QFETCH carry std::string and Lines values
// in submitsEveryKind.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(std::string)

namespace {

const std::string kHash = "0123456789abcdef0123456789ABCDEF01234567";
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash;
// One bound, in milliseconds, for every wait on the page, the submissions, the history and the
// session.
constexpr int kArrival = 20000;

// Addresses and records are compared as GBK bytes, so Chinese literals written in UTF-8 are
// converted before they go into rows or expectations.
std::string gbk(const char* utf8) {
    return web::Utf8ToGbk(utf8);
}

// Joining the lines into one QString decoded from GBK makes a failed QCOMPARE print readable text;
// an empty list gives an empty string, which is what unknownKindsPlayNothing's single-line
// comparisons rely on.
QString describe(const Lines& lines) {
    QStringList out;
    for (const std::string& l : lines) out << fromGbk(l);
    return out.join(QStringLiteral("\n"));
}

// The spy is made before setUrl so a quick loadFinished is not missed; false means no load
// finished within kArrival.
bool loadPlayer(QWebEngineView* view, const std::string& url) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setUrl(QUrl(QString::fromStdString(url)));
    return loaded.wait(kArrival);
}

}  // namespace

class PlayWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Records are cleared and history counted only after the session is idle, so a late submission
    // or record from the previous case is not counted in this one.
    void init() {
        // A play of the case before may still be waiting for the page to send it.
        QTRY_VERIFY_WITH_TIMEOUT(!m.program->session().busy(), kArrival);
        m.site.clearRecords();
        m_historyBefore = m.historyLines().size();
    }

    void submitsEveryKind_data();
    void submitsEveryKind();
    void unknownKindsPlayNothing();
    void enterInTheAddressBoxPlays();
    void textOutsideGbkIsNeverChanged();
    void submissionPlacesThePlayerBrowser();
    void modeSwitchClicksTheLayerAndGrowsThePlayer();
    void pageWithoutTheFormStillRecords();

private:
    // Only the lines added since init, so each case compares its own plays whatever earlier cases
    // recorded.
    Lines newHistory() {
        Lines all = m.historyLines();
        return Lines(all.begin() + static_cast<long>(m_historyBefore), all.end());
    }
    // Goes through the box and the button as a user would, and returns without waiting for the
    // page.
    void play(const std::string& address) {
        unit<QLineEdit>(m.window, "地址")->setText(fromGbk(address));
        QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);
    }

    playtest::PlayFixture m;
    size_t m_historyBefore = 0;
};

// Each row gives the text typed, what the page must receive and the history lines written, each
// line being "name | address".
void PlayWindowTest::submitsEveryKind_data() {
    QTest::addColumn<std::string>("address");
    QTest::addColumn<Lines>("submitted");
    QTest::addColumn<Lines>("recorded");

    // The name field is percent-escaped UTF-8, and the row expects it to be recorded as GBK 你.
    const std::string ed2k = "ed2k://|file|%E4%BD%A0.rmvb|123|H|/";
    const std::string thunder = "thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ybXZiWlo=";
    const std::string bt45 = "bt://" + kHash;
    const std::string bt47 = bt45 + "/3";
    const std::string lower43 = "0123456789abcdef0123456789abcdef01234567/12";
    // Exactly 40 bytes, the length of a bare hash, yet the row expects it to be submitted once as
    // plain http.
    const std::string http40 = "http://example.com/film-0123456789a.rmvb";
    const std::string quoted = "http://h/a\"b'c\\d</script><script>x()</script>.rmvb";
    std::string chinese = gbk("http://h/电影/第一集.rmvb");

    // For http and ftp the recorded name is the text after the last slash, so the quoted row is
    // recorded as "script>.rmvb".
    QTest::newRow("http") << std::string("http://h/dir/film.rmvb") << Lines{"http://h/dir/film.rmvb"}
                          << Lines{"film.rmvb | http://h/dir/film.rmvb"};
    QTest::newRow("http with a Chinese path")
        << chinese << Lines{chinese} << Lines{gbk("第一集.rmvb") + " | " + chinese};
    QTest::newRow("http with quotes and script tags")
        << quoted << Lines{quoted} << Lines{"script>.rmvb | " + quoted};
    QTest::newRow("ftp") << std::string("ftp://h/a/b.mkv") << Lines{"ftp://h/a/b.mkv"}
                         << Lines{"b.mkv | ftp://h/a/b.mkv"};
    QTest::newRow("thunder") << thunder << Lines{thunder}
                             << Lines{"QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ybXZiWlo= | " + thunder};
    QTest::newRow("ed2k") << ed2k << Lines{ed2k} << Lines{gbk("你") + " | " + ed2k};
    QTest::newRow("http of 40 bytes, once as http")
        << http40 << Lines{http40} << Lines{"film-0123456789a.rmvb | " + http40};
    // The 70-byte magnet is cut back to its 60-byte hash part before it is submitted and recorded.
    QTest::newRow("magnet of 70 bytes, cut and submitted once")
        << kMagnet + "&dn=film12" << Lines{kMagnet} << Lines{kMagnet + " | " + kMagnet};
    QTest::newRow("bt of 45 bytes, once under the bt text")
        << bt45 << Lines{kMagnet} << Lines{bt45 + " | " + kMagnet};
    QTest::newRow("bt with a file index") << bt47 << Lines{bt47} << Lines{bt47 + " | " + bt47};
    QTest::newRow("xlpan") << std::string("xlpan:abc") << Lines{"xlpan:abc"}
                           << Lines{"xlpan:abc | xlpan:abc"};
    QTest::newRow("bare hash") << kHash << Lines{kMagnet} << Lines{kHash + " | " + kMagnet};
    QTest::newRow("hash and one-digit index")
        << kHash + "/3" << Lines{"bt://" + kHash + "/3"} << Lines{kHash + "/3 | bt://" + kHash + "/3"};
    QTest::newRow("hash and two-digit index")
        << lower43 << Lines{"bt://" + lower43}
        << Lines{"BT://0123456789ABCDEF0123456789ABCDEF01234567/12 | bt://" + lower43};
}

void PlayWindowTest::submitsEveryKind() {
    QFETCH(std::string, address);
    QFETCH(Lines, submitted);
    QFETCH(Lines, recorded);

    // History is awaited before submissions: the comment above says recording happens once the
    // page has sent the submission.
    play(address);
    // A play is recorded once the player page has sent its submission.
    QTRY_COMPARE_WITH_TIMEOUT(describe(newHistory()), describe(recorded), kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(describe(m.site.submissions()), describe(submitted), kArrival);
    // The box ends up showing what was submitted, not what was typed: for a bare hash it shows the
    // magnet.
    QCOMPARE(unit<QLineEdit>(m.window, "地址")->text(), fromGbk(submitted.back()));
    QTRY_VERIFY_WITH_TIMEOUT(!m.program->session().busy(), kArrival);
    // Nothing more arrives afterwards.
    QTest::qWait(300);
    QCOMPARE(describe(m.site.submissions()), describe(submitted));
    QCOMPARE(describe(newHistory()), describe(recorded));
}

// Each text differs from a known kind by case, a leading space, length, scheme or content, and
// none of them may be recorded.
void PlayWindowTest::unknownKindsPlayNothing() {
    for (const char* address : {"HTTP://h/film.rmvb", " http://h/film.rmvb", "bt://0123", "rtsp://h/live",
                                "ip代理 127.0.0.1:8080"}) {
        play(gbk(address));
        QVERIFY2(newHistory().empty(), address);
    }
    // A real play afterwards is the only one to arrive.
    play("http://h/after.rmvb");
    QTRY_COMPARE_WITH_TIMEOUT(describe(m.site.submissions()), QStringLiteral("http://h/after.rmvb"),
                              kArrival);
}

void PlayWindowTest::enterInTheAddressBoxPlays() {
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://h/enter.rmvb"));
    QTest::keyClick(unit<QLineEdit>(m.window, "地址"), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(describe(m.site.submissions()), QStringLiteral("http://h/enter.rmvb"),
                              kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(describe(newHistory()), QStringLiteral("enter.rmvb | http://h/enter.rmvb"),
                              kArrival);
}

// The answer is set before the click so the warning box closes by itself; lastAnswered then shows
// its title and text.
void PlayWindowTest::textOutsideGbkIsNeverChanged() {
    // An ed2k name GBK cannot hold has no faithful form: refused with a box, nothing played.
    shell::DialogAnswers& answers = shell::DialogAnswers::of(m.window);
    answers.reset();
    answers.setNextAnswer(QMessageBox::Ok);
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("ed2k://|file|\U0001F600.avi|1|H|/"));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(answers.lastAnswered().has_value(), kArrival);
    QCOMPARE(answers.lastAnswered()->title, QStringLiteral("友情提醒"));
    QVERIFY(answers.lastAnswered()->text.contains(QStringLiteral("\U0001F600.avi")));
    // An http address keeps it as the escaped UTF-8 a browser sends: the same address.
    unit<QLineEdit>(m.window, "地址")->setText(QStringLiteral("http://a/한국.mp4"));
    QTest::mouseClick(unit<QPushButton>(m.window, "播放"), Qt::LeftButton);
    const QString escaped = QStringLiteral("http://a/%ED%95%9C%EA%B5%AD.mp4");
    QTRY_COMPARE_WITH_TIMEOUT(describe(m.site.submissions()), escaped, kArrival);
    QTRY_COMPARE_WITH_TIMEOUT(describe(newHistory()), QStringLiteral("%ED%95%9C%EA%B5%AD.mp4 | ") + escaped,
                              kArrival);
    answers.reset();
}

// The watch is off here, so the clipboard is not read while the geometry is checked.
void PlayWindowTest::submissionPlacesThePlayerBrowser() {
    m.window->resize(900, 600);
    m.program->play().setClipboardWatch(false);
    play("http://h/place.rmvb");
    const QSize outer = m.window->frameGeometry().size();
    // The player is placed by the time the click returns; a 900 by 600 frame would give QRect(-1,
    // -60, 910, 548).
    QCOMPARE(unit<QWebEngineView>(m.window, "网络电视")->geometry(),
             QRect(-1, -60, outer.width() + 10, outer.height() - 52));
    QVERIFY(unit<QWebEngineView>(m.window, "网络电视")->isVisible());
    QVERIFY(!unit<QWebEngineView>(m.window, "网络电视2")->isVisible());
    QVERIFY(!unit<QWebEngineView>(m.window, "网络电视1")->isVisible());
    QCOMPARE(unit<QPushButton>(m.window, "监控")->text(), QStringLiteral("监控开"));
    QTRY_COMPARE_WITH_TIMEOUT(m.site.submissions().size(), size_t(1), kArrival);
}

// The switch makes the player 30 pixels taller than a submission does (height minus 22 instead of
// 52) and records nothing.
void PlayWindowTest::modeSwitchClicksTheLayerAndGrowsThePlayer() {
    m.window->resize(1000, 700);
    unit<QWebEngineView>(m.window, "网络电视")->hide();
    QTest::mouseClick(unit<QPushButton>(m.window, "CMp模式"), Qt::LeftButton);
    const QSize outer = m.window->frameGeometry().size();
    // Placed once the layer has been clicked.
    QTRY_COMPARE_WITH_TIMEOUT(unit<QWebEngineView>(m.window, "网络电视")->geometry(),
                              QRect(-1, -60, outer.width() + 10, outer.height() - 22), kArrival);
    QVERIFY(
        !unit<QWebEngineView>(m.window, "网络电视")->isVisible());  // the switch leaves the visibility alone
    QTRY_COMPARE_WITH_TIMEOUT(m.site.layerClicks(), 1, kArrival);
    QVERIFY(newHistory().empty());
    // Shown again so later cases start with a visible player.
    unit<QWebEngineView>(m.window, "网络电视")->show();
}

void PlayWindowTest::pageWithoutTheFormStillRecords() {
    QWebEngineView* player = unit<QWebEngineView>(m.window, "网络电视");
    // The cloud page has no form to submit, yet the play must still be recorded.
    QVERIFY(loadPlayer(player, m.site.cloudPageUrl()));
    play("http://h/nowhere.rmvb");
    QTRY_COMPARE_WITH_TIMEOUT(describe(newHistory()), QStringLiteral("nowhere.rmvb | http://h/nowhere.rmvb"),
                              kArrival);

    // Reloading the player page restores the form, so this case's later play and the cases after
    // it can submit.
    QVERIFY(loadPlayer(player, m.site.playerPageUrl()));
    play("ftp://h/later.mkv");
    QTRY_COMPARE_WITH_TIMEOUT(describe(m.site.submissions()), QStringLiteral("ftp://h/later.mkv"), kArrival);
}

TAVOLI_GUI_TEST_MAIN(PlayWindowTest)

#include "play_window_test.moc"
