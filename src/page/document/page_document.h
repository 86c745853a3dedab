#pragma once
// The document shown in an embedded browser, sorted into element lists by kind.
// attach() collects the top document and every first-level frame it may read
// (same-origin), keeps the element references on the browser side where the page's own
// scripts cannot reach them, and publishes fresh shared lists.
#include <QCoro/QCoroTask>
#include <memory>

#include "page/elements/element_model.h"
#include "page/elements/page_element_list.h"
#include "web/lifeline.h"

class QWebEnginePage;

namespace document {

class PageDocument {
public:
    explicit PageDocument(elements::SharedElementLists& shared);
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    // False, with every list left as it was, when there is no page or no document, or the
    // browser does not answer. A page still loading is waited for first (bounded). Nothing is
    // published once the document is destroyed during the wait.
    QCoro::Task<bool> attach(QWebEnginePage* page);

    // New lists holding copies of the element references, with no current element.
    elements::PageElementList buttons() const { return list(elements::ElementKind::Buttons); }
    elements::PageElementList radios() const { return list(elements::ElementKind::Radios); }
    elements::PageElementList checkboxes() const { return list(elements::ElementKind::Checkboxes); }
    elements::PageElementList textInputs() const { return list(elements::ElementKind::TextInputs); }
    elements::PageElementList hiddenInputs() const { return list(elements::ElementKind::HiddenInputs); }
    elements::PageElementList images() const { return list(elements::ElementKind::Images); }
    elements::PageElementList tables() const { return list(elements::ElementKind::Tables); }
    elements::PageElementList selects() const { return list(elements::ElementKind::Selects); }
    elements::PageElementList links() const { return list(elements::ElementKind::Links); }
    elements::PageElementList divs() const { return list(elements::ElementKind::Divs); }
    elements::PageElementList frameDocuments() const { return list(elements::ElementKind::FrameDocuments); }
    elements::PageElementList textareas() const { return list(elements::ElementKind::Textareas); }
    elements::PageElementList spans() const { return list(elements::ElementKind::Spans); }
    elements::PageElementList listItems() const { return list(elements::ElementKind::ListItems); }
    elements::PageElementList frameBodies() const { return list(elements::ElementKind::FrameBodies); }

    // How long attach waits for a page that is still loading, and each browser call at most.
    void setTimeouts(int loadWaitMs, int callMs);

private:
    elements::PageElementList list(elements::ElementKind kind) const;

    elements::SharedElementLists& m_shared;
    elements::ClassifiedElements m_lists;
    std::shared_ptr<elements::ElementBridge> m_bridge;
    int m_loadWaitMs = 15000;
    int m_callMs = 5000;
    web::Lifeline m_lifeline;
};

}  // namespace document
