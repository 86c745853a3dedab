#include "page/document/page_bridge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

#include "page/document/page_bridge_js.h"
#include "platform/qt_text/qt_text.h"
#include "web/fetch_hooks.h"

using elements::DocumentDescriptor;
using elements::ElementAnswer;
using elements::ElementDescriptor;
using elements::ElementRequest;
using qt_text::fromGbk;
using qt_text::toGbk;

namespace document {

namespace {

struct PendingCall {
    QEventLoop loop;
    std::optional<QString> answer;
};

ElementDescriptor descriptorFrom(const QJsonObject& object) {
    ElementDescriptor element;
    element.handle = object.value("h").toInt(-1);
    element.tag = object.value("tag").toString().toStdString();
    element.type = toGbk(object.value("type").toString());
    element.id = toGbk(object.value("id").toString());
    element.name = toGbk(object.value("name").toString());
    element.frame = object.value("frame").toInt();
    return element;
}

}  // namespace

std::optional<QJsonObject> callBridge(QWebEnginePage* page, const QJsonObject& request, int timeoutMs) {
    if (!page) return std::nullopt;
    const QByteArray payload = QJsonDocument(request).toJson(QJsonDocument::Compact).toBase64();
    const QString script = QString::fromUtf8(kPageBridgeScript) +
                           QStringLiteral("\n;window.__tavoliBridge.run('") + QString::fromLatin1(payload) +
                           QStringLiteral("');");

    // The answer may arrive after the time-out, when this call is long gone.
    auto pending = std::make_shared<PendingCall>();
    std::weak_ptr<PendingCall> weak = pending;
    QPointer<QWebEnginePage> guard(page);
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [weak](const QVariant& result) {
        if (auto call = weak.lock()) {
            call->answer = result.typeId() == QMetaType::QString ? result.toString() : QString();
            call->loop.quit();
        }
    });
    if (!pending->answer) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &pending->loop, &QEventLoop::quit);
        QObject::connect(page, &QObject::destroyed, &pending->loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        pending->loop.exec();
    }
    if (guard && !pending->answer)
        web::logLine(web::LogArea::page, "no answer from " + guard->url().toString().toStdString() + " to \"" +
                                        request.value("cmd").toString().toStdString() + "\" within " +
                                        std::to_string(timeoutMs) + " ms");
    if (!guard || !pending->answer) return std::nullopt;
    const QJsonDocument answer = QJsonDocument::fromJson(pending->answer->toUtf8());
    if (!answer.isObject()) return std::nullopt;
    return answer.object();
}

bool waitForLoad(QWebEnginePage* page, int timeoutMs) {
    if (!page) return false;
    if (!page->isLoading()) return true;
    QPointer<QWebEnginePage> guard(page);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A redirect or a page that navigates on its own finishes more than one load.
    // Once the program quits, exec() returns at once without waiting: stop then, or this spins.
    while (guard && guard->isLoading() && timer.isActive()) {
        if (loop.exec() != 0 || QCoreApplication::closingDown()) break;
    }
    return guard && !guard->isLoading();
}

PageBridge::PageBridge(QWebEnginePage* page, int callMs)
    : m_page(page),
      m_token(QString::number(QRandomGenerator::global()->generate64(), 36)),
      m_callMs(callMs) {}

std::optional<std::vector<DocumentDescriptor>> PageBridge::collect() {
    auto answer = callBridge(m_page, {{"cmd", "collect"}, {"token", m_token}}, m_callMs);
    if (!answer || !answer->value("ok").toBool()) return std::nullopt;
    std::vector<DocumentDescriptor> documents;
    for (const QJsonValue& value : answer->value("documents").toArray()) {
        const QJsonObject object = value.toObject();
        DocumentDescriptor document;
        document.frame = object.value("frame").toInt();
        document.document = descriptorFrom(object.value("doc").toObject());
        if (object.value("body").isObject()) document.body = descriptorFrom(object.value("body").toObject());
        for (const QJsonValue& element : object.value("elements").toArray()) {
            document.elements.push_back(descriptorFrom(element.toObject()));
        }
        documents.push_back(std::move(document));
    }
    if (documents.empty()) return std::nullopt;
    return documents;
}

ElementAnswer PageBridge::perform(const ElementDescriptor& element, const ElementRequest& request) {
    if (!m_page || element.handle < 0) return {};
    QJsonObject call{{"cmd", "perform"},
                     {"token", m_token},
                     {"h", element.handle},
                     {"op", QString::fromStdString(request.operation)},
                     {"prop", QString::fromStdString(request.property)},
                     {"text", fromGbk(request.text)},
                     {"first", request.first},
                     {"second", request.second}};
    if (request.flag) call.insert("flag", *request.flag);
    auto answer = callBridge(m_page, call, m_callMs);
    if (!answer) return {};
    ElementAnswer result;
    result.ok = answer->value("ok").toBool();
    result.text = toGbk(answer->value("text").toString());
    result.number = static_cast<long long>(answer->value("number").toDouble());
    return result;
}

}  // namespace document
