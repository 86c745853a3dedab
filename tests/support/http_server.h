#pragma once
// The one HTTP server of the test suite, on 127.0.0.1: it records every request exactly as it
// came off the wire and answers with whatever bytes the test hands it. It can also serve a table
// of pages, wait before answering, hold the line silent, or send a body of any length one byte at
// a time. Each connection gets its own thread, so a browser's parallel or idle connections never
// hold up the next request.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpRequest {
    std::string raw;     // request line, headers and body, byte for byte
    std::string method;  // "GET", "POST", ...
    std::string target;  // target of the request line, query included
    std::string path;    // target up to its "?"
    std::string query;   // after the "?", still percent-escaped
};

struct HttpAnswer {
    std::string bytes;            // sent first: the status line and headers, and usually the body
    bool stall = false;           // after any filler, send nothing more until the server stops
    std::size_t fillerBytes = 0;  // then this many 'x' bytes, made as they go out
    int trickleMs = 0;            // with filler bytes: one byte every trickleMs
    int delayMs = 0;              // wait this long before sending anything
};

// "HTTP/1.1 <status>" with Content-Length, Connection: close and any extra header lines.
HttpAnswer answer(int status, const std::string& body, const std::string& extraHeaderLines = {});

// A 200 head announcing `length` body bytes that follow as filler, `trickleMs` apart (0: at once).
HttpAnswer fillerAnswer(std::size_t length, int trickleMs = 0);

class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // Serves the pages given to setPage(), GBK HTML; any other path is a 404 with an empty page.
    HttpServer();
    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void setPage(const std::string& path, const std::string& body, int delayMs = 0);

    int port() const { return m_port; }
    std::string base() const { return "127.0.0.1:" + std::to_string(m_port); }  // host and port
    std::string url(const std::string& path) const { return "http://" + base() + path; }

    std::vector<HttpRequest> requests() const;
    std::vector<HttpRequest> requests(const std::string& path) const;  // those for one path

private:
    HttpAnswer pageAnswer(const HttpRequest& request);
    void serve();
    void handle(int client);
    void send(int client, const HttpAnswer& reply);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    std::vector<HttpRequest> m_requests;
    std::map<std::string, std::pair<std::string, int>> m_pages;  // path -> body, delay
    std::vector<std::thread> m_connections;
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

// A site that never answers, at no cost of its own: connections complete in the kernel's backlog
// and are never taken, so no thread of the test wakes for them.
class SilentSite {
public:
    SilentSite();
    ~SilentSite();
    SilentSite(const SilentSite&) = delete;
    SilentSite& operator=(const SilentSite&) = delete;
    std::string url(const std::string& path) const;

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace testsupport
