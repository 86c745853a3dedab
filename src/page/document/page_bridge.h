#pragma once
// Calls into the browser-side script (page_bridge.js) of a WebEngine page. Requests travel
// as base64 of JSON, never as script text; answers come back as JSON. Every call answers
// later, from the event loop: when the page answers, when its time runs out or once the page
// is gone, whichever comes first, and exactly once.
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "page/elements/answer.h"
#include "page/elements/element_model.h"

class QWebEnginePage;

namespace document {

// Runs one request in the page's isolated world; nullopt on time-out, on a page that goes
// away meanwhile, or on an answer that is not a JSON object.
elements::Answer<std::optional<QJsonObject>> callBridge(QWebEnginePage* page, const QJsonObject& request,
                                                        int timeoutMs);

// Answers once the page is not loading, or after timeoutMs at most: true when it has finished
// loading then, false when it is still loading or went away.
elements::Answer<bool> waitForLoad(QWebEnginePage* page, int timeoutMs);

// One collection of a page: the descriptors it reported, and the acting on them. Once
// the page has navigated away every request answers {ok = false}.
class PageBridge : public elements::ElementBridge {
public:
    PageBridge(QWebEnginePage* page, int callMs);

    elements::Answer<std::optional<std::vector<elements::DocumentDescriptor>>> collect();
    elements::Answer<elements::ElementAnswer> perform(const elements::ElementDescriptor& element,
                                                      const elements::ElementRequest& request) override;

private:
    QPointer<QWebEnginePage> m_page;
    QString m_token;
    int m_callMs;
};

}  // namespace document
