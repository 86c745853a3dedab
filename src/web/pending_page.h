#pragma once
// A page being fetched, waited for with co_await from any coroutine:
//
//     std::string page = co_await web::FetchPageText(url);
//
// The body is "" on any failure, as before.
#include <coroutine>
#include <string>
#include <utility>

namespace web {

class PendingPage {
public:
    // Already answered.
    explicit PendingPage(std::string body) : m_body(std::move(body)) {}

    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) noexcept {}
    std::string await_resume() { return std::move(m_body); }

    // For the callers not yet written as coroutines.
    operator std::string() && { return std::move(m_body); }

private:
    std::string m_body;
};

}  // namespace web
