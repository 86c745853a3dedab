// The play rules as a table of addresses: what is submitted, what is recorded
// under which name, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play/play_rules.h"

namespace {

const std::string kHash = "0123456789abcdef0123456789ABCDEF01234567";  // 40 bytes
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash;            // 60 bytes

// Writes every effect down as one line.
class RecordingEffects : public play::PlayEffects {
public:
    void beginPlay() override { log.push_back("begin"); }
    void showAddress(const std::string& address) override { log.push_back("set " + address); }
    void submit(const std::string& address) override { log.push_back("submit " + address); }
    void record(const std::string& name, const std::string& address) override {
        log.push_back("record " + name + " | " + address);
    }
    void endPlay() override { log.push_back("end"); }

    std::vector<std::string> log;
};

struct RuleCase {
    const char* label;
    std::string address;
    std::vector<std::string> effects;  // between "begin" and "end"
};

std::vector<RuleCase> ruleCases() {
    const std::string http40 = "http://example.com/film-0123456789a.rmvb";
    const std::string magnet70 = kMagnet + "&dn=film12";
    const std::string magnet52 = kMagnet.substr(0, 52);
    const std::string bt45 = "bt://" + kHash;
    const std::string bt47 = bt45 + "/3";
    const std::string lower43 = "0123456789abcdef0123456789abcdef01234567/12";
    std::string chinese40;
    for (int i = 0; i < 20; ++i) chinese40 += "\xD6\xD0";  // twenty times "中"
    const std::string ed2k = "ed2k://|file|%E4%BD%A0.rmvb|123|H|/";
    const std::string thunder = "thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ybXZiWlo=";
    return {
        {"http with a file name",
         "http://host/dir/film.rmvb",
         {"submit http://host/dir/film.rmvb", "record film.rmvb | http://host/dir/film.rmvb"}},
        {"ftp", "ftp://host/a/b.mkv", {"submit ftp://host/a/b.mkv", "record b.mkv | ftp://host/a/b.mkv"}},
        {"thunder",
         thunder,
         {"submit " + thunder, "record QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ybXZiWlo= | " + thunder}},
        {"ed2k named by its escaped characters", ed2k, {"submit " + ed2k, "record \xC4\xE3 | " + ed2k}},
        {"upper-case scheme plays nothing", "HTTP://host/dir/film.rmvb", {}},
        {"leading space plays nothing", " http://host/dir/film.rmvb", {}},
        {"empty address", "", {}},
        {"unknown kind", "rtsp://host/live", {}},
        {"ip proxy text has no rule", "ip\xB4\xFA\xC0\xED 127.0.0.1:8080", {}},
        {"magnet of 70 bytes is cut, submitted twice, recorded once",
         magnet70,
         {"set " + kMagnet, "submit " + kMagnet, "submit " + kMagnet, "record " + kMagnet + " | " + kMagnet}},
        {"magnet of 60 bytes", kMagnet, {"submit " + kMagnet, "record " + kMagnet + " | " + kMagnet}},
        {"magnet of 52 bytes is submitted, not recorded",
         magnet52,
         {"set " + magnet52, "submit " + magnet52}},
        {"bt of 45 bytes becomes the magnet, submitted and recorded twice",
         bt45,
         {"set " + kMagnet, "submit " + kMagnet, "record " + bt45 + " | " + kMagnet, "submit " + kMagnet,
          "record " + kMagnet + " | " + kMagnet}},
        {"bt with a file index is unchanged", bt47, {"submit " + bt47, "record " + bt47 + " | " + bt47}},
        {"bt shorter than 45 bytes plays nothing", "bt://0123", {}},
        {"xlpan", "xlpan:abc", {"submit xlpan:abc", "record xlpan:abc | xlpan:abc"}},
        {"bare hash of 40 bytes, case kept",
         kHash,
         {"set " + kMagnet, "submit " + kMagnet, "record " + kHash + " | " + kMagnet}},
        {"hash with a one-digit index",
         kHash + "/3",
         {"set bt://" + kHash + "/3", "submit bt://" + kHash + "/3",
          "record " + kHash + "/3 | bt://" + kHash + "/3"}},
        {"hash with a two-digit index is named in upper case",
         lower43,
         {"set bt://" + lower43, "submit bt://" + lower43,
          "record BT://0123456789ABCDEF0123456789ABCDEF01234567/12 | bt://" + lower43}},
        {"http of 40 bytes plays as http and then as a bare hash",
         http40,
         {"submit " + http40, "record film-0123456789a.rmvb | " + http40, "set magnet:?xt=urn:btih:" + http40,
          "submit magnet:?xt=urn:btih:" + http40, "record " + http40 + " | magnet:?xt=urn:btih:" + http40}},
        {"any 40-byte text is a bare hash",
         chinese40,
         {"set magnet:?xt=urn:btih:" + chinese40, "submit magnet:?xt=urn:btih:" + chinese40,
          "record " + chinese40 + " | magnet:?xt=urn:btih:" + chinese40}},
    };
}

TEST(PlayRules, TableOfAddresses) {
    ASSERT_EQ(60u, kMagnet.size());
    for (const RuleCase& c : ruleCases()) {
        RecordingEffects effects;
        play::ApplyPlayRules(c.address, effects);
        std::vector<std::string> expected{"begin"};
        expected.insert(expected.end(), c.effects.begin(), c.effects.end());
        expected.push_back("end");
        EXPECT_EQ(expected, effects.log) << "case: " << c.label << " (" << c.address.size() << " bytes)";
    }
}

TEST(PlayRules, PromptPrefixes) {
    struct Case {
        std::string text;
        bool prompts;
    } cases[] = {
        {"http://a/b", true},   {"ftp://a/b", true},
        {"thunder://x", true},  {"ed2k://|file|", true},
        {kMagnet, true},        {"bt://" + kHash, true},
        {"xlpan:abc", true},    {"ip\xB4\xFA\xC0\xED", true},
        {"ip", false},          {"HTTP://a/b", false},
        {" http://a/b", false}, {"magnet:?dn=x", false},
        {kHash, false},         {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.prompts, play::IsPromptPrefix(c.text)) << "text: \"" << c.text << "\"";
    }
}

TEST(PlayRules, UpperCasesOnlyAsciiLetters) {
    EXPECT_EQ("BT://ABC/12", play::AsciiUpper("bt://abc/12"));
    // "\x81\x61" is one GBK character whose second byte has the value of "a".
    EXPECT_EQ("X\x81\x61Y\xD6\xD0Z", play::AsciiUpper("x\x81\x61y\xD6\xD0z"));
    EXPECT_EQ("\x81", play::AsciiUpper("\x81"));
}

}  // namespace
