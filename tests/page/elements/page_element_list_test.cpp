#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "page/elements/page_element_list.h"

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
    ElementAnswer perform(const ElementDescriptor& element, const ElementRequest& request) override {
        calls.push_back({element.handle, request});
        ElementAnswer answer;
        answer.ok = true;
        answer.text = "element " + std::to_string(element.handle);
        answer.number = element.handle;
        return answer;
    }
    std::vector<Call> calls;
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
    EXPECT_FALSE(list.setValue("x"));
    list.click();
    list.focus();
    EXPECT_EQ(list.value(), "");
    EXPECT_EQ(list.width(), 0);
    EXPECT_TRUE(bridge->calls.empty());
}

TEST(PageElementList, EmptyListWithoutBrowserIsHarmless) {
    PageElementList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.select("1"));
    EXPECT_FALSE(list.setValue("x"));
    list.click();
    EXPECT_EQ(list.name(), "");
}

TEST(PageElementList, SelectMakesTheLocatedElementCurrent) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    ASSERT_TRUE(list.select("inputurl"));
    EXPECT_EQ(list.position(), 2);
    const std::string address = "http://x/\"quoted\"\\back</script>\xD6\xD0";
    EXPECT_TRUE(list.setValue(address));
    list.click();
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
    EXPECT_EQ(second.value(), "");
    EXPECT_EQ(first.value(), "element 10");
}

TEST(PageElementList, OptionalArgumentsByPresence) {
    auto bridge = std::make_shared<RecordingBridge>();
    PageElementList list(threeInputs(), bridge);
    list.select("1");
    list.visible();
    list.visible(false);
    list.disabled(true);
    ASSERT_EQ(bridge->calls.size(), 5u);  // each write reads the state back
    EXPECT_FALSE(bridge->calls[0].request.flag.has_value());
    EXPECT_EQ(bridge->calls[1].request.flag, std::optional<bool>(false));
    EXPECT_EQ(bridge->calls[3].request.operation, "disabled");
    EXPECT_EQ(bridge->calls[3].request.flag, std::optional<bool>(true));
}

TEST(PageElementList, SetElementsReportsWhetherAnythingIsThere) {
    PageElementList list;
    EXPECT_TRUE(list.setElements(threeInputs()));
    EXPECT_EQ(list.count(), 3);
    EXPECT_FALSE(list.setElements({}));
    EXPECT_EQ(list.count(), 0);
}

}  // namespace
