#include "app/session/player_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "app/logging/logging.h"
#include "app/session/main_view.h"
#include "app/play/play_rules.h"
#include "catalogue/history/history_store.h"
#include "platform/qt_text/qt_text.h"
#include "web/encoding.h"
#include "web/page_fetch.h"

using history::HistoryStore;
using qt_text::fromGbk;

namespace session {

namespace {

const char* kindName(PlayRequest::Kind kind) {
    switch (kind) {
        case PlayRequest::Kind::Rules:
            return "play";
        case PlayRequest::Kind::Submit:
            return "submit";
        case PlayRequest::Kind::SwitchMode:
            return "mode switch";
        case PlayRequest::Kind::StartPageCheck:
            return "start-page check";
        case PlayRequest::Kind::ShowChannel:
            return "channel";
        case PlayRequest::Kind::ShowInPlayer:
            return "page in the player browser";
        case PlayRequest::Kind::WindowOnly:
            return "window steps";
    }
    return "";
}

QString describe(const PlayRequest& request) {
    return request.address.empty()
               ? QString::fromUtf8(kindName(request.kind))
               : QString::fromUtf8(kindName(request.kind)) + QLatin1Char(' ') + fromGbk(request.address);
}

// The player page carries this text when it starts in the mode the program wants.
const char* const kStartPageMarker = "遇302错误时点这切换";

// The player browser's height is the window's less this much after a submission, and less
// the other after a mode switch.
constexpr int kSubmitHeightLess = 52;
constexpr int kModeSwitchHeightLess = 22;

}  // namespace

// The rules' effects on the real page, window and history.
class PlayerSession::RuleEffects : public play::PlayEffects {
public:
    explicit RuleEffects(PlayerSession& session) : m_s(session) {}

    // The side browser visits the cloud page around the play but is never put on screen: the
    // play waits for the player page, and it would cover the player all that time.
    void beginPlay() override {
        emit m_s.playBegan();
        m_s.m_browsers.navigateSideBrowser(m_s.m_endpoints.cloudPage);
    }
    void showAddress(const std::string& address) override { m_s.m_address.showAddress(address); }
    void submit(const std::string& address) override { m_s.submitToPlayer(address); }
    void record(const std::string& name, const std::string& address) override {
        qCInfo(playLog).noquote() << "recorded" << fromGbk(name) << "|" << fromGbk(address);
        m_s.m_pendingHistoryName = name;
        m_s.m_history.AddHistoryRecord(m_s.m_pendingHistoryName, address);
    }
    void endPlay() override { m_s.m_browsers.setSideBrowserShown(false); }

private:
    PlayerSession& m_s;
};

PlayerSession::PlayerSession(BrowserView& browsers, AddressView& address, HistoryStore& history,
                             config::Endpoints endpoints, QObject* parent)
    : QObject(parent),
      m_browsers(browsers),
      m_address(address),
      m_history(history),
      m_endpoints(std::move(endpoints)) {}

PlayerSession::~PlayerSession() = default;

void PlayerSession::request(PlayRequest request) {
    std::vector<PlayRequest> one;
    one.push_back(std::move(request));
    this->request(std::move(one));
}

void PlayerSession::request(std::vector<PlayRequest> requests) {
    enqueue(std::move(requests));
    runWaiting();
}

void PlayerSession::enqueue(std::vector<PlayRequest> requests) {
    for (PlayRequest& request : requests) {
        qCInfo(playLog).noquote() << (m_running || !m_open ? "asked, waits its turn:" : "asked:")
                                  << describe(request);
        m_waiting.push_back(std::move(request));
    }
}

void PlayerSession::close() {
    m_open = false;
}

void PlayerSession::open() {
    m_open = true;
    runWaiting();
}

// Quitting aborts every fetch before anything else, so that is how the session knows.
bool PlayerSession::quitting() {
    return web::fetchesAborted();
}

void PlayerSession::runNow(const PlayRequest& request) {
    if (quitting()) return;
    if (m_open || m_running) {
        qCWarning(playLog).noquote() << "not run, the session is open or busy:" << describe(request);
        return;
    }
    m_running = true;
    if (!runOne(request)) return;
    m_running = false;
}

void PlayerSession::runWaiting() {
    // A request made while one runs comes from a nested event loop of that one: it waits in
    // the queue, and the loop below runs it once the running one has returned.
    if (!m_open || m_running) return;
    m_running = true;
    // Once the program quits, nothing more is played: the waits would end at once, unfinished.
    while (m_open && !m_waiting.empty() && !quitting()) {
        const PlayRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!runOne(next)) return;  // the program ended while the request waited for the page
    }
    m_running = false;
}

