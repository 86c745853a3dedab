// Start-up step 9: the player page is switched to the other mode only when it
// lacks its start-page marker.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "app/shell/play_controller.h"
#include "play_fixture.h"
#include "support/gui_test.h"
#include "support/window_units.h"

using shell::Program;
using testsupport::unit;

class StartPageTest : public QObject {
    Q_OBJECT
private slots:
    void markerPresentClicksNothing();
    void markerAbsentClicksTheLayer();
    void unreachablePlayerPageStillStarts();
};

void StartPageTest::markerPresentClicksNothing() {
    playtest::PlayFixture m;
    m.site.setPlayerMarker(true);
    m.program->startUp();
    QCOMPARE(unit<QPushButton>(m.window, "监控")->text(), QStringLiteral("监控关"));
    // A click of the user's own comes after any the start-up would have made, so
    // once it has arrived it must be the only one.
    QTest::mouseClick(unit<QPushButton>(m.window, "CMp模式"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m.site.layerClicks() >= 1, 20000);
    QCOMPARE(m.site.layerClicks(), 1);
}

void StartPageTest::markerAbsentClicksTheLayer() {
    playtest::PlayFixture m;
    m.site.setPlayerMarker(false);
    m.program->startUp();
    QTRY_COMPARE_WITH_TIMEOUT(m.site.layerClicks(), 1, 20000);
}

void StartPageTest::unreachablePlayerPageStillStarts() {
    // A failed fetch counts as a missing marker: the switch acts on whatever the
    // player browser shows, here the player page loaded before.
    playtest::PlayFixture m(
        [](config::Endpoints& endpoints) { endpoints.playerPage = "http://127.0.0.1:9/vod/index.php"; });
    QSignalSpy loaded(unit<QWebEngineView>(m.window, "网络电视"), &QWebEngineView::loadFinished);
    unit<QWebEngineView>(m.window, "网络电视")->setUrl(QUrl(QString::fromStdString(m.site.playerPageUrl())));
    QVERIFY(loaded.wait(20000));
    QSignalSpy finished(m.program.get(), &Program::startUpFinished);
    m.program->startUp();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m.site.layerClicks(), 1, 20000);
}

TAVOLI_GUI_TEST_MAIN(StartPageTest)

#include "start_page_test.moc"
