// What a hostile page can make the page bridge return, read into the element model: the answer
// to a collection, the lists built from it, and the answer to an operation on an element.
// The input is the answer text as the browser hands it over (UTF-8).
#include <QString>
#include <memory>

#include "fuzz/support/fuzz_check.h"
#include "page/document/bridge_answers.h"
#include "page/elements/page_element_list.h"

namespace {

using elements::Answer;
using elements::ElementAnswer;
using elements::ElementDescriptor;
using elements::ElementKind;
using elements::ElementRequest;

// Answers every operation with the same hostile answer, at once.
class HostileBridge : public elements::ElementBridge {
public:
    explicit HostileBridge(ElementAnswer answer) : m_answer(std::move(answer)) {}
    Answer<ElementAnswer> perform(const ElementDescriptor&, const ElementRequest&) override {
        return Answer<ElementAnswer>::ready(m_answer);
    }

private:
    ElementAnswer m_answer;
};

template <class T>
T given(Answer<T> answer) {
    std::optional<T> value;
    answer.then([&](T v) { value = std::move(v); });
    FUZZ_CHECK(value.has_value());
    return *value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QJsonObject> object = document::answerObject(text);
    if (!object) return 0;

    const ElementAnswer answer = document::elementAnswer(*object);
    const double number = object->value("number").toDouble();
    if (number > -9e18 && number < 9e18) FUZZ_CHECK(answer.number == static_cast<long long>(number));

    const auto documents = document::collectedDocuments(*object);
    if (!documents) return 0;
    FUZZ_CHECK(!documents->empty());
    size_t elementsReported = 0;
    for (const auto& document : *documents) elementsReported += document.elements.size();
    FUZZ_CHECK(elementsReported + documents->size() <= static_cast<size_t>(document::kMaxCollectedElements));

    // The lists hold only what was reported, each element under its own kind.
    const elements::ClassifiedElements lists = elements::classifyPage(*documents);
    FUZZ_CHECK(lists[static_cast<size_t>(ElementKind::FrameDocuments)].size() == documents->size() - 1);
    size_t classified = 0;
    auto bridge = std::make_shared<HostileBridge>(answer);
    for (int k = 0; k < elements::kElementKindCount; ++k) {
        const auto kind = static_cast<ElementKind>(k);
        const auto& list = lists[static_cast<size_t>(k)];
        if (kind != ElementKind::FrameDocuments && kind != ElementKind::FrameBodies) classified += list.size();

        // Acting on the list goes no further than the answer says.
        elements::PageElementList pageList(list, bridge);
        FUZZ_CHECK(pageList.select("1") == !list.empty());
        FUZZ_CHECK(given(pageList.value()) == (list.empty() ? std::string() : answer.text));
        FUZZ_CHECK(given(pageList.setValue("x")) == (!list.empty() && answer.ok));
        FUZZ_CHECK(given(pageList.width()) == (list.empty() ? 0 : static_cast<int>(answer.number)));
        FUZZ_CHECK(given(pageList.selectedIndex()) == (list.empty() || !answer.ok ? -1 : static_cast<int>(answer.number)));
    }
    FUZZ_CHECK(classified <= elementsReported);
    return 0;
}
