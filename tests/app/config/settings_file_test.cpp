// The settings file of an installed program: what a hand-written INI file yields, what a
// file that is not there or not a file yields, and which value wins.
#include "app/config/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using config::SettingsFileAddresses;
using Value = std::optional<std::string>;

// One row of the parameterised parse test: the raw text given to parseSettingsText and the two
// addresses it must yield, where an empty optional means the key produced no value.
struct ParseCase {
    // Becomes the gtest row suffix through the naming lambda below, so it must be unique and use
    // only letters, digits and underscores.
    const char* name;
    std::string text;
    Value playerPage;
    Value makerSite;
};

class ParseSettingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettingsTest, ReadsTheAddressesSection) {
    const ParseCase& c = GetParam();
    // Each row checks only playerPage and makerSite; the other three keys are checked once in
    // ReadsAllFiveKeys.
    const SettingsFileAddresses parsed = config::parseSettingsText(c.text);
    EXPECT_EQ(parsed.playerPage, c.playerPage);
    EXPECT_EQ(parsed.makerSite, c.makerSite);
}

const std::string kPage = "http://vod.example.org/vod/index.php";
const std::string kSite = "http://maker.example.org";

// The rows fix these rules: surrounding spaces and CR LF are trimmed, and quotes around a value
// are removed. A leading UTF-8 byte order mark is skipped. Section and key names match exactly,
// and an empty value leaves the key unset. The last assignment wins, and only the first '='
// splits. A control character rejects its line but keeps any earlier value. The explicit lengths
// 24 and 17 keep the embedded zero bytes, which the const char* constructor would cut off.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSettingsTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}, {}},
        ParseCase{"Plain", "[addresses]\nplayer_page=" + kPage + "\nmaker_site=" + kSite + "\n", kPage,
                  kSite},
        ParseCase{"SpacesCrLfAndNoFinalNewline",
                  "  [addresses]  \r\n  player_page =  " + kPage + "  \r\nmaker_site=" + kSite, kPage, kSite},
        ParseCase{"QuotedValue", "[addresses]\nplayer_page=\"" + kPage + "\"\n", kPage, {}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF[addresses]\nmaker_site=" + kSite + "\n", {}, kSite},
        ParseCase{"Comments", "# mine\n[addresses]\n; player_page=http://old\n#maker_site=x\n", {}, {}},
        ParseCase{
            "KeyOutsideTheSection", "player_page=" + kPage + "\n[other]\nmaker_site=" + kSite + "\n", {}, {}},
        ParseCase{"SectionEndsAtTheNext",
                  "[addresses]\nplayer_page=" + kPage + "\n[other]\nmaker_site=x\n",
                  kPage,
                  {}},
        ParseCase{"NamesAreExact", "[Addresses]\nplayer_page=x\n[addresses]\nPlayer_Page=y\n", {}, {}},
        ParseCase{"EmptyValueKeepsTheDefault", "[addresses]\nplayer_page=\nmaker_site=\"\"\n", {}, {}},
        ParseCase{
            "LastOneCounts", "[addresses]\nplayer_page=http://first\nplayer_page=" + kPage + "\n", kPage, {}},
        ParseCase{"LineWithoutEquals", "[addresses]\nplayer_page\nmaker_site=" + kSite + "\n", {}, kSite},
        ParseCase{
            "EqualsInTheValue", "[addresses]\nplayer_page=http://h/p?a=1&b=2\n", "http://h/p?a=1&b=2", {}},
        ParseCase{"ACarriageReturnOrTabInAValueIsNotRead",
                  "[addresses]\nplayer_page=http://h/a\rb\nmaker_site=http://h/\tx\n",
                  {},
                  {}},
        ParseCase{"AZeroByteOrDeleteInAValueLeavesTheLineBefore",
                  "[addresses]\nplayer_page=" + kPage + "\n" + std::string("player_page=http://h/\0z\n", 24) +
                      "maker_site=http://h/\x7F\n",
                  kPage,
                  {}},
        ParseCase{"ZeroBytesAndBinary",
                  std::string("[addresses]\n\0\xFF\xFE=\n", 17) + "maker_site=" + kSite,
                  {},
                  kSite}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseSettings, ReadsAllFiveKeys) {
    const SettingsFileAddresses parsed = config::parseSettingsText(
        "[addresses]\ncatalogue_base=a\nplayer_page=b\nmaker_site=c\ncloud_page=d\ndownload_page=e\n");
    EXPECT_EQ(parsed.catalogueBase, "a");
    EXPECT_EQ(parsed.playerPage, "b");
    EXPECT_EQ(parsed.makerSite, "c");
    EXPECT_EQ(parsed.cloudPage, "d");
    EXPECT_EQ(parsed.downloadPage, "e");
}

