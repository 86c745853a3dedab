/*
 * Builds GBK page text in the catalogue site's layout for the parser and controller tests:
 * category and search items, whole listing pages with an optional pager line, and film pages
 * carrying address blocks. Film holds UTF-8 defaults that a test overrides field by field. films()
 * makes numbered lists, and the page builders join the items made from them. Spacing, tabs and CR
 * LF are kept exact, because the parsers list only items laid out this way, as the parser tests
 * show.
 */
#pragma once
// Catalogue pages written the way the catalogue site lays them out: CR LF line ends, the
// indentation of its templates, GBK text. Builders take UTF-8 and return GBK bytes.
#include <string>
#include <vector>

#include "web/encoding.h"

namespace fixtures {

struct Film {
    std::string path = "/GvodHtml/film.html";
    std::string title = "片名";
    std::string starring = "主演甲 主演乙";
    std::string type = "爱情片";
    std::string region = "大陆";
    std::string released = "2010";
    std::string updated = "2011-01-02";
    std::string status = "完结";
};

// lead is the text before the poster link and eol ends each line; tests pass other values to build
// items the category pattern must reject. Lines are indented by 22 spaces, with the title line
// adding a tab, and later lines by 24.
inline std::string categoryItem(const Film& f, const std::string& lead = " ",
                                const std::string& eol = "\r\n") {
    const std::string s22(22, ' '), s24(24, ' ');
    return web::Utf8ToGbk(lead + "<a href=\"" + f.path + "\" class=\"i\"><img src=\"/pic/1.jpg\" alt=\"" +
                          f.title + "\" /><em class=\"hd\">HD</em></a>" + eol + s22 + "<div class=\"info\">" +
                          eol + s22 + "\t<h1 class=\"c0071bc\"><a href=\"" + f.path + "\">" + f.title +
                          "</a><em> " + f.released + "</em></h1>" + eol + s24 +
                          "<div class=\"star\"><p class=\"sar sar45\"></p></div>" + eol + s24 + "<p>主演：" +
                          f.starring + "</p>" + eol + s24 + "<p><b>状态：" + f.status + "</b><b>地区：" +
                          f.region + "</b></p>" + eol + s24 + "<p><b>类型：" + f.type + "</b><b>更新：" +
                          f.updated + "</b></p>" + eol);
}

// Same fields as a category item, but with no lead text, 12-, 14- and 16-space indentation and the
// star paragraph on its own line, so neither parser lists the other's items.
inline std::string searchItem(const Film& f, const std::string& eol = "\r\n") {
    const std::string s12(12, ' '), s14(14, ' '), s16(16, ' ');
    return web::Utf8ToGbk("<a href=\"" + f.path + "\" class=\"i\"><img src=\"/pic/1.jpg\" alt=\"" + f.title +
                          "\" /><em class=\"hd\">HD</em></a>" + eol + s12 + "<div class=\"info\">" + eol +
                          s14 + "<h1 class=\"c0071bc\"><a href=\"" + f.path + "\">" + f.title + "</a><em> " +
                          f.released + "</em></h1>" + eol + s14 + "<div class=\"star\">" + eol + s16 +
                          "<p class=\"sar sar45\"></p>" + eol + s14 + "</div>" + eol + s14 + "<p>主演：" +
                          f.starring + "</p>" + eol + s14 + "<p><b>状态：" + f.status + "</b><b>地区：" +
                          f.region + "</b></p>" + eol + s14 + "<p><b>类型：" + f.type + "</b><b>更新：" +
                          f.updated + "</b></p>" + eol);
}

// n films of one type, paths "/film/<prefix><i>.html", titles "<prefix><i>".
inline std::vector<Film> films(int n, const std::string& type, const std::string& prefix) {
    std::vector<Film> list;
    for (int i = 1; i <= n; ++i) {
        Film f;
        f.path = "/film/" + prefix + std::to_string(i) + ".html";
        f.title = prefix + std::to_string(i);
        f.type = type;
        list.push_back(f);
    }
    return list;
}

// pages = 0 leaves the pager line out.
inline std::string categoryPage(const std::vector<Film>& list, int pages = 0) {
    // Converted as well, because the title text is not ASCII.
    std::string page = web::Utf8ToGbk("<html><head><title>片库</title></head><body>\r\n<ul>\r\n");
    for (const Film& f : list) page += categoryItem(f);
    // Reads as page 1 of pages with an ASCII colon, the form readPageCount accepts.
    if (pages > 0)
        page += web::Utf8ToGbk("<div class=\"page\">页次:1/" + std::to_string(pages) + "页</div>\r\n");
    return page + "</ul></body></html>\r\n";
}

inline std::string searchPage(const std::vector<Film>& list, int pages = 0) {
    // Plain ASCII, so no conversion is needed around the items.
    std::string page = "<html><body>\r\n";
    for (const Film& f : list) page += searchItem(f);
    if (pages > 0) page += web::Utf8ToGbk("<div>页次:1/" + std::to_string(pages) + "页</div>\r\n");
    return page + "</body></html>\r\n";
}

inline std::string filmPage(const std::vector<std::string>& blocks) {
    std::string page = "<html><body>\r\n";
    // Each block sits in its own script line that ends with a space before CR LF; blocks are
    // inserted as given, with no escaping.
    for (const std::string& b : blocks) page += "<script>var GvodUrls = \"" + b + "\";</script> \r\n";
    return page + "</body></html>\r\n";
}

}  // namespace fixtures
