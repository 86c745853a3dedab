/*
 * Carries out PageElementList's operations on its current element through the shared
 * ElementBridge. select() sets the current element by key. Each getter or setter builds an
 * ElementRequest with ask(), sends it through performOn and maps the ElementAnswer to the caller's
 * type. Without a bridge or current element every call answers at once from a default
 * ElementAnswer: empty text, 0, false, or -1 from selectedIndex. Flag setters write and then read
 * the flag back.
 */
#include "page/elements/page_element_list.h"

#include <utility>

namespace elements {

namespace {

// The trailing parameters default, so most requests name only an operation and perhaps a property.
ElementRequest ask(std::string operation, std::string property = {}, std::string text = {}, int first = 0,
                   int second = 0, std::optional<bool> flag = std::nullopt) {
    ElementRequest request;
    request.operation = std::move(operation);
    request.property = std::move(property);
    request.text = std::move(text);
    request.first = first;
    request.second = second;
    request.flag = flag;
    return request;
}

// The request on one element, answered {ok = false} at once without a browser or an element.
Answer<ElementAnswer> performOn(const std::shared_ptr<ElementBridge>& bridge,
                                const std::optional<ElementDescriptor>& element,
                                const ElementRequest& request) {
    // A list made before a successful attach holds a null bridge, and one on which nothing was
    // selected holds no element.
    if (!element || !bridge) return Answer<ElementAnswer>::ready({});
    return bridge->perform(*element, request);
}

int asInt(const ElementAnswer& answer) {
    // Beyond int range, C++20's modular conversion applies: 4294967297 becomes 1.
    return static_cast<int>(answer.number);
}

}  // namespace

PageElementList::PageElementList(std::vector<elements::ElementDescriptor> elements,
                                 std::shared_ptr<elements::ElementBridge> bridge)
    : m_elements(std::move(elements)), m_bridge(std::move(bridge)) {}

int PageElementList::locate(const std::string& key) const {
    return elements::locate(key, m_elements);
}

bool PageElementList::select(const std::string& key) {
    m_position = locate(key);
    // m_position is already 0 here even though m_current keeps the old element.
    if (m_position == 0) return false;  // the current element stays what it was
    // Positions are 1-based: key "2" picks m_elements[1]. The descriptor is copied, so a later
    // setElements leaves the current element as it is.
    m_current = m_elements[static_cast<size_t>(m_position - 1)];
    return true;
}

bool PageElementList::setElements(std::vector<elements::ElementDescriptor> elements) {
    // m_current and m_position are left untouched; the result is only whether the new list is
    // empty.
    m_elements = std::move(elements);
    return !m_elements.empty();
}

Answer<ElementAnswer> PageElementList::perform(const ElementRequest& request) const {
    return performOn(m_bridge, m_current, request);
}

Answer<std::string> PageElementList::readText(const char* property) const {
    return perform(ask("read", property)).map([](ElementAnswer answer) { return std::move(answer.text); });
}

Answer<int> PageElementList::readNumber(ElementRequest request) const {
    // A failed call maps to 0, the same as a real zero.
    return perform(request).map(asInt);
}

Answer<bool> PageElementList::writeText(const char* property, const std::string& gbkText) {
    return perform(ask("write", property, gbkText)).map([](const ElementAnswer& answer) {
        return answer.ok;
    });
}

Answer<bool> PageElementList::writeFlag(const char* operation, bool on) {
    // The read-back goes to the element written, whatever is selected by then.
    auto [state, complete] = Answer<bool>::pending();
    // The write's answer is ignored and a bare read with no flag follows; its number decides the
    // result, so a failed write still reports the element's actual state.
    perform(ask(operation, "", {}, 0, 0, on))
        .then([bridge = m_bridge, element = m_current, operation, complete = complete](const ElementAnswer&) {
            performOn(bridge, element, ask(operation)).then([complete](const ElementAnswer& answer) {
                // A gone element or a failed read answers number 0, so the result is false.
                complete(answer.number != 0);
            });
        });
    return state;
}

Answer<std::string> PageElementList::name() const {
    return readText("name");
}
Answer<std::string> PageElementList::id() const {
    return readText("id");
}
Answer<std::string> PageElementList::value() const {
    return readText("value");
}

Answer<bool> PageElementList::setValue(const std::string& gbkText) {
    return writeText("value", gbkText);
}

Answer<bool> PageElementList::focus() {
    return perform(ask("call", "focus")).map([](const ElementAnswer& answer) { return answer.ok; });
}
Answer<bool> PageElementList::click() {
    return perform(ask("call", "click")).map([](const ElementAnswer& answer) { return answer.ok; });
}

Answer<bool> PageElementList::visible() const {
    return perform(ask("visible")).map([](const ElementAnswer& answer) { return answer.number != 0; });
}

Answer<bool> PageElementList::visible(bool show) {
    return writeFlag("visible", show);
}

Answer<bool> PageElementList::disabled() const {
    return perform(ask("disabled")).map([](const ElementAnswer& answer) { return answer.number != 0; });
}

Answer<bool> PageElementList::disabled(bool disable) {
    return writeFlag("disabled", disable);
}

Answer<std::string> PageElementList::href() const {
    return readText("href");
}
Answer<std::string> PageElementList::src() const {
    return readText("src");
}

Answer<int> PageElementList::width() const {
    return readNumber(ask("readNumber", "width"));
}

Answer<int> PageElementList::height() const {
    return readNumber(ask("readNumber", "height"));
}

Answer<std::string> PageElementList::title() const {
    return readText("title");
}
Answer<std::string> PageElementList::outerHTML() const {
    return readText("outerHTML");
}
Answer<std::string> PageElementList::outerText() const {
    return readText("outerText");
}
Answer<std::string> PageElementList::innerHTML() const {
    return readText("innerHTML");
}
Answer<std::string> PageElementList::innerText() const {
    return readText("innerText");
}
Answer<std::string> PageElementList::type() const {
    return readText("type");
}
Answer<bool> PageElementList::setInnerHTML(const std::string& gbkText) {
    return writeText("innerHTML", gbkText);
}
Answer<bool> PageElementList::setInnerText(const std::string& gbkText) {
    return writeText("innerText", gbkText);
}
Answer<bool> PageElementList::setOuterHTML(const std::string& gbkText) {
    return writeText("outerHTML", gbkText);
}
Answer<bool> PageElementList::setOuterText(const std::string& gbkText) {
    return writeText("outerText", gbkText);
}

Answer<bool> PageElementList::checked() const {
    return perform(ask("checked")).map([](const ElementAnswer& answer) { return answer.number != 0; });
}

Answer<bool> PageElementList::checked(bool check) {
    return writeFlag("checked", check);
}

Answer<int> PageElementList::optionCount() const {
    return readNumber(ask("optionCount"));
}

Answer<int> PageElementList::selectedIndex() const {
    return perform(ask("selectedIndex")).map([](const ElementAnswer& answer) {
        // -1 marks a failed call or no element, unlike the other numeric reads, which give 0.
        return answer.ok ? asInt(answer) : -1;
    });
}

Answer<bool> PageElementList::setSelectedIndex(int index) {
    // The write uses the same operation as selectedIndex(); the flag being present, with the index
    // in first, is what marks it as a write.
    return perform(ask("selectedIndex", "", {}, index, 0, true)).map([](const ElementAnswer& answer) {
        return answer.ok;
    });
}

Answer<std::string> PageElementList::optionText(int index) const {
    return perform(ask("optionText", "", {}, index)).map([](ElementAnswer answer) {
        return std::move(answer.text);
    });
}

Answer<int> PageElementList::rowCount() const {
    return readNumber(ask("rowCount"));
}

Answer<int> PageElementList::cellCount(int row) const {
    return readNumber(ask("cellCount", "", {}, row));
}

Answer<std::string> PageElementList::cellOuterText(int row, int cell) const {
    // Row goes in first and cell in second, and the property names which text of the cell is read.
    return perform(ask("cell", "outerText", {}, row, cell)).map([](ElementAnswer answer) {
        return std::move(answer.text);
    });
}

Answer<std::string> PageElementList::cellOuterHTML(int row, int cell) const {
    return perform(ask("cell", "outerHTML", {}, row, cell)).map([](ElementAnswer answer) {
        return std::move(answer.text);
    });
}

Answer<std::string> PageElementList::contentEditable() const {
    return readText("contentEditable");
}

}  // namespace elements
