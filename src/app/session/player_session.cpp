#include "app/session/player_session.h"

#include <algorithm>
#include <memory>

#include <QElapsedTimer>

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
    }
    return "";
}

QString describe(const PlayRequest& request) {
    return request.isPlay()
               ? QString::fromUtf8(kindName(request.kind)) + QLatin1Char(' ') + fromGbk(request.address)
               : QString::fromUtf8(kindName(request.kind));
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

    void beginPlay() override {
        m_s.m_browsers.setSideBrowserShown(true);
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
    qCInfo(playLog).noquote() << (m_running ? "asked, waits for the running one:" : "asked:")
                              << describe(request);
    if (request.isPlay()) {
        // The last play asked for is the one the user wants; earlier waiting ones go.
        std::erase_if(m_waiting, [](const PlayRequest& waiting) {
            if (waiting.isPlay()) qCInfo(playLog).noquote() << "dropped:" << describe(waiting);
            return waiting.isPlay();
        });
        m_waiting.push_back(std::move(request));
    } else if (std::none_of(m_waiting.begin(), m_waiting.end(),
                            [&](const PlayRequest& waiting) { return waiting.kind == request.kind; })) {
        m_waiting.push_back(std::move(request));
    }
    // A request made while one runs comes from a nested event loop of that one: it waits in
    // the queue and the loop below runs it once the running one has returned.
    if (m_running) return;
    m_running = true;
    QPointer<PlayerSession> alive(this);
    while (!m_waiting.empty()) {
        const PlayRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The request's own loads of the other browsers start once it has acted on the
        // player page: a submission then reaches the player without waiting behind them.
        m_browsers.holdNavigations();
        QElapsedTimer clock;
        clock.start();
        run(next);
        if (!alive) return;  // the program ended while the request waited for the page
        m_browsers.releaseNavigations();
        qCInfo(playLog).noquote() << "done:" << describe(next) << "in" << clock.elapsed() << "ms";
        emit requestFinished();
        if (!alive) return;
    }
    m_running = false;
}

void PlayerSession::run(const PlayRequest& request) {
    if (request.prepare) request.prepare();
    switch (request.kind) {
        case PlayRequest::Kind::Rules: {
            m_address.showAddress(request.address);
            RuleEffects effects(*this);
            play::ApplyPlayRules(request.address, effects);
            break;
        }
        case PlayRequest::Kind::Submit:
            m_address.showAddress(request.address);
            submitToPlayer(request.address);
            break;
        case PlayRequest::Kind::SwitchMode:
            clickModeSwitch();
            m_browsers.placePlayerBrowser(kModeSwitchHeightLess);
            break;
        case PlayRequest::Kind::StartPageCheck:
            runStartPageCheck();
            break;
    }
}

void PlayerSession::submitToPlayer(const std::string& address) {
    qCInfo(playLog).noquote() << "submitting" << fromGbk(address);
    m_browsers.placePlayerBrowser(kSubmitHeightLess);
    m_browsers.setContentBrowserShown(false);
    m_browsers.setPlayerBrowserShown(true);
    bindPlayerDocument();
    m_lists.pageTextInputs.select("inputurl");
    m_lists.pageTextInputs.setValue(address);
    m_lists.pageButtons.select("playsubmit");
    m_lists.pageButtons.click();
}

void PlayerSession::bindPlayerDocument() {
    m_document.attach(m_browsers.playerPage());
    m_browsers.navigateContentBrowser(m_endpoints.makerHomePage());
}

void PlayerSession::clickModeSwitch() {
    bindPlayerDocument();
    m_lists.pageDivs.select("layer1");
    m_lists.pageDivs.click();
}

void PlayerSession::runStartPageCheck() {
    const std::string page = web::FetchPageText(m_endpoints.playerPage);
    if (page.find(web::Utf8ToGbk(kStartPageMarker)) != std::string::npos) return;
    clickModeSwitch();
}

}  // namespace session
