/*
 * Sorts collected descriptors into lists by kind and resolves keys to positions in them.
 * classifyPage walks the documents in order and has classifyDocument fill the lists for each one.
 * Inputs go in first by type, then the tags of kTagRules in table order, and that same order
 * defines collectedTags(). locate later picks one element of a finished list by position, id or
 * name.
 */
#include "page/elements/element_model.h"

namespace elements {

std::optional<ElementKind> inputKindOf(std::string_view type) {
    if (type == "button" || type == "submit" || type == "reset") return ElementKind::Buttons;
    if (type == "radio") return ElementKind::Radios;
    if (type == "checkbox") return ElementKind::Checkboxes;
    if (type == "text" || type == "password" || type == "file") return ElementKind::TextInputs;
    if (type == "hidden") return ElementKind::HiddenInputs;
    if (type == "image") return ElementKind::Images;
    return std::nullopt;
}

namespace {

struct TagRule {
    const char* tag;
    ElementKind kind;
};

// After the inputs, each tag in this order; this is what puts image inputs before
// `image` and `img`, and button inputs before `button` elements.
constexpr TagRule kTagRules[] = {
    {"form", ElementKind::Forms},         {"image", ElementKind::Images}, {"img", ElementKind::Images},
    {"button", ElementKind::Buttons},     {"table", ElementKind::Tables}, {"select", ElementKind::Selects},
    {"textarea", ElementKind::Textareas}, {"a", ElementKind::Links},      {"div", ElementKind::Divs},
    {"span", ElementKind::Spans},         {"li", ElementKind::ListItems},
};

std::vector<ElementDescriptor>& listOf(ClassifiedElements& lists, ElementKind kind) {
    return lists[static_cast<size_t>(kind)];
}

}  // namespace

std::optional<ElementKind> tagKindOf(std::string_view tag) {
    // A linear scan of the table; "input" and any tag not listed give nullopt.
    for (const TagRule& rule : kTagRules) {
        if (tag == rule.tag) return rule.kind;
    }
    return std::nullopt;
}

const std::vector<std::string>& collectedTags() {
    static const std::vector<std::string> tags = [] {
        // "input" leads because classifyDocument takes inputs before the tags of the table.
        std::vector<std::string> result{"input"};
        for (const TagRule& rule : kTagRules) result.emplace_back(rule.tag);
        return result;
    }();
    return tags;
}

void classifyDocument(const std::vector<ElementDescriptor>& elementsUnderBody, ClassifiedElements& lists) {
    for (const ElementDescriptor& element : elementsUnderBody) {
        // An input whose type matches no list, such as "email" or "Text", is dropped, since
        // "input" has no rule in kTagRules.
        if (element.tag != "input") continue;
        if (auto kind = inputKindOf(element.type)) listOf(lists, *kind).push_back(element);
    }
    // One pass over the document per rule, 11 in all. An input of type image lands in Images
    // before any img, even one that comes earlier in the document.
    for (const TagRule& rule : kTagRules) {
        for (const ElementDescriptor& element : elementsUnderBody) {
            if (element.tag == rule.tag) listOf(lists, rule.kind).push_back(element);
        }
    }
}

ClassifiedElements classifyPage(const std::vector<DocumentDescriptor>& documents) {
    ClassifiedElements lists;
    // The first document is taken as the top one: only its elements are classified, never its
    // document or body descriptor.
    bool top = true;
    for (const DocumentDescriptor& document : documents) {
        classifyDocument(document.elements, lists);
        if (!top) {
            if (document.body) listOf(lists, ElementKind::FrameBodies).push_back(*document.body);
            // Every later document goes to FrameDocuments but only those with a body go to
            // FrameBodies, so the two lists can differ in length and their positions need not
            // match.
            listOf(lists, ElementKind::FrameDocuments).push_back(document.document);
        }
        top = false;
    }
    return lists;
}

namespace {

// A key made only of decimal digits, as a number; nullopt for anything else or one too
// large to be a position.
std::optional<long long> wholeNumber(std::string_view key) {
    // At most 12 digits, so n stays below 10^12 and cannot overflow; "0007" reads as 7.
    if (key.empty() || key.size() > 12) return std::nullopt;
    long long n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int locate(std::string_view key, const std::vector<ElementDescriptor>& elements) {
    if (key.empty()) return 0;
    // A number out of range, such as "5" for a list of three, falls through to the id and name
    // search, so an element whose id is "5" is still found.
    if (auto n = wholeNumber(key); n && *n >= 1 && *n <= static_cast<long long>(elements.size())) {
        return static_cast<int>(*n);
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        // Both fields are tested per element, so an earlier element matching by name beats a later
        // one matching by id.
        if (elements[i].id == key || elements[i].name == key) return static_cast<int>(i + 1);
    }
    return 0;
}

}  // namespace elements
