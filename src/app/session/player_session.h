#pragma once
// The player session: the one owner of the cloud player page as the program sees it (the
// page document `playerPage` and its shared element lists) and the one way in for every
// play. Attaching to the page and acting on its elements wait in nested event loops, during
// which the user can ask for another play; the session runs one request at a time, so a
// play never mixes with another, and each play works on its own address as a value.
#include <QObject>
#include <QPointer>
#include <deque>
#include <string>

#include "app/session/play_request.h"
#include "app/config/endpoints.h"
#include "page/document/page_document.h"
#include "page/elements/page_element_list.h"

namespace history { class HistoryStore; }

namespace session {

class AddressView;
class BrowserView;

class PlayerSession : public QObject {
    Q_OBJECT
public:
    PlayerSession(BrowserView& browsers, AddressView& address, history::HistoryStore& history,
                  config::Endpoints endpoints, QObject* parent = nullptr);
    ~PlayerSession() override;

    // Runs the request now or, while another one runs, when that one has finished. Of the
    // plays asked for meanwhile only the last one asked runs; a mode switch or start-page
    // check waits once and keeps its place.
    void request(PlayRequest request);
    bool busy() const { return m_running; }

    const elements::SharedElementLists& elementLists() const { return m_lists; }
    document::PageDocument& playerDocument() { return m_document; }

signals:
    // The rules have begun a play: the clipboard watch goes on.
    void playBegan();
    // One request has run to its end.
    void requestFinished();

private:
    class RuleEffects;

    void run(const PlayRequest& request);
    void submitToPlayer(const std::string& address);
    void bindPlayerDocument();
    void clickModeSwitch();
    void runStartPageCheck();

    BrowserView& m_browsers;
    AddressView& m_address;
    history::HistoryStore& m_history;
    const config::Endpoints m_endpoints;
    elements::SharedElementLists m_lists;  // pageDivs, pageTextInputs, pageButtons, ...
    document::PageDocument m_document{m_lists};
    std::string m_pendingHistoryName;
    std::deque<PlayRequest> m_waiting;
    bool m_running = false;
};

}  // namespace session
