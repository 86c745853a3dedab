#include "page/elements/page_element_list.h"

#include <utility>

namespace elements {

using elements::ElementAnswer;
using elements::ElementRequest;

namespace {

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

}  // namespace

PageElementList::PageElementList(std::vector<elements::ElementDescriptor> elements,
                                 std::shared_ptr<elements::ElementBridge> bridge)
    : m_elements(std::move(elements)), m_bridge(std::move(bridge)) {}

int PageElementList::locate(const std::string& key) const {
    return elements::locate(key, m_elements);
}

bool PageElementList::select(const std::string& key) {
    m_position = locate(key);
    if (m_position == 0) return false;  // the current element stays what it was
    m_current = m_elements[static_cast<size_t>(m_position - 1)];
    return true;
}

bool PageElementList::setElements(std::vector<elements::ElementDescriptor> elements) {
    m_elements = std::move(elements);
    return !m_elements.empty();
}

ElementAnswer PageElementList::perform(const ElementRequest& request) const {
    if (!m_current || !m_bridge) return {};
    return m_bridge->perform(*m_current, request);
}

std::string PageElementList::readText(const char* property) const {
    return perform(ask("read", property)).text;
}

void PageElementList::writeText(const char* property, const std::string& gbkText) {
    perform(ask("write", property, gbkText));
}

std::string PageElementList::name() const {
    return readText("name");
}
std::string PageElementList::id() const {
    return readText("id");
}
std::string PageElementList::value() const {
    return readText("value");
}

bool PageElementList::setValue(const std::string& gbkText) {
    return perform(ask("write", "value", gbkText)).ok;
}

void PageElementList::focus() {
    perform(ask("call", "focus"));
}
void PageElementList::click() {
    perform(ask("call", "click"));
}

bool PageElementList::visible() const {
    return perform(ask("visible")).number != 0;
}

bool PageElementList::visible(bool show) {
    perform(ask("visible", "", {}, 0, 0, show));
    return visible();
}

bool PageElementList::disabled() const {
    return perform(ask("disabled")).number != 0;
}

bool PageElementList::disabled(bool disable) {
    perform(ask("disabled", "", {}, 0, 0, disable));
    return disabled();
}

std::string PageElementList::href() const {
    return readText("href");
}
std::string PageElementList::src() const {
    return readText("src");
}

int PageElementList::width() const {
    return static_cast<int>(perform(ask("readNumber", "width")).number);
}

int PageElementList::height() const {
    return static_cast<int>(perform(ask("readNumber", "height")).number);
}

std::string PageElementList::title() const {
    return readText("title");
}
std::string PageElementList::outerHTML() const {
    return readText("outerHTML");
}
std::string PageElementList::outerText() const {
    return readText("outerText");
}
std::string PageElementList::innerHTML() const {
    return readText("innerHTML");
}
std::string PageElementList::innerText() const {
    return readText("innerText");
}
std::string PageElementList::type() const {
    return readText("type");
}
void PageElementList::setInnerHTML(const std::string& gbkText) {
    writeText("innerHTML", gbkText);
}
void PageElementList::setInnerText(const std::string& gbkText) {
    writeText("innerText", gbkText);
}
void PageElementList::setOuterHTML(const std::string& gbkText) {
    writeText("outerHTML", gbkText);
}
void PageElementList::setOuterText(const std::string& gbkText) {
    writeText("outerText", gbkText);
}

bool PageElementList::checked() const {
    return perform(ask("checked")).number != 0;
}

bool PageElementList::checked(bool check) {
    perform(ask("checked", "", {}, 0, 0, check));
    return checked();
}

int PageElementList::optionCount() const {
    return static_cast<int>(perform(ask("optionCount")).number);
}

int PageElementList::selectedIndex() const {
    ElementAnswer answer = perform(ask("selectedIndex"));
    return answer.ok ? static_cast<int>(answer.number) : -1;
}

bool PageElementList::setSelectedIndex(int index) {
    return perform(ask("selectedIndex", "", {}, index, 0, true)).ok;
}

std::string PageElementList::optionText(int index) const {
    return perform(ask("optionText", "", {}, index)).text;
}

int PageElementList::rowCount() const {
    return static_cast<int>(perform(ask("rowCount")).number);
}

int PageElementList::cellCount(int row) const {
    return static_cast<int>(perform(ask("cellCount", "", {}, row)).number);
}

std::string PageElementList::cellOuterText(int row, int cell) const {
    return perform(ask("cell", "outerText", {}, row, cell)).text;
}

std::string PageElementList::cellOuterHTML(int row, int cell) const {
    return perform(ask("cell", "outerHTML", {}, row, cell)).text;
}

std::string PageElementList::contentEditable() const {
    return readText("contentEditable");
}

}  // namespace elements
