#pragma once
// What the browser side of the bridge answers, read into the element model. The page decides
// what these bytes hold (a hostile page can make the bridge return anything), so reading them
// is a pure function of the text, bounded, and never trusts a count or a number.
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "page/elements/element_model.h"

namespace document {

// More elements than this in one collection are refused as a whole: no real page has them.
inline constexpr int kMaxCollectedElements = 200000;

// The answer text as a JSON object; nullopt for anything else.
std::optional<QJsonObject> answerObject(const QString& text);

// The documents of a "collect" answer, top document first; nullopt when the answer is a
// refusal, holds no document or holds more than kMaxCollectedElements elements.
std::optional<std::vector<elements::DocumentDescriptor>> collectedDocuments(const QJsonObject& answer);

// The answer to one "perform"; its number is held within the range of a long long.
elements::ElementAnswer elementAnswer(const QJsonObject& answer);

}  // namespace document
