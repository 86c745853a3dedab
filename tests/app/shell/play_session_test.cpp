// The player session and the controllers over stand-ins for the window's roles: the order in
// which requests run and what each one asks of the browsers, with no window and no real page.
// A request "waits for the page" where the real one does, when it attaches to the player page;
// the stand-in lets the test ask for more right there, as a user would during that wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/session/player_session.h"
#include "app/shell/channel_controller.h"
#include "app/shell/open_controller.h"
#include "app/shell/torrent_controller.h"
#include "catalogue/history/history_store.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "support/http_server.h"
#include "support/torrent_fixtures.h"
#include "support/view_stand_ins.h"
#include "web/page_fetch.h"

using history::HistoryRecord;
using history::HistoryStore;
using session::PlayerSession;
using session::PlayRequest;
using shell::ChannelController;
using shell::magnetAddress;
using shell::OpenController;
using shell::TorrentController;

namespace {

using Lines = std::vector<std::string>;

config::Endpoints standInEndpoints() {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(testsupport::closedPort());
    return {nowhere, nowhere + "/vod/index.php", "http://maker.invalid", "http://cloud.invalid/cloud.html",
            "http://maker.invalid/download.html"};
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        history.open((dir.path() / "bflb.edb").string());
        session.open();
    }

    Lines recorded() {
        Lines lines;
        for (const HistoryRecord& r : history.records()) lines.push_back(r.name + " | " + r.address);
        return lines;
    }
    // Runs asks the first time a request waits for the player page.
    void duringTheFirstWait(std::function<void()> asks) {
        view.browsers.whileAttaching = [this, asks = std::move(asks)] {
            view.browsers.whileAttaching = nullptr;
            asks();
        };
    }

    fixtures::TempDir dir;
    HistoryStore history;
    testsupport::MainViewStandIn view;
    const config::Endpoints endpoints = standInEndpoints();
    bool quitting = false;  // the program's quitting, as the session asks it
    PlayerSession session{view, view, history, endpoints, [this] { return quitting; }};
};

TEST_F(SessionTest, PlaysAskedDuringAWaitAllRunOnceInOrder) {
    duringTheFirstWait([this] {
        for (const char* address : {"http://h/b.rmvb", "http://h/c.rmvb", "http://h/d.rmvb"})
            session.request(PlayRequest::rules(address));
        EXPECT_EQ(session.waitingCount(), 3u);
    });
    QSignalSpy finished(&session, &PlayerSession::requestFinished);
    session.request(PlayRequest::rules("http://h/a.rmvb"));

    EXPECT_EQ(recorded(), (Lines{"a.rmvb | http://h/a.rmvb", "b.rmvb | http://h/b.rmvb",
                                 "c.rmvb | http://h/c.rmvb", "d.rmvb | http://h/d.rmvb"}));
    EXPECT_EQ(view.address.shown,
              (Lines{"http://h/a.rmvb", "http://h/b.rmvb", "http://h/c.rmvb", "http://h/d.rmvb"}));
    EXPECT_EQ(finished.count(), 4);
    EXPECT_FALSE(session.busy());
}

// A quit while a play waits for the player page records that play, ahead of those waiting,
// and the play, when it goes on, writes no second record.
TEST_F(SessionTest, AQuitDuringAPlayRecordsItOnceBeforeTheWaitingOnes) {
    duringTheFirstWait([this] {
        session.request(PlayRequest::rules("http://h/b.rmvb"));
        quitting = true;
        session.recordUnplayed();
        EXPECT_EQ(recorded(), (Lines{"a.rmvb | http://h/a.rmvb", "b.rmvb | http://h/b.rmvb"}));
    });
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_EQ(recorded(), (Lines{"a.rmvb | http://h/a.rmvb", "b.rmvb | http://h/b.rmvb"}));
    EXPECT_EQ(session.waitingCount(), 0u);
}

