#include <gtest/gtest.h>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "page/elements/page_element_list.h"

using elements::Answer;
using elements::ElementAnswer;
using elements::ElementDescriptor;
using elements::ElementRequest;
using elements::PageElementList;

namespace {

// Records what the list asks of the browser side and answers with the element's handle.
class RecordingBridge : public elements::ElementBridge {
public:
    struct Call {
        int handle;
        ElementRequest request;
    };
    Answer<ElementAnswer> perform(const ElementDescriptor& element, const ElementRequest& request) override {
        calls.push_back({element.handle, request});
        ElementAnswer answer;
        answer.ok = true;
        answer.text = "element " + std::to_string(element.handle);
        answer.number = element.handle;
        if (!answersLater) return Answer<ElementAnswer>::ready(answer);
        auto [later, complete] = Answer<ElementAnswer>::pending();
        waiting.push_back([complete = complete, answer] { complete(answer); });
        return later;
    }
    // Gives the oldest answer still owed, as the browser would from the event loop.
    void answerNext() {
        auto next = std::move(waiting.front());
        waiting.pop_front();
        next();
    }
    std::vector<Call> calls;
    bool answersLater = false;
    std::deque<std::function<void()>> waiting;
};

// The value of an answer that is already there; a test fails on one still to come.
template <class T>
T now(Answer<T> answer) {
    std::optional<T> value;
    answer.then([&](T v) { value = std::move(v); });
    EXPECT_TRUE(value.has_value()) << "the answer is still to come";
    return value.value_or(T{});
}

// A coroutine that starts at once and is never awaited, as a slot starts one.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

ElementDescriptor textInput(int handle, std::string id, std::string name) {
    ElementDescriptor element;
    element.handle = handle;
    element.tag = "input";
    element.type = "text";
    element.id = std::move(id);
    element.name = std::move(name);
    return element;
}

std::vector<ElementDescriptor> threeInputs() {
    return {textInput(10, "a", ""), textInput(11, "", "inputurl"), textInput(12, "c", "")};
}

TEST(PageElementList, NothingHappensBeforeASelect) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.position(), 0);
    EXPECT_FALSE(now(list.setValue("x")));
    EXPECT_FALSE(now(list.click()));
    list.focus();
    EXPECT_EQ(now(list.value()), "");
    EXPECT_EQ(now(list.width()), 0);
    EXPECT_TRUE(bridge->calls.empty());
}

TEST(PageElementList, EmptyListWithoutBrowserIsHarmless) {
    PageElementList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.select("1"));
    EXPECT_FALSE(now(list.setValue("x")));
    EXPECT_FALSE(now(list.click()));
    EXPECT_EQ(now(list.name()), "");
}

TEST(PageElementList, SelectMakesTheLocatedElementCurrent) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    ASSERT_TRUE(list.select("inputurl"));
    EXPECT_EQ(list.position(), 2);
    const std::string address = "http://x/\"quoted\"\\back</script>\xD6\xD0";
    EXPECT_TRUE(now(list.setValue(address)));
    EXPECT_TRUE(now(list.click()));
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_EQ(bridge->calls[0].handle, 11);
    EXPECT_EQ(bridge->calls[0].request.operation, "write");
    EXPECT_EQ(bridge->calls[0].request.property, "value");
    EXPECT_EQ(bridge->calls[0].request.text, address);
    EXPECT_EQ(bridge->calls[1].request.operation, "call");
    EXPECT_EQ(bridge->calls[1].request.property, "click");
}

// A miss leaves the earlier element current, so a following click still reaches it.
TEST(PageElementList, AMissKeepsTheEarlierElement) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    ASSERT_TRUE(list.select("3"));
    EXPECT_FALSE(list.select("nothing"));
    EXPECT_EQ(list.position(), 0);
    list.click();
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_EQ(bridge->calls[0].handle, 12);
}

TEST(PageElementList, CopiesChooseIndependently) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList first(threeInputs(), bridge);
    PageElementList second = first;
    first.select("1");
    EXPECT_EQ(second.position(), 0);
    EXPECT_EQ(now(second.value()), "");
    EXPECT_EQ(now(first.value()), "element 10");
}

TEST(PageElementList, OptionalArgumentsByPresence) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    list.select("1");
    list.visible();
    EXPECT_EQ(now(list.visible(false)), true);  // the stand-in reads back the element's handle
    list.disabled(true);
    ASSERT_EQ(bridge->calls.size(), 5u);  // each write reads the state back
    EXPECT_FALSE(bridge->calls[0].request.flag.has_value());
    EXPECT_EQ(bridge->calls[1].request.flag, std::optional<bool>(false));
    EXPECT_EQ(bridge->calls[3].request.operation, "disabled");
    EXPECT_EQ(bridge->calls[3].request.flag, std::optional<bool>(true));
}

// The browser answers later: a coroutine waits at each step and goes on with the answer, and
// each step goes to the element current when it was asked.
TEST(PageElementList, AnswersThatComeLaterResumeTheWaitInOrder) {
    auto bridge = std::make_shared<RecordingBridge>();
    bridge->answersLater = true;
    PageElementList list(threeInputs(), bridge);
    std::vector<std::string> steps;
    auto play = [&]() -> Detached {
        list.select("inputurl");
        const bool typed = co_await list.setValue("http://h/a.rmvb");
        steps.push_back(typed ? "typed" : "not typed");
        steps.push_back(co_await list.value());
    };
    play();
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_TRUE(steps.empty());
    list.select("1");  // chosen meanwhile: the next step asks the element current now
    bridge->answerNext();
    EXPECT_EQ(steps, std::vector<std::string>{"typed"});
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_EQ(bridge->calls[0].handle, 11);
    EXPECT_EQ(bridge->calls[1].handle, 10);
    bridge->answerNext();
    EXPECT_EQ(steps, (std::vector<std::string>{"typed", "element 10"}));
}

// A write and its read-back go to the element written, even when another is selected between.
TEST(PageElementList, AReadBackFollowsTheElementWritten) {
    auto bridge = std::make_shared<RecordingBridge>();
    bridge->answersLater = true;
    PageElementList list(threeInputs(), bridge);
    list.select("3");
    std::optional<bool> shown;
    list.visible(true).then([&](bool state) { shown = state; });
    list.select("1");
    bridge->answerNext();
    bridge->answerNext();
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_EQ(bridge->calls[1].handle, 12);
    EXPECT_EQ(shown, std::optional<bool>(true));
}

TEST(Answer, OnlyTheFirstAnswerCounts) {
    auto [answer, complete] = Answer<int>::pending();
    std::vector<int> seen;
    auto wait = [&, answer = answer]() mutable -> Detached { seen.push_back(co_await answer); };
    wait();
    EXPECT_TRUE(seen.empty());
    complete(1);  // e.g. the time-out
    complete(2);  // the late answer, with nobody waiting
    EXPECT_EQ(seen, std::vector<int>{1});
    // An answer already there does not suspend.
    EXPECT_EQ(now(Answer<int>::ready(7)), 7);
    EXPECT_EQ(now(Answer<int>::ready(3).map([](int n) { return std::to_string(n * 2); })), "6");
}

TEST(PageElementList, SetElementsReportsWhetherAnythingIsThere) {
    PageElementList list;
    EXPECT_TRUE(list.setElements(threeInputs()));
    EXPECT_EQ(list.count(), 3);
    EXPECT_FALSE(list.setElements({}));
    EXPECT_EQ(list.count(), 0);
}

}  // namespace
