#pragma once
// One list of elements of one kind of a page, with a current element chosen by a key.
// Positions count from 1, 0 meaning none. Every operation on the current element does
// nothing (false, "" or 0) when no element has been selected or the page has moved on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page/elements/element_model.h"

namespace elements {

class PageElementList {
public:
    PageElementList() = default;
    PageElementList(std::vector<elements::ElementDescriptor> elements,
                    std::shared_ptr<elements::ElementBridge> bridge);

    int locate(const std::string& key) const;
    bool select(const std::string& key);
    int position() const { return m_position; }
    std::optional<elements::ElementDescriptor> element() const { return m_current; }
    int count() const { return static_cast<int>(m_elements.size()); }
    const std::vector<elements::ElementDescriptor>& elements() const { return m_elements; }
    // Replaces the elements (same page); true when the list is not empty.
    bool setElements(std::vector<elements::ElementDescriptor> elements);

    std::string name() const;
    std::string id() const;
    std::string value() const;
    bool setValue(const std::string& gbkText);  // the value becomes the text, verbatim
    void focus();
    void click();  // like a user's click: the page's handlers run, a submit button submits

    bool visible() const;     // true unless style display is "none"
    bool visible(bool show);  // display "block" or "none"; returns the new state
    bool disabled() const;
    bool disabled(bool disable);

    std::string href() const;
    std::string src() const;
    int width() const;
    int height() const;
    std::string title() const;
    std::string outerHTML() const;
    std::string outerText() const;
    std::string innerHTML() const;
    std::string innerText() const;
    std::string type() const;
    void setInnerHTML(const std::string& gbkText);
    void setInnerText(const std::string& gbkText);
    void setOuterHTML(const std::string& gbkText);
    void setOuterText(const std::string& gbkText);

    // Radios and checkboxes.
    bool checked() const;
    bool checked(bool check);
    // Selects.
    int optionCount() const;
    int selectedIndex() const;
    bool setSelectedIndex(int index);
    std::string optionText(int index) const;  // 0-based option index
    // Tables (0-based rows and cells).
    int rowCount() const;
    int cellCount(int row) const;
    std::string cellOuterText(int row, int cell) const;
    std::string cellOuterHTML(int row, int cell) const;
    // Frame bodies.
    std::string contentEditable() const;

private:
    elements::ElementAnswer perform(const elements::ElementRequest& request) const;
    std::string readText(const char* property) const;
    void writeText(const char* property, const std::string& gbkText);

    std::vector<elements::ElementDescriptor> m_elements;
    std::shared_ptr<elements::ElementBridge> m_bridge;
    std::optional<elements::ElementDescriptor> m_current;
    int m_position = 0;
};

// The lists published after each successful attach of the player page; empty before the first.
struct SharedElementLists {
    PageElementList pageDivs, pageSpans, pageListItems, pageButtons, pageRadios, pageCheckboxes, pageLinks,
        pageImages, pageTextInputs, pageTextareas, pageSelects, pageFrameDocuments, pageFrameBodies;
};

}  // namespace elements
