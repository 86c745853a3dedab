// The web library's text and address helpers over any bytes. ICU, read strictly, is the oracle for
// the GBK decoder and encoder; the URL escape and the escaped-name reader are inverses.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <optional>

#include "fuzz/support/fuzz_check.h"
#include "web/encoding.h"
#include "web/url.h"

namespace {

constexpr const char* kGbk = "windows-936-2000";

// The bytes in UTF-8 as ICU reads them, or nothing when they hold a sequence the code page lacks.
std::optional<std::string> strictDecode(std::string_view bytes, const char* codePage) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(codePage, &status);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string wide(bytes.size() * 2 + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return std::nullopt;
    std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t utf8Length = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, wide.data(), length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    utf8.resize(static_cast<size_t>(utf8Length));
    return utf8;
}

// UTF-8 to the code page, or nothing when a character has no form there.
std::optional<std::string> strictEncode(std::string_view utf8, const char* codePage) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string wide(utf8.size() + 1, u'\0');
    int32_t wideLength = 0;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &wideLength, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    UConverter* converter = ucnv_open(codePage, &status);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(static_cast<size_t>(wideLength) * 4 + 1, '\0');
    const int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                           wide.data(), wideLength, &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    return out;
}

// GBK the program can hand on: no zero byte, and every sequence one the code page knows.
bool isCleanGbk(std::string_view gbk) {
    return gbk.find('\0') == std::string_view::npos && strictDecode(gbk, kGbk).has_value();
}

std::string unescape(std::string_view escaped) {
    auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            out += static_cast<char>(hex(escaped[i + 1]) * 16 + hex(escaped[i + 2]));
            i += 2;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

bool isSafeByte(char c) {
    return (c >= ',' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const std::string_view text = input.substr(0, input.find('\0'));

    // The GBK decoder: valid UTF-8 always, and ICU's reading wherever ICU reads the text cleanly.
    const std::string utf8 = web::gbkToUtf8(input);
    FUZZ_CHECK(fuzz::isValidUtf8(utf8));
    FUZZ_CHECK(utf8.find('\0') == std::string::npos);
    if (const auto oracle = strictDecode(text, kGbk)) {
        FUZZ_CHECK(utf8 == *oracle);
        // A GBK text that ICU maps both ways comes back byte for byte.
        if (strictEncode(*oracle, kGbk) == std::string(text)) FUZZ_CHECK(web::Utf8ToGbk(utf8) == text);
    }

    // The encoders give GBK that reads back cleanly, whatever they were handed.
    const std::string gbk = web::Utf8ToGbk(input);
    FUZZ_CHECK(isCleanGbk(gbk));
    FUZZ_CHECK(gbk == web::Utf8ToGbk(text));
    if (fuzz::isValidUtf8(text)) {
        if (const auto oracle = strictEncode(text, kGbk)) FUZZ_CHECK(gbk == *oracle);
    }
    FUZZ_CHECK(isCleanGbk(web::Utf8BytesToGbk(input)));
    FUZZ_CHECK(isCleanGbk(web::Big5ToGbkSimplified(input)));

    // The URL escape: every byte up to the first zero, each one as %XX or, kept safe, as itself.
    const std::string escaped = web::UrlEscapeGbk(input);
    FUZZ_CHECK(escaped.size() == text.size() * 3);
    FUZZ_CHECK(unescape(escaped) == text);
    const std::string keptSafe = web::UrlEscapeGbk(input, true);
    FUZZ_CHECK(unescape(keptSafe) == text);
    for (size_t i = 0; i < keptSafe.size(); ++i) {
        if (keptSafe[i] == '%')
            i += 2;
        else
            FUZZ_CHECK(isSafeByte(keptSafe[i]));
    }
    // Escaping and reading the escaped name back are inverses over the UTF-8 reading of the bytes.
    FUZZ_CHECK(web::DecodeEscapedName(escaped) == (text.empty() ? "" : web::Utf8BytesToGbk(text)));
    FUZZ_CHECK(isCleanGbk(web::DecodeEscapedName(input)));

    const std::string segment = web::LastPathSegment(input);
    FUZZ_CHECK(segment.find('/') == std::string::npos);
    FUZZ_CHECK(text.ends_with(segment));

    const std::string host = web::UrlHost(input);
    FUZZ_CHECK(host.find_first_of("/:ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
    const std::string path = web::UrlPath(input);
    FUZZ_CHECK(path.starts_with('/'));
    FUZZ_CHECK(path == "/" || input.ends_with(path));
    FUZZ_CHECK(web::UrlPort(input) >= 0);
    return 0;
}
