#include "app/session/player_session.h"

#include <utility>

#include <QElapsedTimer>

#include "app/logging/logging.h"
#include "app/play/play_rules.h"
#include "app/session/main_view.h"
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

PlayerSession::PlayerSession(BrowserView& browsers, AddressView& address, HistoryStore& history,
                             config::Endpoints endpoints, std::function<bool()> quitting, QObject* parent)
    : QObject(parent),
      m_browsers(browsers),
      m_address(address),
      m_history(history),
      m_endpoints(std::move(endpoints)),
      m_quitting(std::move(quitting)) {}

PlayerSession::~PlayerSession() = default;

void PlayerSession::showStartPages() {
    m_browsers.navigatePlayerBrowser(m_endpoints.playerPage);
    m_browsers.navigateContentBrowser(m_endpoints.makerHomePage());
}

void PlayerSession::request(PlayRequest request) {
    std::vector<PlayRequest> one;
    one.push_back(std::move(request));
    this->request(std::move(one));
}

void PlayerSession::request(std::vector<PlayRequest> requests) {
    enqueue(std::move(requests));
    runWaiting();
}

bool PlayerSession::enqueue(std::vector<PlayRequest> requests) {
    if (m_waiting.size() + requests.size() > kMaxWaiting) {
        qCWarning(playLog).noquote() << "refused:" << requests.size() << "requests, with" << m_waiting.size()
                                     << "waiting already";
        return false;
    }
    for (PlayRequest& request : requests) {
        qCInfo(playLog).noquote() << (m_running || !m_open ? "asked, waits its turn:" : "asked:")
                                  << describe(request);
        m_waiting.push_back(std::move(request));
    }
    return true;
}

void PlayerSession::close() {
    m_open = false;
}

void PlayerSession::open() {
    m_open = true;
    runWaiting();
}

QCoro::Task<> PlayerSession::runNow(PlayRequest request) {
    if (quitting()) co_return;
    if (m_open || m_running) {
        qCWarning(playLog).noquote() << "not run, the session is open or busy:" << describe(request);
        co_return;
    }
    m_running = true;
    const web::Lifeline::Watch alive = m_lifeline.watch();
    co_await runOne(std::move(request));
    if (!alive) co_return;
    m_running = false;
    runWaiting();  // opened meanwhile
}

void PlayerSession::runWaiting() {
    // A request asked while one runs waits in the queue; the running queue takes it in turn.
    if (!m_open || m_running) return;
    runQueue();
}

QCoro::Task<> PlayerSession::runQueue() {
    m_running = true;
    const web::Lifeline::Watch alive = m_lifeline.watch();
    // Once the program quits, nothing more is played: the waits would end at once, unfinished.
    while (m_open && !m_waiting.empty() && !quitting()) {
        PlayRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        co_await runOne(std::move(next));
        if (!alive) co_return;  // the program ended while the request waited
    }
    m_running = false;
}

void PlayerSession::recordUnplayed() {
    // The rules name the record as a play would; nothing reaches the page or the window. The
    // records are written together, in one transaction: one sync, however many waited.
    std::vector<history::HistoryRecord> records;
    // The play under way first: its record was due once the page had it.
    if (auto due = std::exchange(m_recordDue, std::nullopt)) {
        qCInfo(playLog).noquote() << "recorded at quit, its play under way:" << fromGbk(due->address);
        records.push_back(std::move(*due));
    }
    while (!m_waiting.empty()) {
        const PlayRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (next.kind != PlayRequest::Kind::Rules) continue;
        qCInfo(playLog).noquote() << "recorded unplayed at quit:" << describe(next);
        if (const auto entry = play::ApplyPlayRules(next.address).recorded)
            records.push_back({entry->name, entry->address});
    }
    if (!records.empty()) m_history.addHistoryRecords(records);
}

QCoro::Task<> PlayerSession::runOne(PlayRequest request) {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    // The request's own loads of the other browsers start once it has acted on the player
    // page: a submission then reaches the player without waiting behind them.
    m_browsers.holdNavigations();
    QElapsedTimer clock;
    clock.start();
    co_await run(request);
    if (!alive) co_return;
    m_browsers.releaseNavigations();
    qCInfo(playLog).noquote() << "done:" << describe(request) << "in" << clock.elapsed() << "ms";
    emit requestFinished();
}

