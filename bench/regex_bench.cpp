// The category listing pattern over a 200 KB GBK listing page with 30 films: the regex object
// (GBK decode, PCRE2 JIT search, every match) against std::regex on the same bytes.
// Goal: at least 300 MB/s, and at least 20 times std::regex.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "page/regex/regex_object.h"
#include "page/regex/regex_listing_page.h"

using regex::RegexObject;

namespace {

const std::string& page() {
    static const std::string text = regex_fixture::listingPage(30, 200 * 1024);
    return text;
}

const std::string& pattern() {
    static const std::string text = regex_fixture::categoryPattern();
    return text;
}

void BM_RegexObjectListing(benchmark::State& state) {
    RegexObject regex;
    for (auto _ : state) {
        regex.execute(pattern(), page());
        benchmark::DoNotOptimize(regex.matchCount());
    }
    if (regex.matchCount() != 30) state.SkipWithError("the listing page did not give 30 films");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page().size()));
}
BENCHMARK(BM_RegexObjectListing)->Unit(benchmark::kMicrosecond);

void BM_StdRegexListing(benchmark::State& state) {
    // The same flags: letters regardless of case, every match. std::regex sees the GBK bytes.
    const std::regex regex(pattern(), std::regex::ECMAScript | std::regex::icase);
    std::ptrdiff_t count = 0;
    for (auto _ : state) {
        count =
            std::distance(std::sregex_iterator(page().begin(), page().end(), regex), std::sregex_iterator());
        benchmark::DoNotOptimize(count);
    }
    if (count != 30) state.SkipWithError("std::regex did not find 30 films");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page().size()));
}
BENCHMARK(BM_StdRegexListing)->Unit(benchmark::kMillisecond);

// Prints the usual table, then both speeds and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& run : reports) {
            const auto found = run.counters.find("bytes_per_second");
            if (!run.error_occurred && found != run.counters.end())
                m_speed[run.benchmark_name()] = found->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double ours = m_speed["BM_RegexObjectListing"] / 1e6;
        const double standard = m_speed["BM_StdRegexListing"] / 1e6;
        std::printf("\nlisting page: %zu bytes\n", page().size());
        std::printf("RegexObject (decode + PCRE2 JIT): %.1f MB/s\n", ours);
        std::printf("std::regex:                       %.2f MB/s\n", standard);
        if (standard > 0) std::printf("ratio: %.1fx\n", ours / standard);
    }

private:
    std::map<std::string, double> m_speed;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
