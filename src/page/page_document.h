#pragma once
// The document shown in an embedded browser, sorted into element lists by kind.
// attach() collects the top document and every first-level frame it may read
// (same-origin), keeps the element references on the browser side where the page's own
// scripts cannot reach them, and publishes fresh shared lists.
#include <memory>

#include "page/element_model.h"
#include "page/page_element_list.h"

class QWebEnginePage;

class PageDocument {
public:
    explicit PageDocument(SharedElementLists& shared);
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    // False, with every list left as it was, when there is no page or no document, or the
    // browser does not answer. A page still loading is waited for first (bounded).
    bool attach(QWebEnginePage* page);

    // New lists holding copies of the element references, with no current element.
    PageElementList buttons() const { return list(page::ElementKind::Buttons); }
    PageElementList radios() const { return list(page::ElementKind::Radios); }
    PageElementList checkboxes() const { return list(page::ElementKind::Checkboxes); }
    PageElementList textInputs() const { return list(page::ElementKind::TextInputs); }
    PageElementList hiddenInputs() const { return list(page::ElementKind::HiddenInputs); }
    PageElementList images() const { return list(page::ElementKind::Images); }
    PageElementList tables() const { return list(page::ElementKind::Tables); }
    PageElementList selects() const { return list(page::ElementKind::Selects); }
    PageElementList links() const { return list(page::ElementKind::Links); }
    PageElementList divs() const { return list(page::ElementKind::Divs); }
    PageElementList frameDocuments() const { return list(page::ElementKind::FrameDocuments); }
    PageElementList textareas() const { return list(page::ElementKind::Textareas); }
    PageElementList spans() const { return list(page::ElementKind::Spans); }
    PageElementList listItems() const { return list(page::ElementKind::ListItems); }
    PageElementList frameBodies() const { return list(page::ElementKind::FrameBodies); }

    // How long attach waits for a page that is still loading, and each browser call at most.
    void setTimeouts(int loadWaitMs, int callMs);

private:
    PageElementList list(page::ElementKind kind) const;

    SharedElementLists& m_shared;
    page::ClassifiedElements m_lists;
    std::shared_ptr<page::ElementBridge> m_bridge;
    int m_loadWaitMs = 15000;
    int m_callMs = 5000;
};
