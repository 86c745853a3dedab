/*
 * Table tests for web::normaliseUrl and web::responseCookies that pin down edge behaviour,
 * including results that look odd at first sight.
 */
#include "web/request_text.h"

#include <gtest/gtest.h>

namespace {

// Spaces at both ends are stripped in the first row, yet a leading tab is kept, and empty input
// still gets the scheme.
TEST(RequestText, AddressNormalisation) {
    const std::pair<const char*, const char*> cases[] = {
        {" host/page.html ", "http://host/page.html"},
        {"http://host/x", "http://host/x"},
        {"https://host/x", "https://host/x"},
        // only the lower-case schemes count; anything else gets "http://" in front
        {"HTTP://host/x", "http://HTTP://host/x"},
        {"ftp://host/x", "http://ftp://host/x"},
        {"\thost", "http://\thost"},
        {"", "http://"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(web::normaliseUrl(input), expected) << "\"" << input << "\"";
}

// Names match case-insensitively; a line without '=' gives an empty name with the whole text as
// data, and only the first '=' splits, so "eq=a=b" keeps "a=b".
TEST(RequestText, SetCookieLinesOfAHeaderBlock) {
    const std::string block =
        "HTTP/1.1 200 OK\r\n"
        "Set-Cookie: sid=abc; path=/\r\n"
        "set-cookie: lower=1\r\n"
        "Set-Cookie: novalue\r\n"
        "Set-Cookie: eq=a=b\r\n"
        "X-Set-Cookie: x=1\r\n"  // holds the marker too: its first 12 characters are dropped all the same
        "Content-Length: 0\r\n\r\n";
    const auto cookies = web::responseCookies(block);
    ASSERT_EQ(cookies.size(), 5u);
    EXPECT_EQ(cookies[0].name, "sid");
    EXPECT_EQ(cookies[0].data, "abc; path=/");
    EXPECT_EQ(cookies[1].name, "lower");
    EXPECT_EQ(cookies[2].name, "");
    EXPECT_EQ(cookies[2].data, "novalue");
    EXPECT_EQ(cookies[3].name, "eq");
    EXPECT_EQ(cookies[3].data, "a=b");
    // The X-Set-Cookie line is counted as well: with 12 characters removed, ": x=1" is left, and
    // splitting it at '=' gives the name ": x".
    EXPECT_EQ(cookies[4].name, ": x");
    EXPECT_TRUE(web::responseCookies("HTTP/1.1 200 OK\r\n\r\n").empty());
}

}  // namespace
