// Addresses into GBK: what GBK holds stays itself, what it cannot hold is escaped in http and
// ftp addresses and has no form in other kinds; other text keeps the "?" it always had.
#include <gtest/gtest.h>

#include "platform/qt_text/qt_text.h"

namespace {

struct Case {
    const char* text;      // UTF-8
    const char* playable;  // UTF-8; nullptr: no faithful form
    const char* gbk;       // toGbk, given back in UTF-8
};

const Case kCases[] = {
    {"http://a/影视.mp4", "http://a/影视.mp4", "http://a/影视.mp4"},
    {"http://a/한국.mp4", "http://a/%ED%95%9C%EA%B5%AD.mp4", "http://a/%ED%95%9C%EA%B5%AD.mp4"},
    {"ftp://a/😀\u200F天.avi", "ftp://a/%F0%9F%98%80%E2%80%8F天.avi", "ftp://a/%F0%9F%98%80%E2%80%8F天.avi"},
    {"http://a/%ED%95%9C.mp4", "http://a/%ED%95%9C.mp4", "http://a/%ED%95%9C.mp4"},  // escapes stay
    {"ed2k://|file|😀.rmvb|1|X|/", nullptr, "ed2k://|file|?.rmvb|1|X|/"},
    {"magnet:?xt=urn:btih:0&dn=a\u200Fb", nullptr, "magnet:?xt=urn:btih:0&dn=ab"},  // the mark vanishes
    {"thunder://天龙", "thunder://天龙", "thunder://天龙"},
    {"HTTPS://a/한", nullptr, "HTTPS://a/?"},  // not an address that plays: text as before
    {"한국영화", nullptr, "????"},
};

TEST(PlayableAddress, AddressesComeThroughGbkWholeOrNotAtAll) {
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf8(c.text);
        const std::optional<QString> playable = qt_text::playableAddress(text);
        if (c.playable)
            EXPECT_EQ(playable.value_or("(none)").toStdString(), c.playable) << c.text;
        else
            EXPECT_FALSE(playable.has_value()) << c.text;
        EXPECT_EQ(web::gbkToUtf8(qt_text::toGbk(text)), c.gbk) << c.text;
        if (playable) EXPECT_EQ(qt_text::fromGbk(qt_text::toGbk(text)), *playable) << c.text;
    }
}

}  // namespace
