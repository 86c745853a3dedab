#pragma once
// Synchronous calls into the browser-side script (page_bridge.js) of a WebEngine page.
// Requests travel as base64 of JSON, never as script text; answers come back as JSON.
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "page/elements/element_model.h"

class QWebEnginePage;

namespace document {

// Runs one request in the page's isolated world and waits for the answer with a local
// event loop, so the window stays responsive; nullopt on time-out, on a page that goes
// away meanwhile, or on an answer that is not a JSON object.
std::optional<QJsonObject> callBridge(QWebEnginePage* page, const QJsonObject& request, int timeoutMs);

// Waits while the page is loading, at most timeoutMs; false when it is still loading then
// or the page went away.
bool waitForLoad(QWebEnginePage* page, int timeoutMs);

// One collection of a page: the descriptors it reported, and the acting on them. Once
// the page has navigated away every request answers {ok = false}.
class PageBridge : public elements::ElementBridge {
public:
    PageBridge(QWebEnginePage* page, int callMs);

    std::optional<std::vector<elements::DocumentDescriptor>> collect();
    elements::ElementAnswer perform(const elements::ElementDescriptor& element, const elements::ElementRequest& request) override;

private:
    QPointer<QWebEnginePage> m_page;
    QString m_token;
    int m_callMs;
};

}  // namespace document
