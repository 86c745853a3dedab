/*
 * Tests for the element model: inputKindOf maps an input's type to a kind by exact string
 * comparison, classifyDocument and classifyPage fill a ClassifiedElements array indexed by
 * ElementKind, locate turns a key into a 1-based position in one list, and collectedTags gives the
 * tag order. The helpers build descriptors with only handle, tag, type, id and name set. handles()
 * reduces one classified list to its handles, so each result compares as a plain vector of ints.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/elements/element_model.h"

using elements::ClassifiedElements;
using elements::DocumentDescriptor;
using elements::ElementDescriptor;
using elements::ElementKind;

namespace {

// id and name default to empty, so an element built without them matches no id or name key in
// locate.
ElementDescriptor tag(int handle, std::string tagName, std::string id = {}, std::string name = {}) {
    ElementDescriptor element;
    element.handle = handle;
    element.tag = std::move(tagName);
    element.id = std::move(id);
    element.name = std::move(name);
    return element;
}

// Only the type string set here decides the kind an input gets from inputKindOf.
ElementDescriptor input(int handle, std::string type, std::string id = {}, std::string name = {}) {
    ElementDescriptor element = tag(handle, "input", std::move(id), std::move(name));
    element.type = std::move(type);
    return element;
}

// body is optional so a frame without a body element can be described, as frame2 below is.
DocumentDescriptor document(int frame, ElementDescriptor doc, std::optional<ElementDescriptor> body,
                            std::vector<ElementDescriptor> elements) {
    DocumentDescriptor result;
    result.frame = frame;
    result.document = std::move(doc);
    result.body = std::move(body);
    result.elements = std::move(elements);
    return result;
}

std::vector<int> handles(const ClassifiedElements& lists, ElementKind kind) {
    std::vector<int> result;
    // The kind's enum value is the index into the classified lists.
    for (const ElementDescriptor& e : lists[static_cast<size_t>(kind)]) result.push_back(e.handle);
    return result;
}

TEST(InputKind, TypesAreComparedExactly) {
    struct Case {
        const char* type;
        std::optional<ElementKind> kind;
    };
    // Any difference in case, a trailing space, an empty type or an unlisted type such as "email"
    // gives no kind; "file" and "password" join "text" as text inputs.
    const Case cases[] = {
        {"button", ElementKind::Buttons},
        {"submit", ElementKind::Buttons},
        {"reset", ElementKind::Buttons},
        {"radio", ElementKind::Radios},
        {"checkbox", ElementKind::Checkboxes},
        {"text", ElementKind::TextInputs},
        {"password", ElementKind::TextInputs},
        {"file", ElementKind::TextInputs},
        {"hidden", ElementKind::HiddenInputs},
        {"image", ElementKind::Images},
        {"Text", std::nullopt},
        {"SUBMIT", std::nullopt},
        {"text ", std::nullopt},
        {"", std::nullopt},
        {"email", std::nullopt},
        {"search", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elements::inputKindOf(c.type), c.kind) << "type \"" << c.type << "\"";
    }
}

// Elements of one document in document order; each list keeps the classify order.
TEST(ClassifyDocument, KindsAndOrder) {
    // Handles equal positions 0 to 23, so each expected list reads directly as document positions;
    // "Text" at 6 and the tag "image" at 4 test exact matching and the separate image tag.
    const std::vector<ElementDescriptor> body = {
        tag(0, "button"),    input(1, "submit"),  tag(2, "img"),       input(3, "image"),
        tag(4, "image"),     input(5, "text"),    input(6, "Text"),    input(7, "password"),
        tag(8, "div"),       input(9, "reset"),   input(10, "file"),   tag(11, "span"),
        tag(12, "li"),       tag(13, "a"),        tag(14, "form"),     tag(15, "table"),
        tag(16, "select"),   tag(17, "textarea"), input(18, "radio"),  input(19, "checkbox"),
        input(20, "hidden"), tag(21, "div"),      input(22, "button"), tag(23, "p"),
    };
    ClassifiedElements lists;
    elements::classifyDocument(body, lists);

    struct Case {
        ElementKind kind;
        std::vector<int> handles;
    };
    // Within one kind the matching inputs come before the matching tags, so button 0 trails inputs
    // 1, 9 and 22. Frame kinds stay empty because classifyDocument sees a single document's
    // elements only.
    const Case cases[] = {
        {ElementKind::Buttons, {1, 9, 22, 0}},  // inputs first, then button elements
        {ElementKind::Images, {3, 4, 2}},       // image inputs, then image, then img
        {ElementKind::TextInputs, {5, 7, 10}},  // "Text" goes nowhere
        {ElementKind::Radios, {18}},
        {ElementKind::Checkboxes, {19}},
        {ElementKind::HiddenInputs, {20}},
        {ElementKind::Divs, {8, 21}},
        {ElementKind::Spans, {11}},
        {ElementKind::ListItems, {12}},
        {ElementKind::Links, {13}},
        {ElementKind::Forms, {14}},
        {ElementKind::Tables, {15}},
        {ElementKind::Selects, {16}},
        {ElementKind::Textareas, {17}},
        {ElementKind::FrameDocuments, {}},
        {ElementKind::FrameBodies, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handles(lists, c.kind), c.handles) << "kind " << static_cast<int>(c.kind);
    }
}

TEST(ClassifyPage, FramesComeAfterTheTopDocument) {
    // Handles are grouped by tens per document (0s top, 10s, 20s, 30s) so each result shows where
    // an element came from.
    const DocumentDescriptor top =
        document(0, tag(0, "#document"), tag(1, "body"), {input(2, "text", "a"), tag(3, "button")});
    const DocumentDescriptor frame1 =
        document(1, tag(10, "#document"), tag(11, "body"),
                 {input(12, "text", "inputurl"), input(13, "submit", "playsubmit")});
    const DocumentDescriptor frame2 = document(2, tag(20, "#document"), std::nullopt, {});
    const DocumentDescriptor frame3 = document(3, tag(30, "#document"), tag(31, "body"), {input(32, "text")});
    const ClassifiedElements lists = elements::classifyPage({top, frame1, frame2, frame3});

    EXPECT_EQ(handles(lists, ElementKind::TextInputs), (std::vector<int>{2, 12, 32}));
    // Per document: that document's inputs, then its button elements.
    EXPECT_EQ(handles(lists, ElementKind::Buttons), (std::vector<int>{3, 13}));
    // The top document is neither a frame document nor a frame body; a frame without a
    // body still gives its document.
    EXPECT_EQ(handles(lists, ElementKind::FrameDocuments), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(handles(lists, ElementKind::FrameBodies), (std::vector<int>{11, 31}));
    // "inputurl" is the id of handle 12, the second text input in {2, 12, 32}, so locate gives
    // position 2.
    EXPECT_EQ(elements::locate("inputurl", lists[static_cast<size_t>(ElementKind::TextInputs)]), 2);
}

TEST(Locate, KeyRules) {
    // Element 1 has name "5", element 2 name "shared", element 3 id "shared", which the key cases
    // below rely on.
    const std::vector<ElementDescriptor> three = {
        input(0, "text", "first", "5"),
        input(1, "text", "", "shared"),
        input(2, "text", "shared", "x"),
    };
    const std::vector<ElementDescriptor> numbered = {
        input(0, "text", "a"),
        input(1, "text", "b"),
        input(2, "text", "5"),
    };
    struct Case {
        const char* key;
        const std::vector<ElementDescriptor>* list;
        int expected;
    };
    // A numeral from 1 to the count, "02" included, picks that position. A larger number such as
    // "5" is tried as an id or name; "4" matches neither. "0", "-1", an overflowing numeral, the
    // empty key and an unknown word give 0.
    const Case cases[] = {
        {"", &three, 0},       {"1", &three, 1},       {"2", &three, 2},  {"3", &three, 3},
        {"02", &three, 2},     {"5", &numbered, 3},  // beyond the count: looked up as an id
        {"5", &three, 1},                            // ... or as a name
        {"4", &three, 0},      {"0", &three, 0},       {"-1", &three, 0}, {"99999999999999999999", &three, 0},
        {"shared", &three, 2},                        // a name ahead of an id: the first element wins
        {"first", &three, 1},  {"First", &three, 0},  // exact, case-sensitive
        {"x", &three, 3},      {"missing", &three, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elements::locate(c.key, *c.list), c.expected) << "key \"" << c.key << "\"";
    }
    // With an empty list even "1" is out of range and gives 0.
    EXPECT_EQ(elements::locate("1", {}), 0);
}

TEST(CollectedTags, InputsFirstThenTheTagOrder) {
    const std::vector<std::string> expected = {"input",  "form",     "image", "img", "button", "table",
                                               "select", "textarea", "a",     "div", "span",   "li"};
    EXPECT_EQ(elements::collectedTags(), expected);
}

}  // namespace
