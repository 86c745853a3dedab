#include "app/update/update_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/encoding.h"

using update::findNewerVersion;
using update::updateQuestionText;
using update::updateQuestionTitle;

namespace {

std::string gbk(const std::string& utf8) {
    return web::Utf8ToGbk(utf8);
}

// The maker's update page as it is served: the version paragraph, then the fixed second one.
std::string updatePage(const std::string& versionLine, const std::string& lineEnd = "\r\n") {
    return gbk("<html>\r\n<head><title>Tavoli影视盒</title></head>\r\n<body>\r\n" + versionLine + lineEnd +
               "<p>Tavoli开始v1.1 </p>" + lineEnd + "<p>感谢使用</p>\r\n</body>\r\n</html>\r\n");
}

TEST(UpdateCheck, FindsOnlyNewerVersions) {
    struct Row {
        std::string page;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {updatePage("<p>Tavoli影视盒v3.0</p>"), "3.0"},
        {updatePage("<p>Tavoli影视盒v2.9</p>"), std::nullopt},   // equal is not newer
        {updatePage("<p>Tavoli影视盒v2.10</p>"), std::nullopt},  // 2.1 < 2.9
        {updatePage("<p>Tavoli影视盒v2.91</p>"), "2.91"},
        {updatePage("<p>Tavoli影视盒v2.9000001</p>"), std::nullopt},  // 2.9 in single precision
        {updatePage("<p>Tavoli影视盒v10</p>"), "10"},
        {updatePage("<p>Tavoli影视盒v新版</p>"), std::nullopt},  // not a number: 0
        {updatePage("<p>Tavoli影视盒v</p>"), std::nullopt},
        {updatePage("<P>TAVOLI影视盒V3.5</P>"), "3.5"},               // letters match regardless of case
        {updatePage("<p>Tavoli影视盒v3.0</p>", "\n"), std::nullopt},  // LF line ends are not the page's
        {gbk("<p>Tavoli影视盒v3.0</p>\r\n<p>别的段落</p>\r\n"), std::nullopt},  // no second paragraph
        {"not here", std::nullopt},                                             // a missing page's body
        {"", std::nullopt},                                                     // unreachable page
        {updatePage("<p>Tavoli影视盒v3.2</p>") + updatePage("<p>Tavoli影视盒v2.0</p>"), "3.2"},  // first wins
    };
    int row = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(findNewerVersion(r.page), r.expected) << "row " << row << ": " << web::gbkToUtf8(r.page);
        ++row;
    }
}

TEST(UpdateCheck, QuestionNamesTheVersionAsThePageWroteIt) {
    EXPECT_EQ(updateQuestionText("3.0"), gbk("Tavoli影视盒升级到V3.0了！O(∩_∩)O"));
    EXPECT_EQ(updateQuestionText(gbk("3.0正式版")), gbk("Tavoli影视盒升级到V3.0正式版了！O(∩_∩)O"));
    EXPECT_EQ(updateQuestionTitle(), gbk("升级吗"));
    const auto version = findNewerVersion(updatePage("<p>Tavoli影视盒v3.0 </p>"));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(updateQuestionText(*version), gbk("Tavoli影视盒升级到V3.0 了！O(∩_∩)O"));
}

}  // namespace
