#include "app/session/player_page.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>

#include "app/session/main_view.h"
#include "page/elements/answer.h"

namespace session {

namespace {

// How long a click has to start its navigation (the click's own answer included), and how
// long the started navigation has to be answered by the player page's site.
constexpr int kNavigationStartMs = 3000;
constexpr int kNavigationAnswerMs = 15000;

// Answers true once a navigation of the page that starts after this call has been answered
// (so the request has left the program), false when none starts in time, the site does not
// answer in time, or the page goes away.
elements::Answer<bool> navigationSent(QWebEnginePage* page) {
    auto [answer, complete] = elements::Answer<bool>::pending();
    const QPointer<QObject> anchor = new QObject;
    auto* deadline = new QTimer(anchor);
    deadline->setSingleShot(true);
    auto started = std::make_shared<bool>(false);
    auto finish = [complete = complete, anchor](bool sent) {
        complete(sent);
        if (anchor) anchor->deleteLater();
    };
    QObject::connect(deadline, &QTimer::timeout, anchor, [finish] { finish(false); });
    QObject::connect(page, &QWebEnginePage::loadStarted, anchor, [deadline, started] {
        *started = true;
        deadline->start(kNavigationAnswerMs);
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, anchor, [finish, started] {
        if (*started) finish(true);
    });
    QObject::connect(
        page, &QObject::destroyed, anchor, [finish] { finish(false); }, Qt::QueuedConnection);
    deadline->start(kNavigationStartMs);
    return answer;
}

}  // namespace

PlayerPage::PlayerPage(BrowserView& browsers) : m_browsers(browsers) {}

QCoro::Task<bool> PlayerPage::attach() {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    QWebEnginePage* page = m_browsers.playerPage();
    const bool attached = co_await m_document.attach(page);
    if (!alive) co_return false;
    if (attached) m_page = page;
    co_return attached;
}

QCoro::Task<bool> PlayerPage::submit(std::string address) {
    const web::Lifeline::Watch alive = m_lifeline.watch();
    m_lists.pageTextInputs.select("inputurl");
    co_await m_lists.pageTextInputs.setValue(address);
    if (!alive) co_return false;
    m_lists.pageButtons.select("playsubmit");
    // Watched from before the click: the form's navigation may start before the click answers.
    auto sent = m_page ? navigationSent(m_page) : elements::Answer<bool>::ready(false);
    const bool clicked = co_await m_lists.pageButtons.click();
    if (!alive || !clicked) co_return false;
    co_return co_await sent;
}

QCoro::Task<bool> PlayerPage::clickModeSwitch() {
    m_lists.pageDivs.select("layer1");
    co_return co_await m_lists.pageDivs.click();
}

}  // namespace session
