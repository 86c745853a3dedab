/*
 * Reads the browser bridge's reply text into element-model values without trusting its sizes or
 * numbers. answerObject parses the text. collectedDocuments or elementAnswer then read that
 * object, and descriptorFrom builds each element. The type, id and name strings from the page are
 * converted to GBK here, while tag is kept as the UTF-8 of toStdString.
 */
#include "page/document/bridge_answers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

#include "platform/qt_text/qt_text.h"

using elements::DocumentDescriptor;
using elements::ElementAnswer;
using elements::ElementDescriptor;
using qt_text::toGbk;

namespace document {

namespace {

ElementDescriptor descriptorFrom(const QJsonObject& object) {
    ElementDescriptor element;
    // A missing or non-integer "h" becomes -1, which PageBridge::perform refuses at once instead
    // of sending to the page.
    element.handle = object.value("h").toInt(-1);
    element.tag = object.value("tag").toString().toStdString();
    element.type = toGbk(object.value("type").toString());
    element.id = toGbk(object.value("id").toString());
    element.name = toGbk(object.value("name").toString());
    element.frame = object.value("frame").toInt();
    return element;
}

// A JSON number can be far outside what a long long holds; converting such a double is undefined.
long long boundedNumber(double number) {
    // NaN would pass through std::clamp unchanged, so non-finite values become 0 before clamping.
    if (!std::isfinite(number)) return 0;
    constexpr double kLimit = 9.2e18;  // just inside the range of a long long
    return static_cast<long long>(std::clamp(number, -kLimit, kLimit));
}

}  // namespace

std::optional<QJsonObject> answerObject(const QString& text) {
    const QJsonDocument answer = QJsonDocument::fromJson(text.toUtf8());
    if (!answer.isObject()) return std::nullopt;
    return answer.object();
}

std::optional<std::vector<DocumentDescriptor>> collectedDocuments(const QJsonObject& answer) {
    if (!answer.value("ok").toBool()) return std::nullopt;
    std::vector<DocumentDescriptor> documents;
    int collected = 0;
    for (const QJsonValue& value : answer.value("documents").toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonArray elements = object.value("elements").toArray();
        // Each document counts its elements plus one for itself. Two documents of 99999 elements
        // total exactly 200000 and pass; one more element anywhere refuses the whole answer.
        collected += static_cast<int>(elements.size()) + 1;
        if (collected > kMaxCollectedElements) return std::nullopt;
        DocumentDescriptor document;
        document.frame = object.value("frame").toInt();
        document.document = descriptorFrom(object.value("doc").toObject());
        // body stays empty unless "body" is an object, and classifyPage then adds nothing to
        // FrameBodies for that frame.
        if (object.value("body").isObject()) document.body = descriptorFrom(object.value("body").toObject());
        document.elements.reserve(static_cast<size_t>(elements.size()));
        for (const QJsonValue& element : elements)
            document.elements.push_back(descriptorFrom(element.toObject()));
        documents.push_back(std::move(document));
    }
    if (documents.empty()) return std::nullopt;
    return documents;
}

ElementAnswer elementAnswer(const QJsonObject& answer) {
    ElementAnswer result;
    result.ok = answer.value("ok").toBool();
    result.text = toGbk(answer.value("text").toString());
    result.number = boundedNumber(answer.value("number").toDouble());
    return result;
}

}  // namespace document
