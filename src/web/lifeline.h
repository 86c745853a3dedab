#pragma once
// An object whose handler waits (co_await on a fetch, a timer, a window's answer) may be
// destroyed while the handler is suspended. Every such object owns a Lifeline; the handler
// takes a watch before the wait and, once resumed, goes on only while the watch says the object
// lives:
//
//     const auto alive = m_lifeline.watch();
//     std::string page = co_await web::FetchPageText(url);
//     if (!alive) co_return;  // gone: touch no member, only locals
//
// Plain C++, so the libraries without Qt use the same idiom as the windows.
#include <memory>

namespace web {

class Lifeline {
public:
    class Watch {
    public:
        explicit operator bool() const { return !m_life.expired(); }

    private:
        friend class Lifeline;
        explicit Watch(std::weak_ptr<const char> life) : m_life(std::move(life)) {}
        std::weak_ptr<const char> m_life;
    };

    Lifeline() = default;
    // A copy is another object with a life of its own.
    Lifeline(const Lifeline&) : Lifeline() {}
    Lifeline& operator=(const Lifeline&) { return *this; }

    Watch watch() const { return Watch(m_life); }

private:
    std::shared_ptr<const char> m_life = std::make_shared<const char>('\0');
};

}  // namespace web
