// tavoli-demo-site: serves the demo maker's site, catalogue and cloud player on 127.0.0.1
// until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo_site/demo_site.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tavoli-demo-site [--maker-port N] [--catalogue-port N] [--player-port N]\n"
                 "                        [--update-version V] [--no-marker] [--site-dir DIR]\n"
                 "                        [--delay maker|catalogue|player:PATH:MS]...\n");
}

// Accepts only a whole decimal number from 0 to 65535: an empty string fails because end stays at
// text, and "80x" fails because end stops at 'x'. A 0 is passed on to start() and means "any free
// port".
bool readPort(const char* text, int* port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
    *port = static_cast<int>(value);
    return true;
}

struct Delay {
    demo::Site site;
    std::string path;
    int milliseconds;
};

// "catalogue:/GvodHtml/3.html:3000": that page answers after three seconds, so overlapping
// requests can be tried by hand.
bool readDelay(const std::string& text, Delay* delay) {
    // Only the first and last colon split the text, so a path may hold colons of its own:
    // "player:/a:b:500" gives path "/a:b" and 500 ms. Text with a single colon fails.
    const size_t first = text.find(':');
    const size_t last = text.rfind(':');
    if (first == std::string::npos || last == first) return false;
    const std::string site = text.substr(0, first);
    if (site == "maker") {
        delay->site = demo::Site::Maker;
    } else if (site == "catalogue") {
        delay->site = demo::Site::Catalogue;
    } else if (site == "player") {
        delay->site = demo::Site::Player;
    } else {
        return false;
    }
    delay->path = text.substr(first + 1, last - first - 1);
    const std::string ms = text.substr(last + 1);
    char* end = nullptr;
    const long value = std::strtol(ms.c_str(), &end, 10);
    // The empty check on ms is needed because strtol on "" leaves end at the terminator and would
    // otherwise pass as 0. The upper bound is 600000 ms.
    if (delay->path.empty() || ms.empty() || *end != '\0' || value < 0 || value > 600000) return false;
    delay->milliseconds = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // These are the defaults in maker, catalogue, player order, the same order start() takes its
    // ports in.
    int ports[3] = {18080, 18081, 18082};
    std::string version;
    std::string siteDir;
    bool marker = true;
    std::vector<Delay> delays;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that is missing its value or has a bad value falls through every branch to
        // usage() and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--maker-port" && hasValue && readPort(argv[i + 1], &ports[0])) {
            ++i;
        } else if (arg == "--catalogue-port" && hasValue && readPort(argv[i + 1], &ports[1])) {
            ++i;
        } else if (arg == "--player-port" && hasValue && readPort(argv[i + 1], &ports[2])) {
            ++i;
        } else if (arg == "--update-version" && hasValue) {
            version = argv[++i];
        } else if (arg == "--site-dir" && hasValue) {
            siteDir = argv[++i];
        } else if (Delay delay; arg == "--delay" && hasValue && readDelay(argv[i + 1], &delay)) {
            delays.push_back(delay);
            ++i;
        } else if (arg == "--no-marker") {
            marker = false;
        } else {
            usage();
            return 2;
        }
    }

    // The server threads inherit this mask, so the signals reach only sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The signal mask must already be blocked here, before start() creates any server thread.
    demo::DemoSite site(siteDir);
    // An empty --update-version is ignored, so the page keeps its built-in version.
    if (!version.empty()) site.setUpdateVersion(version);
    site.setPlayerMarker(marker);
    for (const Delay& delay : delays) site.setDelay(delay.site, delay.path, delay.milliseconds);
    // When any of the three ports cannot be bound, nothing is left running, so returning at once
    // is enough.
    if (!site.start(ports[0], ports[1], ports[2])) {
        std::fprintf(stderr, "tavoli-demo-site: cannot listen on 127.0.0.1 ports %d, %d, %d\n", ports[0],
                     ports[1], ports[2]);
        return 1;
    }
    std::printf("demo site ready: maker %s catalogue %s player %s\n", site.makerBase().c_str(),
                site.catalogueBase().c_str(), site.playerPageUrl().c_str());
    // The flush makes the ready line visible at once when stdout is a pipe, where it would
    // otherwise stay in the buffer.
    std::fflush(stdout);

    int received = 0;
    // This blocks until SIGINT or SIGTERM is pending. The signal number is not used; either signal
    // leads to the same stop and exit code 0.
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
