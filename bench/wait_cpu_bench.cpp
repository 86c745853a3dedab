// What a waiting fetch costs the program's one event loop: the process's CPU while the loop is
// idle, while a page fetch waits on a site that never answers, and, side by side, while a wait
// is done the way the fetch used to do it (libcurl polled in 20 ms slices with the events run
// between them). Waiting should cost what idle costs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "platform/fetch_loop/fetch_loop.h"
#include "support/http_server.h"
#include "web/page_fetch.h"

namespace {

constexpr int kMeasureMs = 10000;
const testsupport::SilentSite* g_stalled = nullptr;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs body for the measured span and reports the process's CPU share over it.
template <typename Body>
void measure(benchmark::State& state, Body body) {
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        body();
        const double seconds = clock.elapsed() / 1000.0;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - before) / seconds;
    }
}

void runLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_IdleLoop(benchmark::State& state) {
    measure(state, [] { runLoopFor(kMeasureMs); });
}
BENCHMARK(BM_IdleLoop)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_FetchWaitingOnAStalledSite(benchmark::State& state) {
    measure(state, [] {
        web::PendingPage pending = web::FetchPageText(g_stalled->url("/stall"));
        runLoopFor(kMeasureMs);
        if (pending.await_ready()) std::fputs("the stalled fetch ended early\n", stderr);
    });  // leaving the scope aborts the fetch
}
BENCHMARK(BM_FetchWaitingOnAStalledSite)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The earlier wait, for comparison: a multi handle polled for at most 20 ms at a time, with the
// application's events run after every slice.
void BM_SlicedWaitOnAStalledSite(benchmark::State& state) {
    measure(state, [] {
        CURL* easy = curl_easy_init();
        const std::string url = g_stalled->url("/stall");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXY, "");  // straight to the site, as the fetch goes
        CURLM* multi = curl_multi_init();
        curl_multi_add_handle(multi, easy);
        QElapsedTimer clock;
        clock.start();
        int running = 1;
        while (running && clock.elapsed() < kMeasureMs) {
            QCoreApplication::processEvents();
            curl_multi_perform(multi, &running);
            if (running) curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        curl_multi_cleanup(multi);
        curl_easy_cleanup(easy);
    });
}
BENCHMARK(BM_SlicedWaitOnAStalledSite)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    web::FetchSettings patient;
    patient.limits.stallSeconds = 600;
    patient.limits.totalSeconds = 600;
    fetch_loop::install(patient);
    const testsupport::SilentSite stalled;
    g_stalled = &stalled;
    {
        // libcurl's and the TLS library's one-time set-up is not the wait's cost.
        web::PendingPage warmUp = web::FetchPageText(stalled.url("/warm-up"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_stalled = nullptr;
    return 0;
}
