#pragma once
// An answer that arrives later, as a plain C++20 awaitable: whoever starts the work keeps
// the completer and calls it once when the answer is there (the page bridge from its script's
// callback, a test's stand-in at once or whenever the test says).
//
//     std::string text = co_await list.value();
//
// A coroutine that awaits an answer already given goes straight on; otherwise it is resumed
// from the completer, which runs from the event loop in the program. Later calls of the
// completer are ignored, so a time-out and a late answer can both try. Callers that are not
// coroutines use then(). No Qt here.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace elements {

template <class T>
class Answer {
    struct State {
        bool given = false;
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        std::function<void(T)> next;
    };

public:
    // Gives the answer; only the first call counts.
    class Completer {
    public:
        void operator()(T value) const {
            if (m_state->given) return;
            m_state->given = true;
            if (auto next = std::exchange(m_state->next, nullptr)) {
                next(std::move(value));
                return;
            }
            m_state->value = std::move(value);
            if (auto waiter = std::exchange(m_state->waiter, nullptr)) waiter.resume();
        }

    private:
        friend class Answer;
        explicit Completer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    // An answer still to come, and the completer that gives it.
    static std::pair<Answer, Completer> pending() {
        auto state = std::make_shared<State>();
        return {Answer(state), Completer(state)};
    }
    static Answer ready(T value) {
        auto [answer, complete] = pending();
        complete(std::move(value));
        return answer;
    }

    bool await_ready() const noexcept { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_state->waiter = waiter; }
    T await_resume() { return std::move(*m_state->value); }

    // Runs next with the answer: at once when it is there, else when it comes.
    void then(std::function<void(T)> next) {
        if (m_state->value) {
            next(std::move(*m_state->value));
            m_state->value.reset();
            return;
        }
        m_state->next = std::move(next);
    }

    // The answer turned into another when it comes.
    template <class F>
    auto map(F convert) -> Answer<decltype(convert(std::declval<T>()))> {
        using U = decltype(convert(std::declval<T>()));
        auto [mapped, complete] = Answer<U>::pending();
        then([complete = complete, convert = std::move(convert)](T value) { complete(convert(std::move(value))); });
        return mapped;
    }

private:
    explicit Answer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

}  // namespace elements