// Each test gets its own temporary folder, named from the process id and the test name, so
// concurrent runs never share files; TearDown deletes it with everything inside.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("tavoli-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        // Binary mode writes CR, LF and other bytes unchanged. The temporary stream is flushed and
        // closed at the end of this statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path m_dir;
};

TEST_F(SettingsFileTest, ReadsARealFile) {
    const std::string path = write("tavoli.conf", "[addresses]\nplayer_page=" + kPage + "\n");
    EXPECT_EQ(config::readSettingsFile(path).playerPage, kPage);
}

// Five paths must each give no player page: an empty path, a missing file, a folder, a FIFO and an
// oversized file. The large file starts with a valid player_page line and then has a megabyte of
// '#', so only its size can explain the empty result.
TEST_F(SettingsFileTest, WhatIsNotASettingsFileGivesNoValues) {
    const std::string folder = (m_dir / "folder").string();
    std::filesystem::create_directory(folder);
    // A pipe nobody writes to: reading it would wait for ever.
    const std::string pipe = (m_dir / "pipe").string();
    // If mkfifo fails, the loop would only test a missing path, so the test stops here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge =
        write("huge", "[addresses]\nplayer_page=" + kPage + "\n" + std::string(1 << 20, '#'));

    for (const std::string& path : {std::string(), (m_dir / "missing").string(), folder, pipe, huge}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(config::readSettingsFile(path).playerPage.has_value());
    }
}

// The environment belongs to the whole process. Both variables are copied into strings before
// setenv can invalidate the getenv pointers, and they are restored at the end.
TEST(SettingsFilePath, FollowsTheBaseDirectoryRules) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keepConfig = savedConfig ? savedConfig : "";
    const std::string keepHome = savedHome ? savedHome : "";

    ::setenv("HOME", "/home/user", 1);
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(config::settingsFilePath(), "/elsewhere/config/tavoli/tavoli.conf");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative XDG_CONFIG_HOME is ignored, as if unset, and the path falls back to HOME plus
    // .config.
    EXPECT_EQ(config::settingsFilePath(), "/home/user/.config/tavoli/tavoli.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(config::settingsFilePath(), "/home/user/.config/tavoli/tavoli.conf");
    ::unsetenv("HOME");
    // With neither variable set there is no base folder, and the result is an empty string.
    EXPECT_EQ(config::settingsFilePath(), "");

    // A variable that was originally unset is unset again rather than set to empty, since an empty
    // value and an absent one can behave differently.
    savedConfig ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

// The value is chosen from the environment first, then the file, then the default. A null or empty
// environment value counts as absent.
TEST(ChooseAddress, EnvironmentThenFileThenDefault) {
    EXPECT_EQ(config::chooseAddress("http://env", Value("http://file"), "http://default"), "http://env");
    EXPECT_EQ(config::chooseAddress("", Value("http://file"), "http://default"), "http://file");
    EXPECT_EQ(config::chooseAddress(nullptr, Value("http://file"), "http://default"), "http://file");
    EXPECT_EQ(config::chooseAddress(nullptr, std::nullopt, "http://default"), "http://default");
    // An environment value containing CR LF or a tab is discarded whole and the next source is
    // used; it is never trimmed or shortened.
    EXPECT_EQ(config::chooseAddress("http://env/\r\nX: y", Value("http://file"), "http://default"),
              "http://file");
    EXPECT_EQ(config::chooseAddress("http://env/\t", std::nullopt, "http://default"), "http://default");
}

}  // namespace