QCoro::Task<> PlayerSession::run(PlayRequest request) {
    if (request.windowSteps) request.windowSteps();
    if (request.parksSideBrowser) parkSideBrowser();
    const web::Lifeline::Watch alive = m_lifeline.watch();
    switch (request.kind) {
        case PlayRequest::Kind::Rules:
            co_await play(request.address);
            break;
        case PlayRequest::Kind::Submit:
            co_await runSubmit(std::move(request));
            break;
        case PlayRequest::Kind::SwitchMode:
            co_await clickModeSwitch();
            if (!alive) co_return;
            m_browsers.placePlayerBrowser(kModeSwitchHeightLess);
            break;
        case PlayRequest::Kind::StartPageCheck:
            co_await runStartPageCheck();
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

// One play, straight down: the rules say what to show, submit and record; the session does it
// in that order, the record once the player page has sent the submission.
QCoro::Task<> PlayerSession::play(std::string address) {
    m_address.showAddress(address);
    const play::PlayPlan plan = play::ApplyPlayRules(address);
    // The side browser visits the cloud page around the play but is never put on screen: the
    // play waits for the player page, and it would cover the player all that time.
    emit playBegan();
    m_browsers.navigateSideBrowser(m_endpoints.cloudPage);
    if (plan.shown) m_address.showAddress(*plan.shown);
    // Due from now on: a quit while the page is still being worked records it on the way out.
    if (plan.recorded) m_recordDue = history::HistoryRecord{plan.recorded->name, plan.recorded->address};
    if (plan.submitted) {
        const web::Lifeline::Watch alive = m_lifeline.watch();
        co_await submitToPlayer(*plan.submitted);
        if (!alive) co_return;
    }
    if (const auto due = std::exchange(m_recordDue, std::nullopt)) {
        qCInfo(playLog).noquote() << "recorded" << fromGbk(due->name) << "|" << fromGbk(due->address);
        m_history.AddHistoryRecord(due->name, due->address);
    }
    m_browsers.setSideBrowserShown(false);
}

QCoro::Task<> PlayerSession::runSubmit(PlayRequest request) {
    std::optional<std::string> address = request.address;
    if (request.addressWhenDue) {
        // Importing a torrent may show its error box and wait for it.
        const web::Lifeline::Watch alive = m_lifeline.watch();
        address = co_await request.addressWhenDue();
        if (!alive || !address) co_return;
    }
    m_address.showAddress(*address);
    co_await submitToPlayer(*address);
}

QCoro::Task<> PlayerSession::submitToPlayer(std::string address) {
    qCInfo(playLog).noquote() << "submitting" << fromGbk(address);
    m_browsers.placePlayerBrowser(kSubmitHeightLess);
    m_browsers.setContentBrowserShown(false);
    m_browsers.setPlayerBrowserShown(true);
    const web::Lifeline::Watch alive = m_lifeline.watch();
    co_await bindPlayerDocument();
    if (!alive || quitting()) co_return;
    // Done once the page has sent it: a request after this one may navigate the player browser.
    const bool sent = co_await m_page.submit(std::move(address));
    if (!alive) co_return;
    if (!sent) qCInfo(playLog) << "the player page sent no submission";
}

QCoro::Task<> PlayerSession::bindPlayerDocument() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    co_await m_page.attach();  // waits for a page still loading
    if (!alive) co_return;
    m_browsers.navigateContentBrowser(m_endpoints.makerHomePage());
}

QCoro::Task<> PlayerSession::clickModeSwitch() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    co_await bindPlayerDocument();
    if (!alive || quitting()) co_return;
    co_await m_page.clickModeSwitch();
}

QCoro::Task<> PlayerSession::runStartPageCheck() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    const std::string page = co_await web::FetchPageText(m_endpoints.playerPage);
    if (!alive || quitting()) co_return;
    if (page.find(web::Utf8ToGbk(kStartPageMarker)) != std::string::npos) co_return;
    co_await clickModeSwitch();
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
