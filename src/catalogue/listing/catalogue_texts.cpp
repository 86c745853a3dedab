/*
 * Builds each fixed pattern and marker once, in a function-local static, converting the UTF-8
 * source text to GBK so it matches page bytes directly.
 */
#include "catalogue/listing/catalogue_texts.h"

#include <initializer_list>

#include "web/encoding.h"

namespace listing {
namespace {

// Puts CR LF only between lines, optionally adds one after the last, and converts the whole result
// to GBK once. Example: {"a","b"} with true gives "a\r\nb\r\n" before conversion.
std::string joinLines(std::initializer_list<std::string> lines, bool endWithLineBreak) {
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty()) joined += "\r\n";
        joined += line;
    }
    if (endWithLineBreak) joined += "\r\n";
    return web::Utf8ToGbk(joined);
}

std::string spaces(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

}  // namespace

const std::string& categoryPattern() {
    // Group order matters: parseListing reads groups 1, 3, 7, 9, 11, 12 and 13 by number, so
    // adding or removing a group shifts every field after it.
    static const std::string pattern = joinLines(
        {
            " <a href=\"(.*?)\" class=\"i\"><img src=\"(.*?) alt=\"(.*?)\" /><(.*?)</em></a>",
            spaces(22) + "<div class=\"info\">",
            spaces(22) + "\t<h1 class=\"c0071bc\"><a href=\"(.*?)\">(.*?)</a><em> (.*?)</em></h1>",
            spaces(24) + "<div class=\"star\"><p class=\"sar sar(.*?)\"></p></div>",
            spaces(24) + "<p>主演：(.*?)</p>",
            spaces(24) + "<p><b>状态：(.*?)</b><b>地区：(.*?)</b></p>",
            spaces(24) + "<p><b>类型：(.*?)</b><b>更新：(.*?)</b></p>",
        },
        false);
    return pattern;
}

const std::string& searchPattern() {
    static const std::string pattern = joinLines(
        {
            "<a href=\"(.*?)\" class=\"i\"><img src=\"(.*?)\" alt=\"(.*?)\" /><em class=(.*?)",
            spaces(12) + "<div class=\"info\">",
            spaces(14) + "<h1 class=\"c0071bc\"><a href=\"(.*?)\">(.*?)</a><em> (.*?)</em></h1>",
            spaces(14) + "<div class=\"star\">",
            spaces(16) + "<p class=\"sar sar(.*?)\"></p>",
            spaces(14) + "</div>",
            spaces(14) + "<p>主演：(.*?)</p>",
            spaces(14) + "<p><b>状态：(.*?)</b><b>地区：(.*?)</b></p>",
            spaces(14) + "<p><b>类型：(.*?)</b><b>更新：(.*?)</b></p>",
        },
        true);
    return pattern;
}

const std::string& pagerPattern() {
    static const std::string pattern = web::Utf8ToGbk("页次:1/(.*?)页");
    return pattern;
}

const std::string& filmPagePattern() {
    // Kept as plain ASCII with no GBK conversion; the trailing space after </script> is part of
    // the match.
    static const std::string pattern = "GvodUrls = \"(.*?)\";</script> ";
    return pattern;
}

const std::string& searchMarker() {
    static const std::string marker = web::Utf8ToGbk("搜索");
    return marker;
}

}  // namespace listing