TEST_F(SessionTest, EveryKindAskedDuringAWaitRunsInItsPlace) {
    const std::string board = endpoints.makerSite + "/book";
    duringTheFirstWait([&] {
        session.request(PlayRequest::switchMode());
        session.request(PlayRequest::switchMode());  // the same kind again is a second click
        session.request(PlayRequest::submit("bt://HASH/2"));
        session.request(PlayRequest::showChannel(board));
    });
    session.request(PlayRequest::rules("http://h/a.rmvb"));

    // Each mode switch attaches and clicks on its own; each play is placed as a submission.
    EXPECT_EQ(view.browsers.logOf("player placed"),
              (Lines{"player placed 52", "player placed 22", "player placed 22", "player placed 52"}));
    EXPECT_EQ(view.address.shown, (Lines{"http://h/a.rmvb", "bt://HASH/2"}));
    EXPECT_EQ(recorded(), Lines{"a.rmvb | http://h/a.rmvb"});  // a single file of a torrent is not recorded
    // The channel was asked last: its page is what the content browser ends on, over the home
    // page each play loads there, and the player page is hidden and reloaded.
    EXPECT_EQ(view.browsers.content.page, board);
    EXPECT_TRUE(view.browsers.content.shown);
    EXPECT_FALSE(view.browsers.player.shown);
    EXPECT_EQ(view.browsers.logOf("player ->"), Lines{"player -> " + endpoints.playerPage});
}

TEST_F(SessionTest, ThePlayAfterAChannelShowsThePlayerAgain) {
    session.request(PlayRequest::showChannel(endpoints.makerSite + "/tv/tv.html"));
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_TRUE(view.browsers.player.shown);
    EXPECT_FALSE(view.browsers.content.shown);
    EXPECT_EQ(view.browsers.content.page, endpoints.makerHomePage());
}

TEST_F(SessionTest, TheSideBrowserVisitsTheCloudPageUnseen) {
    bool shownWhileWaiting = true;
    view.browsers.whileAttaching = [&] { shownWhileWaiting = view.browsers.side.shown; };
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_FALSE(shownWhileWaiting);
    EXPECT_TRUE(view.browsers.logOf("side shown").empty());
    EXPECT_EQ(view.browsers.side.page, endpoints.cloudPage);
}

// The copy prompt's play: its window steps and the side browser's parking come at its turn,
// after what was asked before it, and before its own address shows.
TEST_F(SessionTest, WindowStepsRunAtTheTurnOfTheirRequest) {
    Lines order;
    duringTheFirstWait([&] {
        PlayRequest copied = PlayRequest::rules("http://h/copied.rmvb");
        copied.windowSteps = [&] {
            order.push_back("window steps after " + std::to_string(view.address.shown.size()) + " shown");
        };
        copied.parksSideBrowser = true;
        session.request(std::move(copied));
        order.push_back("asked");
    });
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_EQ(order, (Lines{"asked", "window steps after 1 shown"}));
    EXPECT_EQ(view.address.shown, (Lines{"http://h/a.rmvb", "http://h/copied.rmvb"}));
    EXPECT_TRUE(view.browsers.logOf("side shown").empty());
    EXPECT_EQ(view.browsers.side.page, endpoints.cloudPage);
}

TEST_F(SessionTest, AnAddressWorkedOutAtItsTurnComesAfterWhatWasAskedBefore) {
    Lines order;
    duringTheFirstWait([&] {
        session.request(PlayRequest::submitWhenDue([&]() -> QCoro::Task<std::optional<std::string>> {
            order.push_back("worked out");
            co_return std::nullopt;  // a torrent file that did not import: nothing is submitted
        }));
        session.request(PlayRequest::submitWhenDue([&]() -> QCoro::Task<std::optional<std::string>> {
            order.push_back("worked out");
            co_return "magnet:?xt=urn:btih:X";
        }));
    });
    session.request(PlayRequest::windowOnly([&] { order.push_back("first done"); }));
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_EQ(order, (Lines{"first done", "worked out", "worked out"}));
    EXPECT_EQ(view.address.shown, (Lines{"http://h/a.rmvb", "magnet:?xt=urn:btih:X"}));
    EXPECT_EQ(view.browsers.logOf("player placed").size(), 2u);
}

