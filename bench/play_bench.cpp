// Play latency and idle CPU of the whole program. Run under Xvfb:
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1280x1024x24" ./play_bench
// PlayToSubmission times 播放 until the demo player page receives the form; its floor,
// OneCallSubmission, is one script call that fills the same form in the same page and
// submits it. Both start from settled browsers (scripts/bench-floor compares them).
// idle_cpu reports cpu_percent: CPU time of this process and all its descendants (the
// browser's helper processes) over 10 s of idling, as a percentage of one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "app/shell/clipboard_watch.h"
#include "app/shell/play_controller.h"
#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "demo_site/demo_site.h"
#include "platform/desktop/rendering.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "support/http_server.h"
#include "support/window_units.h"
#include "web/page_fetch.h"

using shell::Program;
using shell::ProgramWindow;
using testsupport::unit;

namespace {

struct Bench {
    demo::DemoSite site;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
    ProgramWindow* window = nullptr;
};
Bench* g_program = nullptr;

// Runs the event loop, and nothing else, for that long.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds or the time is up; true when done() held.
template <typename Done>
bool runUntil(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Waits until no browser of the window is loading, then lets the window idle a little, so
// that each timed play starts from the state a user's click would find.
bool settle(ProgramWindow& window) {
    const bool loaded = runUntil(
        [&] {
            return !unit<QWebEngineView>(&window, "网络电视")->page()->isLoading() &&
                   !unit<QWebEngineView>(&window, "网络电视2")->page()->isLoading() &&
                   !unit<QWebEngineView>(&window, "网络电视1")->page()->isLoading();
        },
        20000);
    idle(300);
    return loaded;
}

// utime + stime, in clock ticks, of pid and every process below it.
long long treeCpuTicks(pid_t root) {
    std::map<pid_t, pid_t> parentOf;
    std::map<pid_t, long long> ticksOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        pid_t pid = entry.toInt(&isPid);
        if (!isPid) continue;
        std::ifstream file("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        if (!std::getline(file, line)) continue;
        // The command name may hold spaces; the fields after it are plain.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        std::vector<std::string> fields;
        while (rest >> field) fields.push_back(field);
        if (fields.size() < 13) continue;
        parentOf[pid] = std::stoi(fields[1]);
        ticksOf[pid] = std::stoll(fields[11]) + std::stoll(fields[12]);
    }
    long long total = 0;
    for (const auto& [pid, ticks] : ticksOf) {
        for (pid_t p = pid; p > 1; p = parentOf.count(p) ? parentOf[p] : 0) {
            if (p == root) {
                total += ticks;
                break;
            }
        }
    }
    return total;
}

// Times act from the moment it runs until the next submission reaches the demo player page;
// false (with the benchmark skipped) when the browsers never settled or nothing arrived.
bool timeOneSubmission(benchmark::State& state, Bench& program, const std::function<void()>& act) {
    if (!settle(*program.window)) {
        state.SkipWithError("the browsers did not settle");
        return false;
    }
    const size_t before = program.site.submissions().size();
    auto start = std::chrono::steady_clock::now();
    act();
    bool arrived = runUntil([&] { return program.site.submissions().size() > before; }, 20000);
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!arrived) {
        state.SkipWithError("the submission did not arrive");
        return false;
    }
    state.SetIterationTime(elapsed);
    return true;
}

void BM_PlayToSubmission(benchmark::State& state) {
    Bench& program = *g_program;
    int n = 0;
    for (auto _ : state) {
        const std::string address = "http://h/bench" + std::to_string(n++) + ".rmvb";
        unit<QLineEdit>(program.window, "地址")->setText(QString::fromStdString(address));
        if (!timeOneSubmission(state, program, [&] { unit<QPushButton>(program.window, "播放")->click(); }))
            break;
    }
}
BENCHMARK(BM_PlayToSubmission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The floor of a play: one script call in the player browser's page that fills the form
// and submits it.
void BM_OneCallSubmission(benchmark::State& state) {
    Bench& program = *g_program;
    QWebEnginePage* page = unit<QWebEngineView>(program.window, "网络电视")->page();
    int n = 0;
    for (auto _ : state) {
        const QString address = QStringLiteral("http://h/floor%1.rmvb").arg(n++);
        const QString quoted =
            QString::fromUtf8(QJsonDocument(QJsonArray{address}).toJson(QJsonDocument::Compact));
        const QString script = QStringLiteral(
                                   "document.getElementById('inputurl').value = %1[0];"
                                   "document.getElementById('playsubmit').click();")
                                   .arg(quoted);
        if (!timeOneSubmission(state, program,
                               [&] { page->runJavaScript(script, QWebEngineScript::ApplicationWorld); }))
            break;
    }
}
BENCHMARK(BM_OneCallSubmission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The CPU of the whole program over 10 s of doing nothing; with a fetch waiting on a site that
// never answers when waiting is set.
void measureTreeCpu(benchmark::State& state, bool waiting) {
    Bench& program = *g_program;
    // Argument 0 stops the clipboard poll, to tell its share from the browsers'.
    const bool polling = state.range(0) != 0;
    program.program->play().setClipboardWatch(true);
    if (!polling)
        program.program->play().clipboardWatch().findChild<QTimer*>(QStringLiteral("时钟2"))->stop();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (auto _ : state) {
        idle(2000);  // settle after the plays
        const testsupport::SilentSite stalled;
        std::optional<web::PendingPage> pending;
        if (waiting) pending.emplace(web::FetchPageText(stalled.url("/stall")));
        const long long before = treeCpuTicks(getpid());
        QElapsedTimer clock;
        clock.start();
        idle(10000);
        const double seconds = clock.elapsed() / 1000.0;
        const long long used = treeCpuTicks(getpid()) - before;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = 100.0 * static_cast<double>(used) / ticksPerSecond / seconds;
    }
    program.program->play().clipboardWatch().findChild<QTimer*>(QStringLiteral("时钟2"))->start();
}

void BM_IdleCpu(benchmark::State& state) {
    measureTreeCpu(state, false);
}
BENCHMARK(BM_IdleCpu)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Waiting should cost what idle costs: the loop sleeps until the fetch's socket or timer is due.
void BM_WaitingOnAStalledSiteCpu(benchmark::State& state) {
    measureTreeCpu(state, true);
}
BENCHMARK(BM_WaitingOnAStalledSiteCpu)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/.config");
    qputenv("XDG_DATA_HOME", home.path().toUtf8() + "/.local/share");
    // Drawn as the program draws itself on this machine.
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    fetch_loop::install();
    benchmark::Initialize(&argc, argv);

    {
        Bench program;
        g_program = &program;
        if (!program.site.start()) return 1;
        const demo::DemoSite& site = program.site;
        program.program = std::make_unique<Program>(
            config::Endpoints{site.catalogueBase(), site.playerPageUrl(), site.makerBase(),
                              site.cloudPageUrl(), site.downloadPageUrl()});
        program.program->history().open(program.dir.filePath(QStringLiteral("bflb.edb")).toStdString());
        program.window = &program.program->window();
        program.window->show();
        bool ready = false;
        QObject::connect(program.program.get(), &Program::ready, [&] { ready = true; });
        program.program->startUp();
        if (!runUntil([&] { return ready; }, 30000)) return 1;

        benchmark::RunSpecifiedBenchmarks();
        program.window = nullptr;
        program.program.reset();
    }
    benchmark::Shutdown();
    return 0;
}