void PlayerSession::recordUnplayed() {
    // The rules name the record as a play would; nothing reaches the page or the window.
    class RecordOnly : public play::PlayEffects {
    public:
        explicit RecordOnly(HistoryStore& history) : m_history(history) {}
        void beginPlay() override {}
        void showAddress(const std::string&) override {}
        void submit(const std::string&) override {}
        void record(const std::string& name, const std::string& address) override {
            m_history.AddHistoryRecord(name, address);
        }
        void endPlay() override {}

    private:
        HistoryStore& m_history;
    };
    RecordOnly effects(m_history);
    while (!m_waiting.empty()) {
        const PlayRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (next.kind != PlayRequest::Kind::Rules) continue;
        qCInfo(playLog).noquote() << "recorded unplayed at quit:" << describe(next);
        play::ApplyPlayRules(next.address, effects);
    }
}

bool PlayerSession::runOne(const PlayRequest& request) {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    // The request's own loads of the other browsers start once it has acted on the player
    // page: a submission then reaches the player without waiting behind them.
    m_browsers.holdNavigations();
    QElapsedTimer clock;
    clock.start();
    run(request);
    if (!alive) return false;
    m_browsers.releaseNavigations();
    qCInfo(playLog).noquote() << "done:" << describe(request) << "in" << clock.elapsed() << "ms";
    emit requestFinished();
    return static_cast<bool>(alive);
}

void PlayerSession::run(const PlayRequest& request) {
    if (request.windowSteps) {
        const web::Lifeline::Watch alive = m_lifeline.watch();
        request.windowSteps();
        if (!alive) return;
    }
    if (request.parksSideBrowser) parkSideBrowser();
    switch (request.kind) {
        case PlayRequest::Kind::Rules: {
            m_address.showAddress(request.address);
            RuleEffects effects(*this);
            play::ApplyPlayRules(request.address, effects);
            break;
        }
        case PlayRequest::Kind::Submit:
            runSubmit(request);
            break;
        case PlayRequest::Kind::SwitchMode:
            if (!clickModeSwitch()) break;
            m_browsers.placePlayerBrowser(kModeSwitchHeightLess);
            break;
        case PlayRequest::Kind::StartPageCheck:
            runStartPageCheck();
            break;
        case PlayRequest::Kind::ShowChannel:
            showChannel(request.address);
            break;
        case PlayRequest::Kind::ShowInPlayer:
            m_browsers.navigatePlayerBrowser(request.address);
            break;
        case PlayRequest::Kind::WindowOnly:
            break;
    }
}

void PlayerSession::runSubmit(const PlayRequest& request) {
    std::optional<std::string> address = request.address;
    if (request.addressWhenDue) {
        // Importing a torrent may show its error box: a nested loop.
        const web::Lifeline::Watch alive = m_lifeline.watch();
        address = request.addressWhenDue();
        if (!alive || !address) return;
    }
    m_address.showAddress(*address);
    submitToPlayer(*address);
}

void PlayerSession::submitToPlayer(const std::string& address) {
    qCInfo(playLog).noquote() << "submitting" << fromGbk(address);
    m_browsers.placePlayerBrowser(kSubmitHeightLess);
    m_browsers.setContentBrowserShown(false);
    m_browsers.setPlayerBrowserShown(true);
    if (!bindPlayerDocument()) return;
    m_lists.pageTextInputs.select("inputurl");
    m_lists.pageTextInputs.setValue(address);
    m_lists.pageButtons.select("playsubmit");
    m_lists.pageButtons.click();
}

bool PlayerSession::bindPlayerDocument() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    m_document.attach(m_browsers.playerPage());  // waits for a page still loading
    if (!alive) return false;
    m_browsers.navigateContentBrowser(m_endpoints.makerHomePage());
    return true;
}

bool PlayerSession::clickModeSwitch() {
    if (!bindPlayerDocument()) return false;
    const web::Lifeline::Watch alive = m_lifeline.watch();
    m_lists.pageDivs.select("layer1");
    m_lists.pageDivs.click();
    return static_cast<bool>(alive);
}

void PlayerSession::runStartPageCheck() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    // TEMPORARY blocking wait, until the request queue awaits its requests: the fetch runs in the
    // event loop, which runs here until the fetch has answered.
    web::PendingPage pending = web::FetchPageText(m_endpoints.playerPage);
    while (!pending.await_ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::string page = pending.await_resume();
    if (!alive) return;
    if (page.find(web::Utf8ToGbk(kStartPageMarker)) != std::string::npos) return;
    clickModeSwitch();
}

void PlayerSession::showChannel(const std::string& pageUrl) {
    m_browsers.setPlayerBrowserShown(false);
    m_browsers.setContentBrowserShown(true);
    // Reloading the player page stops whatever film was playing there.
    m_browsers.navigatePlayerBrowser(m_endpoints.playerPage);
    m_browsers.navigateContentBrowser(pageUrl);
}

void PlayerSession::parkSideBrowser() {
    m_browsers.navigateSideBrowser(m_endpoints.cloudPage);
    m_browsers.setSideBrowserShown(false);
}

}  // namespace session
