// The element model over any descriptors a page can make the browser side report. The input's
// first line is a key; each further line is an element "tag TAB type TAB id TAB name", and a line
// "#frame" (or "#frame TAB body") starts the next frame's document.
#include <map>

#include "fuzz/support/fuzz_check.h"
#include "page/elements/element_model.h"
#include "page/elements/page_element_list.h"

namespace {

using elements::DocumentDescriptor;
using elements::ElementDescriptor;
using elements::ElementKind;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::optional<ElementKind> kindOf(const ElementDescriptor& element) {
    return element.tag == "input" ? elements::inputKindOf(element.type) : elements::tagKindOf(element.tag);
}

void checkLocate(const std::string& key, const std::vector<ElementDescriptor>& list) {
    const int found = elements::locate(key, list);
    FUZZ_CHECK(found >= 0 && found <= static_cast<int>(list.size()));
    auto named = [&](const ElementDescriptor& e) { return e.id == key || e.name == key; };
    int firstNamed = 0;
    for (size_t i = 0; i < list.size() && !firstNamed; ++i)
        if (named(list[i])) firstNamed = static_cast<int>(i + 1);
    // A key of digits is a position ("01" too) when it names one of the list.
    const bool digits = key.find_first_not_of("0123456789") == std::string::npos;
    const bool isPosition = found > 0 && digits && key.size() <= 12 && std::stoll(key) == found;
    FUZZ_CHECK(key.empty() ? found == 0 : (isPosition || found == firstNamed));

    elements::PageElementList pageList(list, nullptr);
    FUZZ_CHECK(pageList.select(key) == (found > 0));
    FUZZ_CHECK(pageList.position() == found);
    if (found > 0) FUZZ_CHECK(pageList.element() == list[static_cast<size_t>(found - 1)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = split(fuzz::bytesOf(data, size), '\n');
    const std::string key(lines[0]);
    std::vector<DocumentDescriptor> documents(1);
    int handle = 0;
    size_t elementCount = 0;
    for (size_t i = 1; i < lines.size() && i < 4096; ++i) {
        const auto fields = split(lines[i], '\t');
        ElementDescriptor element;
        element.handle = handle++;
        if (fields[0] == "#frame") {
            DocumentDescriptor frame;
            frame.frame = static_cast<int>(documents.size());
            frame.document = {element.handle, "#document", "", "", "", frame.frame};
            if (fields.size() > 1 && fields[1] == "body")
                frame.body = ElementDescriptor{handle++, "body", "", "", "", frame.frame};
            documents.push_back(frame);
            continue;
        }
        element.tag = fields[0];
        element.type = fields.size() > 1 ? std::string(fields[1]) : "text";
        element.id = fields.size() > 2 ? std::string(fields[2]) : "";
        element.name = fields.size() > 3 ? std::string(fields[3]) : "";
        element.frame = documents.back().frame;
        documents.back().elements.push_back(element);
        if (kindOf(element)) ++elementCount;
    }

    const elements::ClassifiedElements lists = elements::classifyPage(documents);
    size_t classified = 0;
    for (int k = 0; k < elements::kElementKindCount; ++k) {
        const auto kind = static_cast<ElementKind>(k);
        const auto& list = lists[static_cast<size_t>(k)];
        if (kind == ElementKind::FrameDocuments) {
            FUZZ_CHECK(list.size() == documents.size() - 1);
        } else if (kind == ElementKind::FrameBodies) {
            size_t bodies = 0;
            for (const auto& document : documents) bodies += document.body.has_value();
            FUZZ_CHECK(list.size() == bodies);
        } else {
            classified += list.size();
            // Every element sits in the list of its kind; frame by frame, and within a frame the
            // elements of one tag (inputs of one kind) in document order.
            std::map<std::pair<int, std::string>, int> lastHandle;
            int lastFrame = 0;
            for (const ElementDescriptor& element : list) {
                FUZZ_CHECK(kindOf(element) == kind);
                FUZZ_CHECK(element.frame >= lastFrame);
                lastFrame = element.frame;
                auto [it, first] = lastHandle.try_emplace({element.frame, element.tag}, element.handle);
                FUZZ_CHECK(first || it->second < element.handle);
                it->second = element.handle;
            }
        }
        checkLocate(key, list);
    }
    FUZZ_CHECK(classified == elementCount);
    return 0;
}
