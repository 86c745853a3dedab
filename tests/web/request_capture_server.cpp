/*
 * Runs a loopback HTTP server on a background thread that handles one connection at a time. The
 * constructor binds a port the kernel picks and starts serve(). serve() polls the listener in 50
 * ms slices and passes each accepted socket to handle(). handle() reads a head plus the body it
 * announces, records the request under m_lock, then asks the test's handler for a CannedAnswer and
 * writes it, stalls, or sends nothing. m_stopping is the stop signal, and every wait polls in
 * short slices so the destructor's join returns soon after it is set.
 */
#include "request_capture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace webtest {
namespace {

// Binds to loopback with port 0 so the kernel chooses a free port, then reads that port back
// through getsockname into the out parameter; the descriptor comes back bound but not listening.
int boundSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    // Lets the address be bound again while earlier connections on it are still in TIME_WAIT.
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
    // A timeout (0) and an error (-1) both count as not readable, so callers simply loop and check
    // m_stopping again.
    return poll(&p, 1, ms) > 0;
}

// Only a lower-cased copy is searched, because header names are case-insensitive; the number is
// then parsed from the original at the same offset, 17 being the CRLF plus "content-length:".
// strtoul skips the space after the colon, and a head without the header gives 0.
size_t contentLength(const std::string& head) {
    std::string lower;
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

// Each extra header line must end in CRLF itself, since only one CRLF follows them to close the
// head; answer(404, "no") declares Content-Length: 2 and ends with "no".
CannedAnswer answer(int status, const std::string& body, const std::string& extraHeaderLines) {
    CannedAnswer a;
    a.bytes = "HTTP/1.1 " + std::to_string(status) +
              " Whatever\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
              extraHeaderLines + "\r\n" + body;
    return a;
}

// The thread starts last, so serve() only ever sees a listening socket and a set handler; the
// backlog of 16 queues connections while one is being handled.
RequestCaptureServer::RequestCaptureServer(std::function<CannedAnswer(const CapturedRequest&)> handler)
    : m_handler(std::move(handler)) {
    m_listener = boundSocket(m_port);
    listen(m_listener, 16);
    m_thread = std::thread([this] { serve(); });
}

// m_stopping is set before the join so serve() and any handle() loop notice it within one poll;
// the listener is closed only after the thread can no longer poll it.
RequestCaptureServer::~RequestCaptureServer() {
    m_stopping = true;
    m_thread.join();
    close(m_listener);
}

std::vector<CapturedRequest> RequestCaptureServer::requests() const {
    std::lock_guard guard(m_lock);
    return m_requests;
}

void RequestCaptureServer::serve() {
    while (!m_stopping) {
        if (!readable(m_listener, 50)) continue;
        int client = accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            // Connections are served one after another on this thread, so a stalled reply keeps
            // every later connection waiting until the server stops.
            handle(client);
            close(client);
        }
    }
}

void RequestCaptureServer::handle(int client) {
    CapturedRequest request;
    std::string& raw = request.raw;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    // Read the head, then as much body as it announces. Anything that is not plain HTTP (a TLS
    // handshake, say) is recorded as it came and the line is dropped.
    while (!m_stopping) {
        // Checked before each read: once the blank line is found, the request is complete when raw
        // holds headEnd + 4 bytes of head plus the announced body, e.g. headEnd 40 and
        // Content-Length 10 need 54 bytes.
        if (headEnd != std::string::npos &&
            raw.size() >= headEnd + 4 + contentLength(raw.substr(0, headEnd + 4)))
            break;
        if (!readable(client, 50)) continue;
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        raw.append(buffer, static_cast<size_t>(got));
        if (!raw.empty() && !std::isupper(static_cast<unsigned char>(raw[0]))) break;
        if (headEnd == std::string::npos) headEnd = raw.find("\r\n\r\n");
    }
    size_t space = raw.find(' ');
    if (space != std::string::npos) {
        request.method = raw.substr(0, space);
        // If there is no second space, npos minus the offset makes substr take the rest of raw.
        request.path = raw.substr(space + 1, raw.find(' ', space + 1) - space - 1);
    }
    // Every request is recorded above, but only one whose blank line arrived is passed to the
    // handler and answered.
    const bool complete = headEnd != std::string::npos;
    {
        std::lock_guard guard(m_lock);
        m_requests.push_back(request);
    }
    if (!complete) return;
    CannedAnswer reply = m_handler(request);
    if (reply.stall) {
        while (!m_stopping) readable(client, 50);
        return;
    }
    size_t sent = 0;
    while (sent < reply.bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test
        // process; send may write only part, hence the loop.
        ssize_t n = send(client, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // The half-close marks the end of the response while the client's remaining bytes can still be
    // drained below.
    shutdown(client, SHUT_WR);
    // Let the client read to the end before the socket goes.
    while (readable(client, 200) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

int closedPort() {
    int port = 0;
    int fd = boundSocket(port);
    close(fd);  // bound, never listened on, now released: a connect is refused
    return port;
}

}  // namespace webtest
