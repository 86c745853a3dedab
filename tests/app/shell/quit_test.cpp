// Quitting while a page is still loading, on the real program: the executable runs as a child
// process against loopback servers, and each way of quitting must end it within 2 s with its
// history closed cleanly. Needs an X display (xvfb-run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/history/history_store.h"
#include "support/http_server.h"
#include "support/settings_file.h"
#include "web/encoding.h"
#include "x11_close_box.h"

using history::HistoryRecord;
using history::HistoryStore;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;
using testsupport::HttpServer;

constexpr const char* kMainWindowTitle = "Tavoli影视盒-v2.9 稳定版";
// The window that shows while the program starts.
constexpr const char* kStartingWindowTitle = "Tavoli影视盒";

// The player page: the form the program fills, and optionally a script that never yields once
// it has told the server it runs.
std::string playerPage(bool spinning) {
    std::string page =
        "<html><head><meta charset=\"gbk\"></head><body><form action=\"/play\">"
        "<input type=\"text\" id=\"inputurl\" name=\"inputurl\">"
        "<input type=\"submit\" id=\"playsubmit\" name=\"playsubmit\"></form><div id=\"layer1\"></div>";
    // The page the program wants at start-up carries its marker, so the start-up check leaves
    // it alone and the window opens while the script spins.
    if (spinning)
        page += web::Utf8ToGbk("<p>遇302错误时点这切换</p>") +
                "<script>fetch('/spinning').then(function () { for (;;) {} });</script>";
    return page + "</body></html>";
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

enum class Quit { CloseBox, Sigterm, Sigint };

struct QuitCase {
    const char* name;
    Quit how;
    bool spinningPlayer;     // else the update page trickles
    bool hungMaker = false;  // the maker's site takes the connection and never answers
};

class QuitTest : public ::testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavoli-quit-XXXXXX";
        m_root = mkdtemp(pattern);
        for (const char* dir : {"program", "home", "runtime"}) fs::create_directory(m_root / dir);
        chmod((m_root / "runtime").c_str(), 0700);
        // The program keeps its history next to itself: give it a folder of its own.
        fs::copy_file(TAVOLI_EXECUTABLE, m_root / "program" / "tavoli");
        // The program module is loaded from beside the executable.
        fs::copy_file(TAVOLI_PROGRAM_MODULE, m_root / "program" / "libtavoli-program.so");
        HistoryStore store;
        ASSERT_TRUE(store.open(historyPath()));
        store.AddHistoryRecord("A", "http://127.0.0.1/a");
        store.AddHistoryRecord("B", "http://127.0.0.1/b");
    }
    void TearDown() override {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string historyPath() const { return (m_root / "program" / "bflb.edb").string(); }

    void start(const HttpServer& site) {
        const std::string base = "http://" + site.base();
        const fs::path configHome = m_root / "home" / ".config";
        ASSERT_TRUE(testsupport::writeSettingsFile(
            configHome, {base, base + "/player.html", base, base + "/cloud.html", base + "/download.html"}));
        const std::vector<std::string> environment = {
            "HOME=" + (m_root / "home").string(),
            "XDG_CONFIG_HOME=" + configHome.string(),
            "XDG_DATA_HOME=" + (m_root / "home" / ".local/share").string(),
            "XDG_CACHE_HOME=" + (m_root / "home" / ".cache").string(),
            "XDG_RUNTIME_DIR=" + (m_root / "runtime").string(),
        };
        // Everything is made before fork(): the server's threads may hold locks the child
        // would wait for.
        std::vector<std::string> settings = environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string setting = *entry;
            const std::string name = setting.substr(0, setting.find('='));
            bool overridden = false;
            for (const std::string& own : environment) overridden |= own.starts_with(name + "=");
            if (!overridden) settings.push_back(setting);
        }
        std::vector<char*> envp;
        for (std::string& setting : settings) envp.push_back(setting.data());
        envp.push_back(nullptr);
        std::string program = (m_root / "program" / "tavoli").string();
        char* argv[] = {program.data(), nullptr};
        m_child = fork();
        if (m_child == 0) {
            execve(program.c_str(), argv, envp.data());
            _exit(127);
        }
    }

    // True when the child has ended within the limit.
    bool endsWithin(std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(m_child, &status, WNOHANG) == m_child; }, limit);
        if (ended) m_child = 0;
        return ended;
    }

    fs::path m_root;
    pid_t m_child = 0;
};

