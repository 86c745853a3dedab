// The bridge's answers read into the element model, without a browser: what a page can make
// the browser side return, down to the lists built from it.
#include <gtest/gtest.h>

#include <string>

#include "page/document/bridge_answers.h"

using document::answerObject;
using document::collectedDocuments;
using document::elementAnswer;
using elements::ElementKind;

namespace {

// Builds a collect answer whose first document is frame 0, with document handle 0 and body handle
// 1, and splices elementsJson into its elements array. frames is pasted after that document's
// closing brace, so it must begin with a comma to add more documents.
QString collectAnswer(const std::string& elementsJson, const std::string& frames = "") {
    return QString::fromStdString(R"({"ok":true,"documents":[{"frame":0,"doc":{"h":0,"tag":"#document"},)"
                                  R"("body":{"h":1,"tag":"body"},"elements":[)" +
                                  elementsJson + "]}" + frames + "]}");
}

// One top document with three elements, plus a frame document holding one link. The frame document
// has no "body" key, so its body stays empty: FrameBodies is expected empty while FrameDocuments
// has one entry.
TEST(BridgeAnswers, ACollectionBecomesTheListsOfThePage) {
    const auto object = answerObject(collectAnswer(
        R"({"h":2,"tag":"input","type":"text","id":"inputurl","name":"\u4e2d"},)"
        R"({"h":3,"tag":"input","type":"submit","name":"playsubmit"},{"h":4,"tag":"div","id":"layer1"})",
        R"(,{"frame":1,"doc":{"h":5,"tag":"#document","frame":1},"elements":[{"h":6,"tag":"a","frame":1}]})"));
    ASSERT_TRUE(object);
    const auto documents = collectedDocuments(*object);
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->size(), 2u);
    EXPECT_EQ((*documents)[0].elements[0].name, "\xD6\xD0");  // texts arrive as GBK
    EXPECT_FALSE((*documents)[1].body.has_value());

    const auto lists = elements::classifyPage(*documents);
    auto list = [&](ElementKind kind) { return lists[static_cast<size_t>(kind)]; };
    EXPECT_EQ(elements::locate("inputurl", list(ElementKind::TextInputs)), 1);
    EXPECT_EQ(elements::locate("playsubmit", list(ElementKind::Buttons)), 1);
    EXPECT_EQ(elements::locate("layer1", list(ElementKind::Divs)), 1);
    EXPECT_EQ(list(ElementKind::Links).size(), 1u);
    EXPECT_EQ(list(ElementKind::FrameDocuments).size(), 1u);
    EXPECT_TRUE(list(ElementKind::FrameBodies).empty());
}

// What the page can make the bridge return that is not a collection: nothing is taken.
TEST(BridgeAnswers, AnythingButACollectionGivesNoDocuments) {
    // Each of these parses as a JSON object but fails as a collection: ok is false, documents is
    // an empty array, documents is an object, ok is a string rather than true, or ok is missing.
    const char* const refused[] = {
        R"({"ok":false,"documents":[{"frame":0,"elements":[]}]})",
        R"({"ok":true,"documents":[]})",
        R"({"ok":true,"documents":{"0":{}}})",
        R"({"ok":"yes","documents":[{}]})",
        R"({"documents":[{}]})",
    };
    for (const char* text : refused) {
        const auto object = answerObject(QString::fromUtf8(text));
        ASSERT_TRUE(object) << text;
        EXPECT_FALSE(collectedDocuments(*object)) << text;
    }
    // Empty text, an array, a bare string, truncated JSON and null give no object at all.
    for (const char* text : {"", "[1,2]", "\"ok\"", "{\"ok\":true", "null"})
        EXPECT_FALSE(answerObject(QString::fromUtf8(text))) << text;
}

// Fields of the wrong kind read as nothing: a handle that is not a whole number names no element.
TEST(BridgeAnswers, FieldsOfTheWrongKindReadAsNothing) {
    // The handle is given as a string, as 1e300 and as 2.5, and the last entry is the bare number
    // 7. All four still yield an element, each with handle -1; the array id reads as an empty id,
    // and the non-object entry reads with an empty tag.
    const auto documents = collectedDocuments(*answerObject(collectAnswer(
        R"({"h":"2","tag":"input","type":"text","id":["x"]},{"h":1e300,"tag":"div"},{"h":2.5,"tag":"span"},7)")));
    ASSERT_TRUE(documents);
    const auto& found = (*documents)[0].elements;
    ASSERT_EQ(found.size(), 4u);
    for (const auto& element : found) EXPECT_EQ(element.handle, -1) << element.tag;
    EXPECT_EQ(found[0].id, "");
    EXPECT_EQ(found[3].tag, "");
}

TEST(BridgeAnswers, APageReportingTooManyElementsIsRefused) {
    std::string many;
    // kMaxCollectedElements entries with trailing commas, plus one more without a comma, so the
    // JSON stays valid and holds exactly one element over the limit.
    for (int i = 0; i < document::kMaxCollectedElements; ++i) many += R"({"tag":"a"},)";
    many += R"({"tag":"a"})";
    EXPECT_FALSE(collectedDocuments(*answerObject(collectAnswer(many))));
}

// ok counts only when it is the boolean true. The number is truncated toward zero (-3.9 gives -3),
// clamped to ±9200000000000000000 when out of range, and read as 0 when it is not a number. It is
// still read when ok is refused.
TEST(BridgeAnswers, AnOperationsNumberStaysWithinRange) {
    struct Case {
        const char* answer;
        bool ok;
        long long number;
    } cases[] = {
        {R"({"ok":true,"text":"a","number":12})", true, 12},
        {R"({"ok":true,"number":-3.9})", true, -3},
        {R"({"ok":true,"number":1e300})", true, 9200000000000000000LL},
        {R"({"ok":true,"number":-1e300})", true, -9200000000000000000LL},
        {R"({"ok":true,"number":"12"})", true, 0},
        {R"({"ok":1,"number":12})", false, 12},
        {R"({})", false, 0},
    };
    for (const Case& c : cases) {
        const auto answer = elementAnswer(*answerObject(QString::fromUtf8(c.answer)));
        EXPECT_EQ(answer.ok, c.ok) << c.answer;
        EXPECT_EQ(answer.number, c.number) << c.answer;
    }
}

}  // namespace
