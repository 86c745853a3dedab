#pragma once
// The element model of a page shown in the embedded browser, as plain values: what
// the browser side reports about each element, how elements are sorted into lists by
// kind, and how a key picks one element of a list. No browser and no Qt here, so the
// rules run as tables of cases.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/elements/answer.h"

namespace elements {

// The lists of a page document, in the order of the document's fields.
enum class ElementKind {
    Buttons,
    Radios,
    Checkboxes,
    TextInputs,
    HiddenInputs,
    Images,
    Tables,
    Selects,
    Links,
    Divs,
    FrameDocuments,
    Forms,
    Textareas,
    Spans,
    ListItems,
    FrameBodies,
};
inline constexpr int kElementKindCount = 16;

// One element (or frame document) as the browser side reports it when the page is
// collected. `handle` names it in the browser-side registry of that collection.
struct ElementDescriptor {
    int handle = -1;
    std::string tag;   // lower-case local name; "#document" for a frame's document
    std::string type;  // an input's `type` as written in the page (the attribute; "text" when absent)
    std::string id;    // GBK
    std::string name;  // GBK
    int frame = 0;     // 0 for the top document, n for the n-th first-level frame

    bool operator==(const ElementDescriptor&) const = default;
};

// One document of the page: the top document (frame 0) or a readable first-level frame.
struct DocumentDescriptor {
    int frame = 0;
    ElementDescriptor document;               // the frame's document (unused for the top document)
    std::optional<ElementDescriptor> body;    // the frame's body element, when it has one
    std::vector<ElementDescriptor> elements;  // elements under body of the collected tags, document order
};

using ClassifiedElements = std::array<std::vector<ElementDescriptor>, kElementKindCount>;

// The list an input of this `type` belongs to; compared exactly, so "Text" belongs nowhere.
std::optional<ElementKind> inputKindOf(std::string_view type);

// The list a non-input element with this lower-case tag belongs to.
std::optional<ElementKind> tagKindOf(std::string_view tag);

// The tags the browser side collects under each body, in the order they are classified.
const std::vector<std::string>& collectedTags();

// Appends the elements of one document to the lists: first every input by its type,
// then the other tags in collectedTags() order, each in document order.
void classifyDocument(const std::vector<ElementDescriptor>& elementsUnderBody, ClassifiedElements& lists);

// The lists of a whole page: the top document first, then each frame in order, whose
// body goes to FrameBodies and whose document goes to FrameDocuments.
ClassifiedElements classifyPage(const std::vector<DocumentDescriptor>& documents);

// The 1-based position a key picks in a list, 0 for none: a whole number 1..count is a
// position; otherwise the first element whose id, or else name, equals the key exactly.
int locate(std::string_view key, const std::vector<ElementDescriptor>& elements);

// What a list asks the browser side to do with one element.
struct ElementRequest {
    std::string operation;  // "read", "readNumber", "write", "call", "visible", "disabled", ...
    std::string property;   // the property or method the operation names
    std::string text;       // GBK text to write
    int first = 0;          // option, row or cell index where the operation takes one
    int second = 0;
    std::optional<bool> flag;  // a bool argument, present or not
};

struct ElementAnswer {
    bool ok = false;   // false when the element is gone or the call failed
    std::string text;  // GBK
    long long number = 0;
};

// The browser side of one collection of a page. Answers {ok = false} once the page
// has navigated away or is gone. The answer comes later: the browser runs the request
// on its own time.
class ElementBridge {
public:
    virtual ~ElementBridge() = default;
    virtual Answer<ElementAnswer> perform(const ElementDescriptor& element,
                                          const ElementRequest& request) = 0;
};

}  // namespace elements
