#pragma once
// Page fetches, calls into the player page and modal windows run nested event loops, so a
// handler may still be on the stack when the object it belongs to is destroyed by another
// handler inside that loop. Every such object owns a Lifeline; a handler takes a watch before
// the loop and, when the loop has returned, goes on only while the watch says the object lives:
//
//     const Lifeline::Watch alive = m_lifeline.watch();
//     std::string page = web::FetchPageText(url);  // anything may happen meanwhile
//     if (!alive) return;                          // gone: touch no member, only locals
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
