/*
 * Sends JSON requests to the page's bridge script and turns each reply into an Answer that is
 * completed once. callBridge and waitForLoad each create an anchor object. The page callback, a
 * single-shot timer on that anchor and a queued watch of the page's destruction all call the same
 * finish. The first call wins because the completer ignores later ones. Deleting the anchor then
 * drops the timer and the watches. PageBridge puts a random token in every request and maps
 * replies through the bridge_answers readers.
 */
#include "page/document/page_bridge.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "page/document/bridge_answers.h"
#include "page/document/page_bridge_js.h"
#include "platform/qt_text/qt_text.h"
#include "web/diagnostics_log.h"

using elements::Answer;
using elements::DocumentDescriptor;
using elements::ElementAnswer;
using elements::ElementDescriptor;
using elements::ElementRequest;
using qt_text::fromGbk;

namespace document {

namespace {

using Reply = std::optional<QJsonObject>;

// The object a wait hangs its time-out and its watch of the page on; gone once answered, so
// nothing of the wait fires after its answer.
QPointer<QObject> newWaitAnchor() {
    // The anchor has no parent and is freed only through endWait; the timer makes sure that
    // happens at the latest when the time-out fires.
    return new QObject;
}

void endWait(const QPointer<QObject>& anchor) {
    // A late page callback that arrives after the anchor was deleted finds the QPointer null and
    // does nothing more.
    if (anchor) anchor->deleteLater();
}

}  // namespace

Answer<Reply> callBridge(QWebEnginePage* page, const QJsonObject& request, int timeoutMs) {
    if (!page) return Answer<Reply>::ready(std::nullopt);
    // Base64 holds only letters, digits, '+', '/' and '=', so the request can never end the quoted
    // string argument of run.
    const QByteArray payload = QJsonDocument(request).toJson(QJsonDocument::Compact).toBase64();
    const QString script = QString::fromUtf8(kPageBridgeScript) +
                           QStringLiteral("\n;window.__tavoliBridge.run('") + QString::fromLatin1(payload) +
                           QStringLiteral("');");

    auto [answer, complete] = Answer<Reply>::pending();
    const QPointer<QObject> anchor = newWaitAnchor();
    auto finish = [complete = complete, anchor](Reply reply) {
        complete(std::move(reply));
        endWait(anchor);
    };
    // The answer may arrive after the time-out; the completer drops it then.
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [finish](const QVariant& result) {
        // Only a string result is parsed; any other result type completes with nullopt.
        finish(result.typeId() == QMetaType::QString ? answerObject(result.toString()) : std::nullopt);
    });
    // The description is built now because the page may be gone by the time the timer fires.
    const std::string what = "\"" + request.value("cmd").toString().toStdString() + "\" to " +
                             page->url().toString().toStdString();
    // The timer's context is the anchor, so once an earlier answer has deleted the anchor the
    // timer never fires and the line is logged only on a real time-out.
    QTimer::singleShot(timeoutMs, anchor, [finish, what, timeoutMs] {
        web::logLine(web::LogArea::page,
                     "no answer to " + what + " within " + std::to_string(timeoutMs) + " ms");
        finish(std::nullopt);
    });
    // Queued: the wait resumes from the event loop, not from inside the page's destructor.
    QObject::connect(
        page, &QObject::destroyed, anchor, [finish] { finish(std::nullopt); }, Qt::QueuedConnection);
    return answer;
}

Answer<bool> waitForLoad(QWebEnginePage* page, int timeoutMs) {
    if (!page) return Answer<bool>::ready(false);
    // A page that is not loading answers true at once, with no anchor or timer.
    if (!page->isLoading()) return Answer<bool>::ready(true);
    auto [answer, complete] = Answer<bool>::pending();
    const QPointer<QObject> anchor = newWaitAnchor();
    const QPointer<QWebEnginePage> guard(page);
    auto finish = [complete = complete, anchor, guard] {
        // The result is judged when finish runs: a time-out while the page is still loading gives
        // false, and a destroyed page (null guard) gives false.
        complete(guard && !guard->isLoading());
        endWait(anchor);
    };
    QTimer::singleShot(timeoutMs, anchor, finish);
    // A redirect or a page that navigates on its own finishes more than one load.
    QObject::connect(page, &QWebEnginePage::loadFinished, anchor, [finish, guard] {
        // A loadFinished that is followed at once by another navigation leaves the page loading,
        // so the wait goes on.
        if (guard && !guard->isLoading()) finish();
    });
    QObject::connect(page, &QObject::destroyed, anchor, finish, Qt::QueuedConnection);
    return answer;
}

PageBridge::PageBridge(QWebEnginePage* page, int callMs)
    : m_page(page),
      m_token(QString::number(QRandomGenerator::global()->generate64(), 36)),
      m_callMs(callMs) {}

Answer<std::optional<std::vector<DocumentDescriptor>>> PageBridge::collect() {
    return callBridge(m_page, {{"cmd", "collect"}, {"token", m_token}}, m_callMs)
        .map([](const Reply& reply) -> std::optional<std::vector<DocumentDescriptor>> {
            if (!reply) return std::nullopt;
            return collectedDocuments(*reply);
        });
}

Answer<ElementAnswer> PageBridge::perform(const ElementDescriptor& element, const ElementRequest& request) {
    // A negative handle, such as -1 from a missing "h", answers the default {ok = false} without
    // calling the page.
    if (!m_page || element.handle < 0) return Answer<ElementAnswer>::ready({});
    QJsonObject call{{"cmd", "perform"},
                     {"token", m_token},
                     {"h", element.handle},
                     {"op", QString::fromStdString(request.operation)},
                     {"prop", QString::fromStdString(request.property)},
                     {"text", fromGbk(request.text)},
                     {"first", request.first},
                     {"second", request.second}};
    // "flag" is left out of the JSON when the request carries none, so the page can tell an absent
    // flag from false; selectedIndex relies on this.
    if (request.flag) call.insert("flag", *request.flag);
    return callBridge(m_page, call, m_callMs).map([](const Reply& reply) {
        // A time-out, a page that went away or an unparsable answer all give the default
        // ElementAnswer, with ok false, empty text and 0.
        return reply ? elementAnswer(*reply) : ElementAnswer{};
    });
}

}  // namespace document