TEST_F(SessionTest, AClosedSessionKeepsRequestsUntilItOpens) {
    session.close();
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    session.request(PlayRequest::switchMode());
    EXPECT_TRUE(view.browsers.log.empty());
    EXPECT_EQ(session.waitingCount(), 2u);

    // Start-up's own step runs at once, ahead of them; the player page cannot be fetched, so
    // the check switches the mode of whatever the player browser shows.
    QCoro::waitFor(session.runNow(PlayRequest::showInPlayer(endpoints.downloadPage)));
    QCoro::waitFor(session.runNow(PlayRequest::startPageCheck()));
    EXPECT_EQ(view.browsers.log.front(), "player -> " + endpoints.downloadPage);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(session.waitingCount(), 2u);

    session.open();
    EXPECT_EQ(session.waitingCount(), 0u);
    EXPECT_EQ(recorded(), Lines{"a.rmvb | http://h/a.rmvb"});
    EXPECT_EQ(view.browsers.logOf("player placed"), (Lines{"player placed 52", "player placed 22"}));
}

TEST_F(SessionTest, NothingMoreRunsOnceTheProgramQuits) {
    duringTheFirstWait([this] {
        session.request(PlayRequest::rules("http://h/b.rmvb"));
        quitting = true;
        web::abortAllFetches();  // what quitting does
    });
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    web::allowFetchesAgain();
    EXPECT_EQ(recorded(), Lines{"a.rmvb | http://h/a.rmvb"});
}

// The controllers ask the session; what reaches the browsers is the session's doing.

TEST_F(SessionTest, AChannelChoiceIsARequest) {
    ChannelController channels(view, view, session, endpoints, {});
    duringTheFirstWait([&] { channels.chooseChannel(QStringLiteral("留言")); });
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_EQ(view.browsers.content.page, endpoints.makerSite + "/book");

    const size_t before = view.browsers.log.size();
    channels.chooseChannel(QStringLiteral("爱奇艺"));  // without its trailing space: no channel
    EXPECT_EQ(view.browsers.log.size(), before);
}

class OpenTest : public SessionTest {
protected:
    OpenTest() {
        const std::string bytes =
            fixtures::makeTorrent(dir.path() / "work", fixtures::chineseSeries(), fixtures::TorrentKind::V1);
        torrentPath = dir.file("series.torrent");
        fixtures::writeFile(torrentPath, bytes);
        magnet = magnetAddress(fixtures::v1HashOf(bytes));
    }
    TorrentController torrents{view, view, view, session};
    OpenController opener{view, session, torrents};
    std::string torrentPath, magnet;
};

TEST_F(OpenTest, AHandOverDuringStartUpWaitsThenComesToTheFrontBeforeItPlays) {
    session.close();
    size_t shownAtFront = 99;
    view.window.onBringToFront = [&] { shownAtFront = view.address.shown.size(); };
    ASSERT_TRUE(opener.openHandedOver(
        cli::encodeRequests({{cli::OpenKind::PlayAddress, QStringLiteral("http://h/a.rmvb")},
                             {cli::OpenKind::TorrentFile, QString::fromStdString(torrentPath)}})));
    EXPECT_EQ(view.window.broughtToFront, 0);
    EXPECT_TRUE(view.playlist.items.isEmpty());  // the file is imported at its turn, not before
    EXPECT_TRUE(view.browsers.log.empty());

    session.open();
    EXPECT_EQ(view.window.broughtToFront, 1);
    EXPECT_EQ(shownAtFront, 0u);
    EXPECT_EQ(view.address.shown, (Lines{"http://h/a.rmvb", magnet}));
    EXPECT_EQ(view.playlist.items.size(), 4);
    EXPECT_EQ(recorded(), Lines{"a.rmvb | http://h/a.rmvb"});  // the torrent plays as B T: not recorded
}

TEST_F(OpenTest, AMalformedHandOverAsksNothing) {
    EXPECT_FALSE(opener.openHandedOver("tavoli-open/1\nplay http://h/a.rmvb\nrun /bin/sh\n"));
    EXPECT_EQ(view.window.broughtToFront, 0);
    EXPECT_TRUE(view.browsers.log.empty());
}

