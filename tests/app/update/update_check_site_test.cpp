// The update check over the update page as the demo maker's site serves it on loopback.
#include "app/update/update_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "demo_site/demo_site.h"
#include "web/encoding.h"
#include "web/page_fetch.h"

using update::FindNewerVersion;
using update::UpdateQuestionText;

namespace {

// Each test gets a fresh demo site on loopback; fetch timeouts are set to 5 and 5 before it
// starts, and a site that cannot start ends the test in SetUp.
class UpdateCheckSite : public ::testing::Test {
protected:
    void SetUp() override {
        web::setFetchTimeouts(5, 5);
        ASSERT_TRUE(m_site.start());
    }

    // Fetches the maker's update page over HTTP and hands its text to the version search.
    std::optional<std::string> check() {
        return FindNewerVersion(web::FetchPageText(m_site.makerBase() + "/bb1.html"));
    }

    demo::DemoSite m_site;
};

TEST_F(UpdateCheckSite, AnnouncedVersions) {
    // Each announced version with the result expected: 2.10 and the current 2.9 are not newer,
    // while 3.0 and 2.95 are.
    const std::pair<std::string, std::optional<std::string>> rows[] = {
        {"3.0", "3.0"}, {"2.9", std::nullopt}, {"2.10", std::nullopt}, {"2.95", "2.95"}};
    for (const auto& [announced, expected] : rows) {
        m_site.setUpdateVersion(announced);
        EXPECT_EQ(check(), expected) << "the page announces " << announced;
    }
    m_site.setUpdateVersion("3.0");
    // The question text is compared in GBK, the encoding of the strings the check returns.
    EXPECT_EQ(UpdateQuestionText(*check()), web::Utf8ToGbk("Tavoli影视盒升级到V3.0了！O(∩_∩)O"));
}

TEST_F(UpdateCheckSite, PageWithoutTheSecondParagraph) {
    m_site.setPage(demo::Site::Maker, "/bb1.html",
                   web::Utf8ToGbk("<html><body>\r\n<p>Tavoli影视盒v3.0</p>\r\n</body></html>\r\n"));
    EXPECT_EQ(check(), std::nullopt);
}

TEST_F(UpdateCheckSite, UnreachableOrMissingPage) {
    // A 404 reply still has a body; the search finds no version in it.
    m_site.setPage(demo::Site::Maker, "/bb1.html", "not here", 404);
    EXPECT_EQ(check(), std::nullopt);
    const std::string base = m_site.makerBase();
    // After stop the base names a port nobody listens on, so the fetch fails and no version is
    // found.
    m_site.stop();
    EXPECT_EQ(FindNewerVersion(web::FetchPageText(base + "/bb1.html")), std::nullopt);
}

}  // namespace
