// Peak memory of the whole program (the tavoli process and its WebEngine helpers) while start-up's
// update check reads a page far larger than the fetch's body cap, next to a run where that page
// is small. The real executable runs against a loopback server; memory is sampled from /proc
// every 20 ms as PSS (shared pages split among the processes that share them) and RSS, summed
// over the process tree. Usage: fetch_memory_bench [path/to/tavoli] [page megabytes, default 2560]
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/http_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Kilobyte totals, in the units smaps_rollup reports, summed over a process tree.
struct Memory {
    long long pssKb = 0;
    long long rssKb = 0;
};

// Parent of every process, from /proc/<pid>/stat.
std::map<pid_t, pid_t> parents() {
    // Each numeric /proc entry's stat line is split after its last ')', because the command name
    // may hold spaces: "812 (a b) S 1 ..." leaves "S 1", so the parent is 1.
    std::map<pid_t, pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        out[std::stoi(name)] = parent;
    }
    return out;
}

// A process counts when walking up its parents from itself reaches root before pid 1 or an unknown
// parent; with root 500, pid 600 whose parent is 500 counts, and so does root.
Memory treeMemory(pid_t root) {
    const auto parentOf = parents();
    Memory total;
    for (const auto& [pid, parent] : parentOf) {
        bool inTree = false;
        for (pid_t p = pid; p > 1; p = parentOf.count(p) ? parentOf.at(p) : 0) {
            if (p == root) inTree = true;
        }
        if (!inTree) continue;
        // An unreadable rollup, as for a process that has just exited, yields no lines and adds
        // nothing.
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string key;
        long long value;
        std::string unit;
        std::string line;
        while (std::getline(rollup, line)) {
            std::istringstream fields(line);
            fields >> key >> value >> unit;
            if (key == "Pss:") total.pssKb += value;
            if (key == "Rss:") total.rssKb += value;
        }
    }
    return total;
}

struct RunResult {
    Memory peak;
    double updateCheckSeconds = 0;  // from the update page's request to start-up going on
    // Set only when start-up was seen going on before the 120-second limit.
    bool finished = false;
};

RunResult run(const std::string& executable, std::size_t pageBytes) {
    // The update page /bb1.html answers with pageBytes of filler; every other path gets a small
    // page carrying the inputurl and playsubmit inputs.
    testsupport::HttpServer site([pageBytes](const testsupport::HttpRequest& request) {
        if (request.path == "/bb1.html") return testsupport::fillerAnswer(pageBytes);
        return testsupport::answer(
            200, "<html><body><input id=\"inputurl\"><input id=\"playsubmit\"></body></html>",
            "Content-Type: text/html\r\n");
    });
    char pattern[] = "/tmp/tavoli-memory-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    for (const char* dir : {"program", "home", "runtime"}) fs::create_directory(root / dir);
    // XDG_RUNTIME_DIR must be owned by the user with mode 0700 under the XDG base directory rules.
    chmod((root / "runtime").c_str(), 0700);
    fs::copy_file(executable, root / "program" / "tavoli");

    const std::string base = "http://" + site.base();
    std::vector<std::string> settings = {"TAVOLI_MAKER_SITE=" + base,
                                         "TAVOLI_PLAYER_PAGE=" + base + "/player.html",
                                         "TAVOLI_CLOUD_PAGE=" + base + "/c",
                                         "TAVOLI_CATALOGUE_BASE=" + base,
                                         "TAVOLI_DOWNLOAD_PAGE=" + base + "/d",
                                         "HOME=" + (root / "home").string(),
                                         "XDG_RUNTIME_DIR=" + (root / "runtime").string()};
    // Copies the rest of the caller's environment except names the seven settings above already
    // define. The name keeps its '=', so HOME=/root gives HOME= and is dropped while HOMEDIR=x is
    // kept; an entry without '=' gives an empty name, which every setting starts with, so it is
    // dropped too.
    for (char** entry = environ; *entry; ++entry) {
        const std::string setting = *entry;
        const std::string name = setting.substr(0, setting.find('=') + 1);
        bool overridden = false;
        for (size_t i = 0; i < 7; ++i) overridden |= settings[i].starts_with(name);
        if (!overridden) settings.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = (root / "program" / "tavoli").string();
    char* argv[] = {program.data(), nullptr};

    RunResult result;
    const pid_t child = fork();
    if (child == 0) {
        execve(program.c_str(), argv, envp.data());
        // _exit leaves a failed exec's child without running the exit handlers it inherited from
        // the parent.
        _exit(127);
    }
    // The update check is over when start-up goes on to its own fetch of the player page (the
    // fetch's user agent, not the browser's).
    auto startPageCheckBegan = [&] {
        for (const auto& request : site.requests("/player.html"))
            if (request.raw.find("MSIE 6.0") != std::string::npos) return true;
        return false;
    };
    const auto limit = Clock::now() + std::chrono::seconds(120);
    Clock::time_point updateAsked{}, settledUntil{};
    while (Clock::now() < limit) {
        // Each pass samples the tree's memory and keeps the peaks, then sleeps 20 ms, so durations
        // are measured at about that resolution.
        const Memory now = treeMemory(child);
        result.peak.pssKb = std::max(result.peak.pssKb, now.pssKb);
        result.peak.rssKb = std::max(result.peak.rssKb, now.rssKb);
        if (updateAsked == Clock::time_point{} && !site.requests("/bb1.html").empty())
            updateAsked = Clock::now();
        if (settledUntil == Clock::time_point{} && startPageCheckBegan()) {
            // The update check's time runs from the first pass that saw a /bb1.html request to the
            // first pass that saw start-up's own player page fetch.
            result.updateCheckSeconds = std::chrono::duration<double>(Clock::now() - updateAsked).count();
            settledUntil = Clock::now() + std::chrono::seconds(2);  // and a little after
            result.finished = true;
        }
        // The loop ends two seconds after that sighting, or at the limit if it never comes.
        if (settledUntil != Clock::time_point{} && Clock::now() > settledUntil) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // SIGTERM first, then up to 100 waits of 50 ms, 5 s in all, before SIGKILL.
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, SIGKILL);
    waitpid(child, nullptr, WNOHANG);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // A path on the command line replaces the built-in TAVOLI_EXECUTABLE.
    const std::string executable = argc > 1 ? argv[1] : TAVOLI_EXECUTABLE;
    const std::size_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2560;
    struct Row {
        const char* name;
        std::size_t bytes;
    };
    // Megabytes become bytes by the shift by 20: the default 2560 gives 2,684,354,560 bytes.
    for (const Row& row : {Row{"small update page (1 KB)", 1024}, Row{"huge update page", megabytes << 20}}) {
        const RunResult r = run(executable, row.bytes);
        // Sizes print as bytes >> 20, so the 1,024-byte row shows 0 MB.
        std::printf("%-26s %8zu MB  peak PSS %7.1f MB  peak RSS %7.1f MB  update check %s %.2f s\n", row.name,
                    row.bytes >> 20, r.peak.pssKb / 1024.0, r.peak.rssKb / 1024.0,
                    r.finished ? "ended after" : "DID NOT END within", r.updateCheckSeconds);
    }
    return 0;
}
