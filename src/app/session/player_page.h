#pragma once
// The cloud player page in the player browser, as the session acts on it: the one way to its
// page document and element lists. Every step answers later; nothing here waits in a loop.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <string>

#include "page/document/page_document.h"
#include "page/elements/page_element_list.h"
#include "web/lifeline.h"

class QWebEnginePage;

namespace session {

class BrowserView;

class PlayerPage {
public:
    explicit PlayerPage(BrowserView& browsers);

    // Takes the page the player browser shows now (waiting for one still loading); false when
    // there is none or it does not answer. The lists of the last page taken stay otherwise.
    QCoro::Task<bool> attach();
    // Types the address into "inputurl" and clicks "playsubmit" on the page last taken; true
    // once the page has sent the form: its navigation has started and the page has answered
    // (bounded). False when nothing was clicked or no navigation started.
    QCoro::Task<bool> submit(std::string address);
    // Clicks the page's "layer1".
    QCoro::Task<bool> clickModeSwitch();

private:
    BrowserView& m_browsers;
    elements::SharedElementLists m_lists;  // pageDivs, pageTextInputs, pageButtons, ...
    document::PageDocument m_document{m_lists};
    QPointer<QWebEnginePage> m_page;  // the page last taken
    web::Lifeline m_lifeline;
};

}  // namespace session