TEST_P(QuitTest, EndsWithinTwoSecondsWithTheHistoryClosed) {
    const QuitCase& c = GetParam();
    HttpServer site([&](const HttpRequest& request) -> HttpAnswer {
        if (request.path == "/bb1.html") {
            if (c.hungMaker) {
                HttpAnswer silence;
                silence.stall = true;
                return silence;
            }
            if (c.spinningPlayer) return testsupport::answer(200, "<html>no news</html>");
            return testsupport::fillerAnswer(10'000'000, 50);  // a byte every 50 ms, for ever
        }
        if (request.path == "/player.html")
            return testsupport::answer(200, playerPage(c.spinningPlayer), "Content-Type: text/html\r\n");
        return testsupport::answer(200, "<html><body></body></html>", "Content-Type: text/html\r\n");
    });
    const auto started = Clock::now();
    start(site);
    ASSERT_GT(m_child, 0);
    if (c.hungMaker) {
        // Whatever the site does, the program shows itself at once; the starting window is the
        // one to close.
        EXPECT_TRUE(windowShowsWithin(m_child, kStartingWindowTitle,
                                      2000 - int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     Clock::now() - started)
                                                     .count())))
            << c.name << ": no window 2 s after the start";
    }
    const std::string busyPath = c.spinningPlayer ? "/spinning" : "/bb1.html";
    ASSERT_TRUE(waitFor([&] { return !site.requests(busyPath).empty(); }, std::chrono::seconds(60)))
        << "the program never got as far as " << busyPath;

    switch (c.how) {
        case Quit::CloseBox:
            ASSERT_TRUE(clickCloseBox(m_child, c.hungMaker ? kStartingWindowTitle : kMainWindowTitle))
                << "no window to close on the display";
            break;
        case Quit::Sigterm:
            kill(m_child, SIGTERM);
            break;
        case Quit::Sigint:
            kill(m_child, SIGINT);
            break;
    }
    EXPECT_TRUE(endsWithin(std::chrono::seconds(2))) << c.name << ": still running 2 s later";
    if (m_child > 0) return;

    // Closed cleanly: the log is folded back into the file and gone, and every record is there.
    EXPECT_FALSE(fs::exists(historyPath() + "-wal")) << c.name;
    HistoryStore store;
    ASSERT_TRUE(store.open(historyPath()));
    const std::vector<HistoryRecord> records = store.records();
    ASSERT_EQ(records.size(), 2u) << c.name;
    EXPECT_EQ(records[0].name, "A");
    EXPECT_EQ(records[1].address, "http://127.0.0.1/b");
}

std::string caseName(const ::testing::TestParamInfo<QuitCase>& info) {
    static const char* const kHow[] = {"CloseBox", "Sigterm", "Sigint"};
    return std::string(kHow[static_cast<int>(info.param.how)]) +
           (info.param.hungMaker ? "HungMaker" : info.param.spinningPlayer ? "SpinningPlayer" : "TricklingUpdate");
}

INSTANTIATE_TEST_SUITE_P(
    WhilePagesLoad, QuitTest,
    // The window shows once start-up has finished, so its close box is there only after the
    // update check.
    ::testing::Values(QuitCase{"close box, player page script never yields", Quit::CloseBox, true},
                      QuitCase{"close box, maker's site hung", Quit::CloseBox, false, true},
                      QuitCase{"SIGTERM, update page trickling", Quit::Sigterm, false},
                      QuitCase{"SIGINT, update page trickling", Quit::Sigint, false},
                      QuitCase{"SIGTERM, player page script never yields", Quit::Sigterm, true}),
    caseName);

}  // namespace
