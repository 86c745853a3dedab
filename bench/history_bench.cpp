// The watch history: appends per second on a real file, the plays waiting at quit written
// at once, and the time to open the history window on a store of 100,000 records (goal:
// under one second).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "catalogue/history/history_store.h"
#include "catalogue/history_window/history_window.h"
#include "web/encoding.h"

using history::HistoryStore;
using history_window::HistoryWindow;

namespace {

std::string benchDirectory() {
    static std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavoli-history-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

// A store of n records written in one transaction, as years of use would leave it.
std::string storeOf(int n) {
    std::string path = benchDirectory() + "/bflb-" + std::to_string(n) + ".edb";
    if (std::filesystem::exists(path)) return path;
    {
        HistoryStore store;
        store.open(path);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO history VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < n; ++i) {
        std::string name = "霸王别姬第" + std::to_string(i) + "集.rmvb";
        std::string address = "http://127.0.0.1/films/" + std::to_string(i) + "/" + name;
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, address.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);  // as after a restart
    sqlite3_close(db);
    return path;
}

void BM_AppendRecord(benchmark::State& state) {
    std::string path = benchDirectory() + "/append.edb";
    std::filesystem::remove(path);
    HistoryStore store;
    store.open(path);
    const std::string name = web::Utf8ToGbk("霸王别姬.rmvb");
    const std::string address = web::Utf8ToGbk("http://127.0.0.1/films/霸王别姬.rmvb");
    for (auto _ : state) store.AddHistoryRecord(name, address);
    state.SetItemsProcessed(state.iterations());  // items_per_second = appends per second
}
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plays still waiting at quit, recorded together in one transaction (goal: 10,000 in
// well under the two seconds a quit may take; one transaction each took 38 s for 9,139).
void BM_RecordWaitingAtQuit(benchmark::State& state) {
    std::vector<history::HistoryRecord> waiting;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string name = "霸王别姬第" + std::to_string(i) + "集.rmvb";
        waiting.push_back({web::Utf8ToGbk(name), web::Utf8ToGbk("http://127.0.0.1/films/" + name)});
    }
    const std::string path = benchDirectory() + "/quit.edb";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        HistoryStore store;
        store.open(path);
        state.ResumeTiming();
        store.addHistoryRecords(waiting);
        store.close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordWaitingAtQuit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creating the window opens the store again and fills the list, one record at a time.
void BM_OpenHistoryWindow(benchmark::State& state) {
    HistoryStore store;
    store.open(storeOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        HistoryWindow window(store, {});
        window.show();
        QApplication::processEvents();  // first paint of the visible rows
        benchmark::DoNotOptimize(window.historyList()->topLevelItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenHistoryWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDirectory());
    return 0;
}
