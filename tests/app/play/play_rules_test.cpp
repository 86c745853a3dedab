// The play rules as a table of addresses: what is submitted, what is recorded
// under which name, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play/play_rules.h"

namespace {

// The hash mixes lower- and upper-case hex digits so the cases can show that its case is kept; the
// magnet built from it is 20 + 40 = 60 bytes, which TableOfAddresses asserts before using it.
const std::string kHash = "0123456789abcdef0123456789ABCDEF01234567";  // 40 bytes
const std::string kMagnet = "magnet:?xt=urn:btih:" + kHash;            // 60 bytes

// The plan written down as lines, in the order the session carries it out.
std::vector<std::string> linesOf(const play::PlayPlan& plan) {
    // Lines go in the fixed order set, submit, record, so each case's expected effects must list
    // them in that order. A plan with none of the three yields an empty vector, which is how
    // "plays nothing" is written in the table.
    std::vector<std::string> lines;
    if (plan.shown) lines.push_back("set " + *plan.shown);
    if (plan.submitted) lines.push_back("submit " + *plan.submitted);
    // Name and address are written separately because they can differ: a 45-byte bt text is
    // recorded under the bt text but with the magnet address.
    if (plan.recorded) lines.push_back("record " + plan.recorded->name + " | " + plan.recorded->address);
    return lines;
}

// A text of exactly `size` bytes that begins with prefix.
std::string ofLength(const std::string& prefix, size_t size) {
    // Appending "h/" puts a '/' after any prefix, so everything after the last '/' is the run of
    // 'f' padding. The ed2k prefix below is 28 bytes, so with "h/" it is 30, and ten 'f' bring it
    // to 40.
    std::string text = prefix + "h/";
    while (text.size() < size) text += 'f';
    // The cut matters only when prefix plus "h/" is already longer than size; otherwise the loop
    // has padded it to exactly size.
    return text.substr(0, size);
}

struct RuleCase {
    const char* label;
    std::string address;
    std::vector<std::string> effects;
};

std::vector<RuleCase> ruleCases() {
    // Each name gives the text's byte count. For example, http40 is 7 + 11 + 1 + 5 + 10 + 1 + 5 =
    // 40 bytes, the length of a bare hash, yet it is expected to play as http only.
    const std::string http40 = "http://example.com/film-0123456789a.rmvb";
    const std::string magnet70 = kMagnet + "&dn=film12";
    const std::string magnet52 = kMagnet.substr(0, 52);
    const std::string bt45 = "bt://" + kHash;
    const std::string bt47 = bt45 + "/3";
    const std::string lower43 = "0123456789abcdef0123456789abcdef01234567/12";
    // Twenty two-byte pairs make exactly 40 bytes with no hex digit in them, for the case showing
    // that any 40-byte text is taken as a bare hash.
    std::string chinese40;
    for (int i = 0; i < 20; ++i) chinese40 += "\xD6\xD0";  // twenty times "中"
    const std::string ed2k = "ed2k://|file|%E4%BD%A0.rmvb|123|H|/";
    const std::string thunder = "thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ybXZiWlo=";
    // Expected lines are written out per case rather than derived, since a "set" line also appears
    // where the address is not rewritten, as for the 52-byte magnet.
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
        {"magnet of 70 bytes is cut, submitted once, recorded once",
         magnet70,
         {"set " + kMagnet, "submit " + kMagnet, "record " + kMagnet + " | " + kMagnet}},
        {"magnet of 60 bytes", kMagnet, {"submit " + kMagnet, "record " + kMagnet + " | " + kMagnet}},
        {"magnet of 52 bytes is submitted, not recorded",
         magnet52,
         {"set " + magnet52, "submit " + magnet52}},
        {"bt of 45 bytes becomes the magnet, submitted once, recorded once under the bt text",
         bt45,
         {"set " + kMagnet, "submit " + kMagnet, "record " + bt45 + " | " + kMagnet}},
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
        {"http of 40 bytes plays as http only",
         http40,
         {"submit " + http40, "record film-0123456789a.rmvb | " + http40}},
        {"any 40-byte text is a bare hash",
         chinese40,
         {"set magnet:?xt=urn:btih:" + chinese40, "submit magnet:?xt=urn:btih:" + chinese40,
          "record " + chinese40 + " | magnet:?xt=urn:btih:" + chinese40}},
        {"ip proxy text of 40 bytes is a bare hash",
         ofLength("ip\xB4\xFA\xC0\xED", 40),
         {"set magnet:?xt=urn:btih:" + ofLength("ip\xB4\xFA\xC0\xED", 40),
          "submit magnet:?xt=urn:btih:" + ofLength("ip\xB4\xFA\xC0\xED", 40),
          "record " + ofLength("ip\xB4\xFA\xC0\xED", 40) +
              " | magnet:?xt=urn:btih:" + ofLength("ip\xB4\xFA\xC0\xED", 40)}},
    };
}

