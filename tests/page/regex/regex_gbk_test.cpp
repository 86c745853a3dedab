/*
 * Checks the table-driven GBK decoder and its encoder against the general converters in
 * web/encoding.h. It compares every lead and trail byte pair with the converter and checks that
 * damaged input gives the converter's result with wellFormed cleared. It also covers a round trip
 * of Chinese text, stopping at a zero byte and empty input.
 */
#include "page/regex/regex_gbk.h"

#include <gtest/gtest.h>

#include <string>

#include "web/encoding.h"

namespace {

// The table-driven decode must give exactly what the general converter gives.
TEST(RegexGbk, DecodeAgreesWithTheConverterOnEveryPair) {
    // One row per lead byte holds each trail byte from 0x40 to 0xFE, and each pair is followed by
    // ASCII text so the decoder must resume single-byte reading after it.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            row.push_back(static_cast<char>(lead));
            row.push_back(static_cast<char>(trail));
            row += "a1 <p>";
        }
        bool wellFormed = false;
        // Only the decoded text is compared here; ASSERT stops at the first row that differs.
        ASSERT_EQ(regex::gbk::decode(row, &wellFormed), web::gbkToUtf8(row)) << "lead byte " << lead;
    }
}

TEST(RegexGbk, DamagedTextFallsBackToTheConverter) {
    const std::string damaged[] = {"abc\x81",
                                   "\x80"
                                   "abc",
                                   "ab\xFF"
                                   "c",
                                   "\x81\x30"
                                   "abc",
                                   "\xA1\x7F"
                                   "x",
                                   "12345678\x81"};
    for (const auto& text : damaged) {
        // Starting true shows that decode itself clears the flag for damaged input.
        bool wellFormed = true;
        EXPECT_EQ(regex::gbk::decode(text, &wellFormed), web::gbkToUtf8(text));
        EXPECT_FALSE(wellFormed);
    }
}

TEST(RegexGbk, RoundTripsAndZeroBytes) {
    const std::string text = web::Utf8ToGbk("<p>主演：张三 李四</p>\r\n<b>类型：爱情片</b> 0123456789abcdef");
    bool wellFormed = false;
    const std::string decoded = regex::gbk::decode(text, &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(decoded, "<p>主演：张三 李四</p>\r\n<b>类型：爱情片</b> 0123456789abcdef");
    EXPECT_EQ(regex::gbk::encode(decoded), text);
    // Decoding and encoding both stop at the first zero byte, so the 14-byte input yields only its
    // first ten letters.
    EXPECT_EQ(regex::gbk::decode(std::string("abcdefghij\0klm", 14)), "abcdefghij");
    EXPECT_EQ(regex::gbk::encode(std::string("ab\0c", 4)), "ab");
    EXPECT_EQ(regex::gbk::decode(""), "");
}

}  // namespace
