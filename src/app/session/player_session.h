#pragma once
// The player session: the one owner of the cloud player page as the program sees it (the
// page document `playerPage` and its shared element lists), and the one way in for every
// request the user makes of the browsers. Requests wait in one queue and run one at a time,
// each once, in the order asked: attaching to the page and acting on its elements wait in
// nested event loops, during which the user can ask for more, and those wait their turn.
// Each request works on its own address as a value.
#include <QObject>
#include <deque>
#include <string>
#include <vector>

#include "app/session/play_request.h"
#include "app/config/endpoints.h"
#include "page/document/page_document.h"
#include "page/elements/page_element_list.h"
#include "web/lifeline.h"

namespace history { class HistoryStore; }

namespace session {

class AddressView;
class BrowserView;

class PlayerSession : public QObject {
    Q_OBJECT
public:
    // The session starts closed: what is asked before the program has started waits.
    PlayerSession(BrowserView& browsers, AddressView& address, history::HistoryStore& history,
                  config::Endpoints endpoints, QObject* parent = nullptr);
    ~PlayerSession() override;

    // Queues the request; while the session is open and nothing runs, the queue runs now.
    void request(PlayRequest request);
    // Requests that belong together, queued at once in this order (a later start's window
    // step and its plays).
    void request(std::vector<PlayRequest> requests);
    // At most this many requests wait. Each waiting play costs a turn of seconds at the player
    // page and a history record at quit: a thousand is hours of playing, more than anyone asks
    // for, while a flood of hand-overs can no longer grow the queue (and the quit) without end.
    static constexpr size_t kMaxWaiting = 1000;
    // Takes requests into the queue without running it: for a caller that must answer someone
    // before the first of them may start. runWaiting() then runs what waits, as request() does.
    // Requests that would take the queue past kMaxWaiting are refused together: false, and
    // none of them is taken.
    bool enqueue(std::vector<PlayRequest> requests);
    void runWaiting();
    // At quit: the plays still waiting are recorded in the history, unplayed, so a request that
    // was taken (a later start was told so) is not lost without a trace.
    void recordUnplayed();

    // Closed while the program starts up: requests wait in the queue. Opening runs them.
    void close();
    void open();
    bool isOpen() const { return m_open; }
    // Start-up's own steps (the update's download page, the start-page check) run at once,
    // ahead of what waits; only while the session is closed and nothing runs.
    void runNow(const PlayRequest& request);

    bool busy() const { return m_running; }
    size_t waitingCount() const { return m_waiting.size(); }

    const elements::SharedElementLists& elementLists() const { return m_lists; }
    document::PageDocument& playerDocument() { return m_document; }

signals:
    // The rules have begun a play: the clipboard watch goes on.
    void playBegan();
    // One request has run to its end.
    void requestFinished();

private:
    class RuleEffects;

    static bool quitting();
    // False when the session was destroyed while the request ran.
    bool runOne(const PlayRequest& request);
    void run(const PlayRequest& request);
    void runSubmit(const PlayRequest& request);
    void submitToPlayer(const std::string& address);
    // False when the session was destroyed while attaching.
    bool bindPlayerDocument();
    bool clickModeSwitch();  // false when the session was destroyed meanwhile
    void runStartPageCheck();
    void showChannel(const std::string& pageUrl);
    void parkSideBrowser();

    BrowserView& m_browsers;
    AddressView& m_address;
    history::HistoryStore& m_history;
    const config::Endpoints m_endpoints;
    elements::SharedElementLists m_lists;  // pageDivs, pageTextInputs, pageButtons, ...
    document::PageDocument m_document{m_lists};
    std::string m_pendingHistoryName;
    std::deque<PlayRequest> m_waiting;
    bool m_open = false;
    bool m_running = false;
    web::Lifeline m_lifeline;
};

}  // namespace session
