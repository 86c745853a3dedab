// FetchPageText of a 1 MB page from a loopback server, waited for in a poll() loop, next to a bare
// libcurl easy transfer of the same page; the run ends by printing how much slower the fetch is (goal:
// within 1.2x).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "support/http_server.h"
#include "support/poll_loop.h"
#include "web/page_fetch.h"

namespace {

const std::string kPage(1024 * 1024, 'f');
int g_port = 0;

std::string pageUrl() {
    return "http://127.0.0.1:" + std::to_string(g_port) + "/page.html";
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_FetchPageText(benchmark::State& state) {
    const std::string url = pageUrl();
    for (auto _ : state) {
        std::string text = testsupport::pollLoop().wait(web::FetchPageText(url));
        if (text.size() != kPage.size()) state.SkipWithError("short page");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPage.size()));
}
BENCHMARK(BM_FetchPageText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare transfer, with libcurl's own read size or with the fetch's 1,024-byte pieces.
void BM_BareCurlEasy(benchmark::State& state) {
    const std::string url = pageUrl();
    const long bufferSize = state.range(0);
    for (auto _ : state) {
        std::string text;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &text);
        if (bufferSize > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, bufferSize);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (text.size() != kPage.size()) state.SkipWithError("short page");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPage.size()));
}
BENCHMARK(BM_BareCurlEasy)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the console output and remembers each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the median stands for the benchmark; otherwise its single run does.
            if (run.run_type == Run::RT_Iteration &&
                !m_medians.count(run.run_name.function_name + run.run_name.args))
                m_times[run.run_name.function_name + run.run_name.args] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[run.run_name.function_name + run.run_name.args] = run.GetAdjustedRealTime();
                m_medians.insert(run.run_name.function_name + run.run_name.args);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    testsupport::HttpServer server;
    server.setPage("/page.html", kPage);
    g_port = server.port();

    // Whichever transfer ran first used to pay for the cold server and sockets; warm both up.
    for (int round = 0; round < 30; ++round) {
        testsupport::pollLoop().wait(web::FetchPageText(pageUrl()));
        std::string text;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, pageUrl().c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &text);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double fetch = reporter.time("BM_FetchPageText");
    const double bare = reporter.time("BM_BareCurlEasy0");
    const double bareSmallReads = reporter.time("BM_BareCurlEasy1024");
    if (fetch > 0 && bare > 0)
        std::printf("FetchPageText / bare libcurl: %.2fx (goal: within 1.20x)\n", fetch / bare);
    if (fetch > 0 && bareSmallReads > 0)
        std::printf("FetchPageText / bare libcurl with 1,024-byte reads: %.2fx\n", fetch / bareSmallReads);

    benchmark::Shutdown();
    return 0;
}