// A link of a hash's length plays as that link, once: the hash rules are for texts without a prefix.
TEST(PlayRules, LinksOfHashLengthsPlayAsLinks) {
    // Each const char* becomes a std::string here, so `prefix == "xlpan:"` below compares text
    // rather than pointers.
    for (const std::string prefix : {"http://", "ftp://", "thunder://", "xlpan:"}) {
        // These are the lengths of a bare hash and of a hash with a one- or two-digit index ("/3",
        // "/12"), the lengths the hash cases in the table depend on.
        for (size_t size : {40u, 42u, 43u}) {
            const std::string link = ofLength(prefix, size);
            ASSERT_EQ(link.size(), size);
            // For the slash schemes the expected name is what follows the last '/', here the 'f'
            // padding. An xlpan: text is recorded under the whole link, as in the table's xlpan
            // case.
            const std::string name = prefix == "xlpan:" ? link : link.substr(link.rfind('/') + 1);
            EXPECT_EQ(linesOf(play::ApplyPlayRules(link)),
                      (std::vector<std::string>{"submit " + link, "record " + name + " | " + link}))
                << prefix << " " << size << " bytes";
        }
    }
    for (size_t size : {40u, 42u, 43u}) {
        // The expected name does not change with the padding, because it comes from the escaped
        // characters in the ed2k file field, not from what follows the last '/'.
        const std::string link = ofLength("ed2k://|file|%E4%BD%A0|1|H|/", size);
        EXPECT_EQ(linesOf(play::ApplyPlayRules(link)),
                  (std::vector<std::string>{"submit " + link, "record \xC4\xE3 | " + link}))
            << "ed2k " << size << " bytes";
    }
}

TEST(PlayRules, TableOfAddresses) {
    // Several expected lines, and the lengths of magnet52 and magnet70, rest on this 60-byte
    // length.
    ASSERT_EQ(60u, kMagnet.size());
    for (const RuleCase& c : ruleCases()) {
        // The label and byte count go into the failure message because many cases differ only in
        // length.
        EXPECT_EQ(c.effects, linesOf(play::ApplyPlayRules(c.address)))
            << "case: " << c.label << " (" << c.address.size() << " bytes)";
    }
}

// The cases show that a prefix counts only at the very start and in lower case. "magnet:?dn=x" and
// a bare hash do not prompt, though ApplyPlayRules plays a bare hash.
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
        EXPECT_EQ(c.prompts, play::isPromptPrefix(c.text)) << "text: \"" << c.text << "\"";
    }
}

TEST(PlayRules, UpperCasesOnlyAsciiLetters) {
    // Every ASCII letter is raised, as for the upper-case name of a hash with a two-digit index.
    EXPECT_EQ("BT://ABC/12", play::asciiUpper("bt://abc/12"));
    // "\x81\x61" is one GBK character whose second byte has the value of "a".
    EXPECT_EQ("X\x81\x61Y\xD6\xD0Z", play::asciiUpper("x\x81\x61y\xD6\xD0z"));
    // A lone byte above 0x7F is left as it is.
    EXPECT_EQ("\x81", play::asciiUpper("\x81"));
}

}  // namespace