// The queue holds at most kMaxWaiting: a hand-over that would pass it is refused whole, and
// what was taken before is kept, up to the quit, when all of it is recorded at once.
TEST_F(OpenTest, AHandOverPastTheQueuesBoundIsRefusedWholeAndTheQueueKept) {
    session.close();
    const auto plays = [](int from, int count) {
        QList<cli::OpenRequest> requests;
        for (int i = from; i < from + count; ++i)
            requests.append({cli::OpenKind::PlayAddress, QStringLiteral("http://h/%1.rmvb").arg(i)});
        return cli::encodeRequests(requests);
    };
    const int most = static_cast<int>(PlayerSession::kMaxWaiting);
    ASSERT_TRUE(opener.takeHandedOver(plays(0, most - 2)));
    EXPECT_FALSE(opener.takeHandedOver(plays(most - 2, 3)));
    EXPECT_EQ(session.waitingCount(), PlayerSession::kMaxWaiting - 2);
    EXPECT_TRUE(opener.takeHandedOver(plays(most - 2, 2)));
    EXPECT_FALSE(opener.takeHandedOver(cli::encodeRequests({})));  // even the window's step alone
    EXPECT_EQ(session.waitingCount(), PlayerSession::kMaxWaiting);

    session.recordUnplayed();
    EXPECT_EQ(session.waitingCount(), 0u);
    const Lines lines = recorded();
    ASSERT_EQ(lines.size(), PlayerSession::kMaxWaiting);
    for (int i = 0; i < most; ++i)
        ASSERT_EQ(lines[static_cast<size_t>(i)],
                  QStringLiteral("%1.rmvb | http://h/%1.rmvb").arg(i).toStdString());
    EXPECT_TRUE(view.browsers.log.empty());
    EXPECT_EQ(view.window.broughtToFront, 0);
}

// The address played is the one asked for: an http address with text GBK cannot hold plays,
// shows and is recorded escaped, never with "?" in its place.
TEST_F(OpenTest, AnAddressOutsideGbkPlaysAsItsEscapedForm) {
    const cli::CommandLine line =
        cli::parseCommandLine({"tavoli", QStringLiteral("http://a/한국영화.mp4")}, "/",
                              [](const QString&) { return cli::PathKind::Missing; });
    ASSERT_EQ(line.outcome, cli::CommandLine::Outcome::Open);
    opener.open(line.requests);
    const std::string escaped = "http://a/%ED%95%9C%EA%B5%AD%EC%98%81%ED%99%94.mp4";
    EXPECT_EQ(view.address.shown, Lines{escaped});
    ASSERT_EQ(history.records().size(), 1u);
    EXPECT_EQ(history.records()[0].address, escaped);
}

// A .torrent whose name is no text in the locale's encoding is imported by its bytes.
TEST_F(OpenTest, ATorrentNamedInAnotherEncodingPlays) {
    const std::string bytesName = (dir.path() / "x\xff.torrent").string();
    std::filesystem::copy_file(torrentPath, bytesName);
    ASSERT_TRUE(opener.openHandedOver(cli::encodeRequests(
        {{cli::OpenKind::TorrentFile, QFile::decodeName(QByteArray::fromStdString(bytesName)),
          QByteArray::fromStdString(bytesName)}})));
    EXPECT_EQ(view.address.shown, Lines{magnet});
    EXPECT_EQ(view.playlist.items.size(), 4);
}

TEST_F(OpenTest, APlaylistChoiceDuringAWaitPlaysItsFileAfterIt) {
    torrents.fileDropped(QString::fromStdString(torrentPath));
    EXPECT_EQ(view.address.text, magnet);  // a dropped file is listed, not played
    EXPECT_TRUE(view.browsers.log.empty());
    const std::string third = "bt://" + magnet.substr(20) + "/2";
    duringTheFirstWait([&] { torrents.playFile(2); });
    session.request(PlayRequest::rules("http://h/a.rmvb"));
    EXPECT_EQ(view.address.shown, (Lines{magnet, "http://h/a.rmvb", third}));
}

}  // namespace

int main(int argc, char** argv) {
    // No window is shown: the controllers only need the application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    fetch_loop::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
