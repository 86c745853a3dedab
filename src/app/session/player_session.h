#pragma once
// The player session: the one owner of the cloud player page as the program sees it, and the
// one way in for every request the user makes of the browsers. Requests wait in one queue and
// run one at a time, each once, in the order asked. A request that waits (for the player page,
// a fetch, a torrent's error box) is suspended; what the user asks meanwhile waits its turn.
// Each request works on its own address as a value.
#include <QCoro/QCoroTask>
#include <QObject>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/config/endpoints.h"
#include "app/session/play_request.h"
#include "app/session/player_page.h"
#include "catalogue/history/history_store.h"
#include "web/lifeline.h"

namespace history {
class HistoryStore;
}
namespace play {
struct PlayPlan;
}

namespace session {

class AddressView;
class BrowserView;

class PlayerSession : public QObject {
    Q_OBJECT
public:
    // The session starts closed: what is asked before the program has started waits. quitting
    // tells whether the program has begun to quit (then nothing more starts, and a running
    // request ends at its next wait); none: never.
    PlayerSession(BrowserView& browsers, AddressView& address, history::HistoryStore& history,
                  config::Endpoints endpoints, std::function<bool()> quitting = {},
                  QObject* parent = nullptr);
    ~PlayerSession() override;

    // The browsers' first pages, as the window is made: the cloud player page in the player
    // browser, the maker's home page in the content browser.
    void showStartPages();

    // Queues the request; while the session is open and nothing runs, the queue starts now.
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
    // At quit: the play under way, if its record is not yet written, and the plays still waiting
    // are recorded in the history, so a request that was taken (a later start was told so) is
    // not lost without a trace. The play under way then writes no record of its own.
    void recordUnplayed();

    // Closed while the program starts up: requests wait in the queue. Opening runs them.
    void close();
    void open();
    bool isOpen() const { return m_open; }
    // Start-up's own steps (the update's download page, the start-page check) run at once,
    // ahead of what waits; only while the session is closed and nothing runs. What is opened
    // meanwhile runs once the step has ended.
    QCoro::Task<> runNow(PlayRequest request);

    bool busy() const { return m_running; }
    size_t waitingCount() const { return m_waiting.size(); }

    // The side browser goes to the maker's cloud page, hidden: the copy prompt's play does this
    // at its turn, the film list and history windows when they close.
    void parkSideBrowser();

signals:
    // A play has begun: the clipboard watch goes on.
    void playBegan();
    // One request has run to its end.
    void requestFinished();

private:
    bool quitting() const { return m_quitting && m_quitting(); }
    QCoro::Task<> runQueue();
    QCoro::Task<> runOne(PlayRequest request);
    QCoro::Task<> run(PlayRequest request);
    QCoro::Task<> play(std::string address);
    QCoro::Task<> runSubmit(PlayRequest request);
    QCoro::Task<> submitToPlayer(std::string address);
    QCoro::Task<> bindPlayerDocument();
    QCoro::Task<> clickModeSwitch();
    QCoro::Task<> runStartPageCheck();
    void showChannel(const std::string& pageUrl);

    BrowserView& m_browsers;
    AddressView& m_address;
    history::HistoryStore& m_history;
    const config::Endpoints m_endpoints;
    const std::function<bool()> m_quitting;
    PlayerPage m_page{m_browsers};
    std::deque<PlayRequest> m_waiting;
    // The record of the play under way, until it is written (or written at quit).
    std::optional<history::HistoryRecord> m_recordDue;
    bool m_open = false;
    bool m_running = false;
    web::Lifeline m_lifeline;
};

}  // namespace session
