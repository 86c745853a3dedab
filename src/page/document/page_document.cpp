#include "page/document/page_document.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEnginePage>
#include <algorithm>

#include "page/document/page_bridge.h"
#include "web/diagnostics_log.h"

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

QCoro::Task<bool> PageDocument::attach(QWebEnginePage* webPage) {
    // A browser that has never been sent anywhere holds no document.
    if (!webPage || webPage->url().isEmpty()) co_return false;
    const web::Lifeline::Watch alive = m_lifeline.watch();
    const int loadWaitMs = m_loadWaitMs;
    const int callMs = m_callMs;
    // A play right after start-up or a navigation must see the page being loaded, not
    // the one before it; a page that never finishes is taken as it stands.
    const QPointer<QWebEnginePage> guard(webPage);
    QElapsedTimer waited;
    waited.start();
    co_await document::waitForLoad(webPage, loadWaitMs);
    if (!alive || !guard) co_return false;

    auto bridge = std::make_shared<document::PageBridge>(guard, callMs);
    auto documents = co_await bridge->collect();
    if (!alive) co_return false;
    // A navigation asked for just before attach shows as loading only a moment later; by
    // the time the collection has made its round trip it does, and the page is taken again.
    if (guard && guard->isLoading()) {
        co_await document::waitForLoad(guard,
                                       std::max<int>(0, loadWaitMs - static_cast<int>(waited.elapsed())));
        if (!alive || !guard) co_return false;
        bridge = std::make_shared<document::PageBridge>(guard, callMs);
        documents = co_await bridge->collect();
        if (!alive) co_return false;
    }
    if (!documents) co_return false;
    if (guard && guard->isLoading())
        web::logLine(web::LogArea::page,
                     "taken while still loading: " + guard->url().toString().toStdString());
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
    co_return true;
}

}  // namespace document
