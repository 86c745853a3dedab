#pragma once
// A catalogue listing page laid out the way the category pattern expects (CR LF line ends, the
// site's indentation), with plain page furniture between the films, and the program's category
// pattern. Shared by the regex tests and the regex benchmark. All results are GBK.
#include <string>

#include "catalogue/listing/catalogue_texts.h"
#include "web/encoding.h"

namespace regex_fixture {

// The program's own category pattern.
inline std::string categoryPattern() {
    return listing::categoryPattern();
}

// One film item as the site writes it (UTF-8); n numbers the film.
inline std::string filmItem(int n, bool upperCaseTags = false) {
    const std::string id = std::to_string(1000 + n);
    const std::string s22(22, ' ');
    const std::string s24(24, ' ');
    std::string a = upperCaseTags ? "A" : "a";
    std::string img = upperCaseTags ? "IMG" : "img";
    return "<li>\r\n "
           "<" +
           a + " href=\"/GvodHtml/film" + id + ".html\" class=\"i\"><" + img + " src=\"/pic/" + id +
           ".jpg\" alt=\"电影第" + id + "部\" /><em class=\"v\">高清</em></" + a + ">\r\n" + s22 +
           "<div class=\"info\">\r\n" + s22 + "\t<h1 class=\"c0071bc\"><a href=\"/GvodHtml/film" + id +
           ".html\">电影第" + id + "部</a><em> 20" + std::to_string(10 + n % 10) + "</em></h1>\r\n" + s24 +
           "<div class=\"star\"><p class=\"sar sar" + std::to_string(n % 5 + 1) + "5\"></p></div>\r\n" + s24 +
           "<p>主演：演员甲" + id + " 演员乙</p>\r\n" + s24 + "<p><b>状态：HD" + id +
           "</b><b>地区：大陆</b></p>\r\n" + s24 + "<p><b>类型：爱情片</b><b>更新：2013-05-" +
           std::to_string(10 + n % 18) + "</b></p>\r\n" + s22 + "</div>\r\n</li>\r\n";
}

// Page furniture between films: menus, links and Chinese prose, none of it a film item.
inline std::string furniture(int n) {
    std::string text = "<div class=\"box\">\r\n<ul class=\"menu\">\r\n";
    for (int k = 0; k < 12; ++k) {
        const std::string id = std::to_string(n * 100 + k);
        text += "  <li><a href=\"/GvodHtml/" + id + ".html\" title=\"分类" + id + "\">分类" + id +
                "</a></li>\r\n";
        text += " <a href=\"/GvodHtml/top" + id + ".html\" class=\"t\"><img src=\"/pic/t" + id +
                ".gif\" /></a>\r\n";
    }
    text += "</ul>\r\n";
    for (int k = 0; k < 16; ++k) {
        text += "<p>本站所有影视资源均来自互联网，仅供学习交流使用。Update " + std::to_string(n * 16 + k) +
                ": 最新电影、电视剧每日更新，欢迎收藏本站！</p>\r\n";
        text += "<span class=\"info\">主演：未知</span><b>状态：连载中</b>\r\n";
    }
    text += "</div>\r\n";
    return text;
}

// A listing page of about targetBytes GBK bytes holding films matched by the category pattern.
inline std::string listingPage(int films, std::size_t targetBytes) {
    std::string head =
        "<html>\r\n<head><title>爱情片 - 影视</title></head>\r\n<body>\r\n"
        "<div class=\"pages\">页次:1/25页 每页30</div>\r\n";
    std::string items;
    for (int n = 1; n <= films; ++n) items += filmItem(n);
    std::string page = head;
    const std::size_t perFilm = web::Utf8ToGbk(furniture(0)).size();
    const std::size_t bare = web::Utf8ToGbk(head + items).size();
    const int blocks = targetBytes > bare ? static_cast<int>((targetBytes - bare) / perFilm) : 0;
    for (int n = 1; n <= films; ++n) {
        for (int b = (n - 1) * blocks / films; b < n * blocks / films; ++b) page += furniture(b);
        page += filmItem(n);
    }
    page += "</body>\r\n</html>\r\n";
    return web::Utf8ToGbk(page);
}

}  // namespace regex_fixture
