#pragma once
// A raw HTTP server on 127.0.0.1 for the fetch tests: it records every request exactly as it came
// off the wire and answers with whatever bytes the test hands it, or holds the line silent.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

struct CapturedRequest {
    std::string raw;   // request line, headers and body, byte for byte
    std::string path;  // target of the request line
    std::string method;
};

struct CannedAnswer {
    std::string bytes;   // the whole response, status line included
    bool stall = false;  // accept, read the request, then send nothing until the server stops
};

// "HTTP/1.1 <status>" with Content-Length, Connection: close and any extra header lines.
CannedAnswer answer(int status, const std::string& body, const std::string& extraHeaderLines = {});

class RequestCaptureServer {
public:
    explicit RequestCaptureServer(std::function<CannedAnswer(const CapturedRequest&)> handler);
    ~RequestCaptureServer();
    RequestCaptureServer(const RequestCaptureServer&) = delete;
    RequestCaptureServer& operator=(const RequestCaptureServer&) = delete;

    int port() const { return m_port; }
    std::string base() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::vector<CapturedRequest> requests() const;

private:
    void serve();
    void handle(int client);

    std::function<CannedAnswer(const CapturedRequest&)> m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    std::vector<CapturedRequest> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

}  // namespace webtest
