#pragma once
// A result that arrives later, waited for with co_await from any coroutine:
//
//     std::string page = co_await web::FetchPageText(url);
//
// The awaiter resumes exactly once, from the event loop, never inside the call that starts or
// aborts the work; an aborted or failed wait resumes with an empty value. The owner that may
// want to stop the work early keeps its handle():
//
//     web::PendingPage pending = web::FetchPageText(url);
//     m_fetch = pending.handle();  // replacing or destroying m_fetch aborts the fetch
//     std::string page = co_await std::move(pending);
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "web/fetch_loop.h"

namespace web {

// Aborts the work it was taken from when told to, when replaced and when destroyed.
class [[nodiscard]] AbortHandle {
public:
    AbortHandle() = default;
    explicit AbortHandle(std::function<void()> abort) : m_abort(std::move(abort)) {}
    AbortHandle(AbortHandle&& other) noexcept : m_abort(std::exchange(other.m_abort, {})) {}
    AbortHandle& operator=(AbortHandle&& other) noexcept {
        if (this != &other) {
            abort();
            m_abort = std::exchange(other.m_abort, {});
        }
        return *this;
    }
    ~AbortHandle() { abort(); }

    void abort() {
        if (auto abort = std::exchange(m_abort, {})) abort();
    }

private:
    std::function<void()> m_abort;
};

template <typename T>
class Pending;

// The side that produces the value: settle() once, from the loop; abort() runs onAbort.
template <typename T>
class PendingState : public std::enable_shared_from_this<PendingState<T>> {
public:
    std::function<void()> onAbort;  // stops the work; set by the producer

    bool settled() const { return m_settled; }

    // The first value wins; the awaiter resumes from the loop.
    void settle(T value) {
        if (m_settled) return;
        m_settled = true;
        m_value = std::move(value);
        onAbort = nullptr;
        if (!m_waiter) return;
        if (FetchLoop* loop = installedFetchLoop()) {
            loop->post([self = this->shared_from_this()] { self->wake(); });
        }
    }

    void abort() {
        if (m_settled) return;
        if (auto stop = std::exchange(onAbort, {})) stop();
        settle(T{});
    }

private:
    friend class Pending<T>;

    void wake() {
        if (auto waiter = std::exchange(m_waiter, {})) waiter.resume();
    }

    bool m_settled = false;
    T m_value{};
    std::coroutine_handle<> m_waiter;
};

template <typename T>
class [[nodiscard]] Pending {
public:
    explicit Pending(std::shared_ptr<PendingState<T>> state) : m_state(std::move(state)) {}
    // Already answered.
    static Pending answered(T value) {
        auto state = std::make_shared<PendingState<T>>();
        state->settle(std::move(value));
        return Pending(std::move(state));
    }
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&&) = delete;
    Pending(const Pending&) = delete;
    // Nobody is left to want the result (also when a waiting coroutine is destroyed).
    ~Pending() {
        if (!m_state) return;
        m_state->m_waiter = {};
        m_state->abort();
    }

    AbortHandle handle() const {
        return AbortHandle([weak = std::weak_ptr<PendingState<T>>(m_state)] {
            if (auto state = weak.lock()) state->abort();
        });
    }

    bool await_ready() const noexcept { return m_state->settled(); }
    bool await_suspend(std::coroutine_handle<> waiter) noexcept {
        if (m_state->settled()) return false;
        m_state->m_waiter = waiter;
        return true;
    }
    T await_resume() { return std::move(m_state->m_value); }

private:
    std::shared_ptr<PendingState<T>> m_state;
};

}  // namespace web
