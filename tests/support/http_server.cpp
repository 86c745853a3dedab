/*
 * Runs a loopback HTTP server for the tests: one thread accepts connections and starts a thread
 * for each, which reads one request, records it under the lock and answers with the bytes the
 * handler returns. The record and the page table are the only state shared between the test's
 * thread and the connection threads, and m_lock guards both. Every wait is a short poll or sleep
 * slice that checks m_stopping, so the destructor can end the accept loop and each connection
 * thread within a few tens of milliseconds. The file also provides answer builders, a port that
 * refuses connections, and a listener that never accepts.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace testsupport {
namespace {

int boundSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits up to `ms` for the socket to become readable.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Finds the header case-insensitively by lowering a copy of the head, then parses the number from
// the original text; 17 is the length of "\r\ncontent-length:". Without the header the body counts
// as empty.
size_t contentLength(const std::string& head) {
    std::string lower;
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// Loops because send may take only part of the buffer; MSG_NOSIGNAL makes a client that hung up
// give an error instead of SIGPIPE.
bool sendAll(int client, const char* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = ::send(client, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Builds the whole reply in bytes, so no filler, delay or stall applies.
HttpAnswer answer(int status, const std::string& body, const std::string& extraHeaderLines) {
    HttpAnswer a;
    a.bytes = "HTTP/1.1 " + std::to_string(status) +
              " Whatever\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
              extraHeaderLines + "\r\n" + body;
    return a;
}

HttpAnswer fillerAnswer(std::size_t length, int trickleMs) {
    HttpAnswer a;
    a.bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(length) +
              "\r\nConnection: close\r\n\r\n";
    a.fillerBytes = length;
    a.trickleMs = trickleMs;
    return a;
}

HttpServer::HttpServer() : HttpServer(nullptr) {}

// A null handler falls back to the page table. The socket already listens before the thread
// starts, so port() is valid at once and early connects wait in the backlog.
HttpServer::HttpServer(Handler handler) : m_handler(std::move(handler)) {
    if (!m_handler) m_handler = [this](const HttpRequest& request) { return pageAnswer(request); };
    m_listener = boundSocket(m_port);
    listen(m_listener, 64);
    m_thread = std::thread([this] { serve(); });
}

// The accept thread is joined first, so no connection thread is added while the vector is walked.
HttpServer::~HttpServer() {
    m_stopping = true;
    m_thread.join();
    for (std::thread& connection : m_connections) connection.join();
    close(m_listener);
}

void HttpServer::setPage(const std::string& path, const std::string& body, int delayMs) {
    std::lock_guard guard(m_lock);
    m_pages[path] = {body, delayMs};
}

HttpAnswer HttpServer::pageAnswer(const HttpRequest& request) {
    std::pair<std::string, int> page;
    bool found = false;
    {
        std::lock_guard guard(m_lock);
        if (auto it = m_pages.find(request.path); it != m_pages.end()) {
            page = it->second;
            found = true;
        }
    }
    // A missing page keeps the default pair, so its delay is 0.
    HttpAnswer reply = answer(found ? 200 : 404, found ? page.first : "<html><body></body></html>",
                              "Content-Type: text/html; charset=gbk\r\n");
    reply.delayMs = page.second;
    return reply;
}

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard guard(m_lock);
    return m_requests;
}

// Filters a snapshot taken under the lock, so the loop itself holds no lock.
std::vector<HttpRequest> HttpServer::requests(const std::string& path) const {
    std::vector<HttpRequest> result;
    for (const HttpRequest& request : requests()) {
        if (request.path == path) result.push_back(request);
    }
    return result;
}

void HttpServer::serve() {
    while (!m_stopping) {
        if (!readable(m_listener, 50)) continue;
        int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Without this a small head and the body meet Nagle and delayed ACKs: 40 ms waits.
        int yes = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        m_connections.emplace_back([this, client] {
            handle(client);
            close(client);
        });
    }
}

void HttpServer::handle(int client) {
    HttpRequest request;
    std::string& raw = request.raw;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    // Read the head, then as much body as it announces. Anything that is not plain HTTP (a TLS
    // handshake, say) is recorded as it came and the line is dropped.
    while (!m_stopping) {
        // Stops once the head and its announced body are in; for example, headEnd 100 with
        // Content-Length 20 needs 124 bytes.
        if (headEnd != std::string::npos &&
            raw.size() >= headEnd + 4 + contentLength(raw.substr(0, headEnd + 4)))
            break;
        if (!readable(client, 50)) continue;
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        raw.append(buffer, static_cast<size_t>(got));
        // A request line starts with an uppercase method name, so any other first byte ends the
        // read at once.
        if (!raw.empty() && !std::isupper(static_cast<unsigned char>(raw[0]))) break;
        if (headEnd == std::string::npos) headEnd = raw.find("\r\n\r\n");
    }
    // Requests without a complete head are still recorded, then dropped without an answer.
    if (raw.empty()) return;  // a connection opened ahead of need and never used
    size_t space = raw.find(' ');
    if (space != std::string::npos) {
        request.method = raw.substr(0, space);
        request.target = raw.substr(space + 1, raw.find_first_of(" \r\n", space + 1) - space - 1);
        size_t mark = request.target.find('?');
        request.path = request.target.substr(0, mark);
        if (mark != std::string::npos) request.query = request.target.substr(mark + 1);
    }
    const bool complete = headEnd != std::string::npos;
    {
        std::lock_guard guard(m_lock);
        m_requests.push_back(request);
    }
    if (!complete) return;
    send(client, m_handler(request));
    // Shuts down only the writing side and then drains the input, so unread request bytes do not
    // make the close reset the connection before the client has read the answer.
    shutdown(client, SHUT_WR);
    // Let the client read to the end before the socket goes.
    while (!m_stopping && readable(client, 200) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

void HttpServer::send(int client, const HttpAnswer& reply) {
    // Waits in short slices so a stopping server never waits for a test's long pause.
    auto pause = [this](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_stopping && std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            std::this_thread::sleep_for(
                std::min<std::chrono::milliseconds>(left, std::chrono::milliseconds(20)));
        }
        return !m_stopping;
    };
    // Each pause returns false once the server stops, which drops the rest of the answer.
    if (reply.delayMs > 0 && !pause(reply.delayMs)) return;
    if (!sendAll(client, reply.bytes.data(), reply.bytes.size())) return;
    const std::string chunk(64 * 1024, 'x');
    size_t left = reply.fillerBytes;
    while (left > 0 && !m_stopping) {
        // Trickling sends one byte per pause; otherwise the filler goes out in 64 KiB slices, so
        // 150000 bytes leave as 65536, 65536 and 18928.
        const size_t piece = reply.trickleMs > 0 ? 1 : std::min(left, chunk.size());
        if (!sendAll(client, chunk.data(), piece)) return;  // the client hung up
        left -= piece;
        if (reply.trickleMs > 0 && !pause(reply.trickleMs)) return;
    }
    if (reply.stall) {
        while (!m_stopping) readable(client, 50);
    }
}

int closedPort() {
    int port = 0;
    int fd = boundSocket(port);
    close(fd);  // bound, never listened on, now released: a connect is refused
    return port;
}

// Listens but never accepts, so connects complete and then get no answer.
SilentSite::SilentSite() {
    m_socket = boundSocket(m_port);
    listen(m_socket, 64);
}

SilentSite::~SilentSite() {
    close(m_socket);
}

std::string SilentSite::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace testsupport
