/*
 * Runs an httplib server on a free loopback port with one catch-all GET handler, served from its
 * own thread. The constructor returns only once the server is running. Tests register pages with
 * setPage and read the request log with seen while the handler thread reads and writes the same
 * maps and log, so one mutex guards all three. The destructor stops the server and joins the
 * thread.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the page tests: serves fixed pages (GBK bytes)
// and remembers every request it answered, with its raw query text.
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FixtureServer {
public:
    struct Seen {
        std::string path;
        std::string query;  // as sent, still percent-escaped
    };

    FixtureServer() {
        // The request is logged before the page lookup, so requests for unknown paths are recorded
        // too.
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            int delay = 0;
            std::string body;
            bool found = false;
            {
                std::lock_guard lock(m_mutex);
                m_seen.push_back({request.path, queryOf(request.target)});
                if (auto it = m_pages.find(request.path); it != m_pages.end()) {
                    body = it->second;
                    found = true;
                }
                if (auto it = m_delays.find(request.path); it != m_delays.end()) delay = it->second;
            }
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // An unregistered path gets 404 with an empty HTML page and the same GBK content type.
            response.status = found ? 200 : 404;
            response.set_content(found ? body : std::string("<html><body></body></html>"),
                                 "text/html; charset=gbk");
        });
        // The port is chosen at bind time; base() builds URLs from it.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ~FixtureServer() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    // Both body and delay are replaced, so re-registering a path without a delay sets its delay
    // back to 0.
    void setPage(const std::string& path, const std::string& body, int delayMs = 0) {
        std::lock_guard lock(m_mutex);
        m_pages[path] = body;
        m_delays[path] = delayMs;
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return base() + path; }

    // Returns copies in arrival order, matched on the exact path without its query.
    std::vector<Seen> seen(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        std::vector<Seen> result;
        for (const Seen& s : m_seen) {
            if (s.path == path) result.push_back(s);
        }
        return result;
    }

private:
    // Text after the first '?', or empty when there is none: "/s?q=%D6" gives "q=%D6".
    static std::string queryOf(const std::string& target) {
        auto mark = target.find('?');
        return mark == std::string::npos ? std::string() : target.substr(mark + 1);
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Mutable so the const seen() can still lock.
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, int> m_delays;
    std::vector<Seen> m_seen;
};
