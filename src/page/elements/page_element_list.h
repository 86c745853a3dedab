#pragma once
// One list of elements of one kind of a page, with a current element chosen by a key.
// Positions count from 1, 0 meaning none. Choosing works on the list itself; every operation
// on the current element asks the browser and answers later (co_await it), with nothing
// (false, "" or 0) when no element has been selected or the page has moved on. An operation
// works on the element current when it is asked, whatever is selected before its answer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page/elements/answer.h"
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

    Answer<std::string> name() const;
    Answer<std::string> id() const;
    Answer<std::string> value() const;
    Answer<bool> setValue(const std::string& gbkText);  // the value becomes the text, verbatim
    Answer<bool> focus();
    Answer<bool> click();  // like a user's click: the page's handlers run, a submit button submits

    Answer<bool> visible() const;     // true unless style display is "none"
    Answer<bool> visible(bool show);  // display "block" or "none"; returns the new state
    Answer<bool> disabled() const;
    Answer<bool> disabled(bool disable);

    Answer<std::string> href() const;
    Answer<std::string> src() const;
    Answer<int> width() const;
    Answer<int> height() const;
    Answer<std::string> title() const;
    Answer<std::string> outerHTML() const;
    Answer<std::string> outerText() const;
    Answer<std::string> innerHTML() const;
    Answer<std::string> innerText() const;
    Answer<std::string> type() const;
    Answer<bool> setInnerHTML(const std::string& gbkText);
    Answer<bool> setInnerText(const std::string& gbkText);
    Answer<bool> setOuterHTML(const std::string& gbkText);
    Answer<bool> setOuterText(const std::string& gbkText);

    // Radios and checkboxes.
    Answer<bool> checked() const;
    Answer<bool> checked(bool check);
    // Selects.
    Answer<int> optionCount() const;
    Answer<int> selectedIndex() const;
    Answer<bool> setSelectedIndex(int index);
    Answer<std::string> optionText(int index) const;  // 0-based option index
    // Tables (0-based rows and cells).
    Answer<int> rowCount() const;
    Answer<int> cellCount(int row) const;
    Answer<std::string> cellOuterText(int row, int cell) const;
    Answer<std::string> cellOuterHTML(int row, int cell) const;
    // Frame bodies.
    Answer<std::string> contentEditable() const;

private:
    Answer<elements::ElementAnswer> perform(const elements::ElementRequest& request) const;
    Answer<std::string> readText(const char* property) const;
    Answer<int> readNumber(elements::ElementRequest request) const;
    Answer<bool> writeText(const char* property, const std::string& gbkText);
    // Writes a state and reads it back.
    Answer<bool> writeFlag(const char* operation, bool on);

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
