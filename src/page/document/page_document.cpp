#include "page/document/page_document.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEnginePage>
#include <algorithm>

#include "page/document/page_bridge.h"
#include "web/fetch_hooks.h"

using elements::ElementKind;
using elements::PageElementList;
using elements::SharedElementLists;

namespace document {

PageDocument::PageDocument(SharedElementLists& shared) : m_shared(shared) {}

PageDocument::~PageDocument() = default;

void PageDocument::setTimeouts(int loadWaitMs, int callMs) {
    m_loadWaitMs = loadWaitMs;
    m_callMs = callMs;
}

PageElementList PageDocument::list(ElementKind kind) const {
    return PageElementList(m_lists[static_cast<size_t>(kind)], m_bridge);
}

bool PageDocument::attach(QWebEnginePage* webPage) {
    // A browser that has never been sent anywhere holds no document.
    if (!webPage || webPage->url().isEmpty()) return false;
    // A play right after start-up or a navigation must see the page being loaded, not
    // the one before it; a page that never finishes is taken as it stands.
    QPointer<QWebEnginePage> guard(webPage);
    QElapsedTimer waited;
    waited.start();
    document::waitForLoad(webPage, m_loadWaitMs);

    auto bridge = std::make_shared<document::PageBridge>(webPage, m_callMs);
    auto documents = bridge->collect();
    // A navigation asked for just before attach shows as loading only a moment later; by
    // the time the collection has made its round trip it does, and the page is taken again.
    if (guard && guard->isLoading()) {
        document::waitForLoad(guard, std::max<int>(0, m_loadWaitMs - static_cast<int>(waited.elapsed())));
        bridge = std::make_shared<document::PageBridge>(guard, m_callMs);
        documents = bridge->collect();
    }
    if (!documents) return false;
    if (guard && guard->isLoading())
        web::logLine(web::LogArea::page, "taken while still loading: " + guard->url().toString().toStdString());
    m_lists = elements::classifyPage(*documents);
    m_bridge = std::move(bridge);

    m_shared.pageDivs = divs();
    m_shared.pageSpans = spans();
    m_shared.pageListItems = listItems();
    m_shared.pageButtons = buttons();
    m_shared.pageRadios = radios();
    m_shared.pageCheckboxes = checkboxes();
    m_shared.pageLinks = links();
    m_shared.pageImages = images();
    m_shared.pageTextInputs = textInputs();
    m_shared.pageTextareas = textareas();
    m_shared.pageSelects = selects();
    m_shared.pageFrameDocuments = frameDocuments();
    m_shared.pageFrameBodies = frameBodies();
    return true;
}

}  // namespace document
