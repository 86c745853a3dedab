#include "web/url.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* url;
    const char* host;
    const char* path;
    int port;
};

// Every row checked, every mismatch reported with its URL.
TEST(UrlParsing, TableOfAddresses) {
    const UrlCase cases[] = {
        {"http://Host/a/b.html?x=1", "host", "/a/b.html?x=1", 80},
        {"http://host:88/x", "host", "/x", 88},
        {"http://host", "host", "/", 80},
        {"http://host:81", "host", "/", 81},
        {"https://host/x", "host", "/x", 0},
        {"https://host:444/x", "host", "/x", 0},
        {"http://host/go?u=http://other/y", "host", "/go?u=http://other/y", 80},
        {"http://host?x=1", "host?x=1", "/", 80},
        // the port text is read up to its first non-digit; an empty one is 0
        {"http://host:8080abc/x", "host", "/x", 8080},
        {"http://host:/x", "host", "/x", 0},
        // a host whose letters also spell part of the scheme
        {"http://ttp/a", "ttp", "/a", 80},
        {"https://p:9/x", "p", "/x", 0},
        {"http://127.0.0.1:18081/GvodHtml/3.html", "127.0.0.1", "/GvodHtml/3.html", 18081},
        {"http://user:pw@host/x", "user", "/x", 0},
        {"", "", "/", 80},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(web::UrlHost(c.url), c.host) << "UrlHost of " << c.url;
        EXPECT_EQ(web::UrlPath(c.url), c.path) << "UrlPath of " << c.url;
        EXPECT_EQ(web::UrlPort(c.url), c.port) << "UrlPort of " << c.url;
    }
}

TEST(UrlParsing, HugePortDoesNotOverflow) {
    EXPECT_GT(web::UrlPort("http://host:99999999999999999999/"), 0);
}

}  // namespace
