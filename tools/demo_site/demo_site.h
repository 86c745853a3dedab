#pragma once
// A stand-in for the outside sites the program talks to: the maker's site, the film catalogue
// and the cloud player page, each served on its own loopback port. Pages are GBK bytes, like the
// real sites. Used by scripts/run (through the tavoli-demo-site executable) and by tests, which
// run it in-process and ask it afterwards what it was sent.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo {

enum class Site { Maker, Catalogue, Player };

// One request as it arrived.
struct Request {
    std::string method;
    std::string target;  // path + query exactly as sent, still percent-escaped
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class DemoSite {
public:
    // siteDir: the fixture folder; empty = $TAVOLI_FIXTURES, else the folder built into the library.
    explicit DemoSite(std::string siteDir = {});
    ~DemoSite();  // stops
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // 0 = any free port. False when a port cannot be bound (nothing is left running then).
    bool start(int makerPort = 0, int cataloguePort = 0, int playerPort = 0);
    void stop();

    int port(Site site) const;
    std::string makerBase() const;        // "http://127.0.0.1:P" (no trailing slash)
    std::string catalogueBase() const;    // "http://127.0.0.1:P" (no trailing slash)
    std::string playerPageUrl() const;    // "http://127.0.0.1:P/vod/index.php"
    std::string cloudPageUrl() const;     // "http://127.0.0.1:P/cloud.html" (player port)
    std::string downloadPageUrl() const;  // "http://127.0.0.1:P/download.html" (maker port)

    void setUpdateVersion(std::string version);  // what /bb1.html announces; default "2.9"
    void setPlayerMarker(bool present);  // player page carries "遇302错误时点这切换"; default true
    // Overrides or adds a page (GBK bytes). path is matched against the whole target, query included
    // when it has one, else against the path alone.
    void setPage(Site site, std::string path, std::string body, int status = 200);
    // Answers that path slowly: the body is trickled out over about that many milliseconds.
    void setDelay(Site site, std::string path, int milliseconds);

    std::vector<Request> requests(Site site) const;  // in arrival order, thread-safe
    std::vector<std::string> submissions() const;    // addresses submitted to the player form, decoded bytes
    int layerClicks() const;                         // clicks on div "layer1" seen by the player page
    void clearRecords();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace demo
