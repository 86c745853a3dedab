#include "web/encoding.h"

#include "web/icu_convert.h"

namespace web {
namespace {

// A text ends at its first zero byte.
std::string_view asText(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

bool inSafeSet(unsigned char byte) {
    return (byte >= 0x2C && byte <= 0x39) || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return codepage::encode(codepage::decode(asText(utf8), codepage::kUtf8), codepage::kGbk, "?");
}

std::string Utf8BytesToGbk(std::string_view bytes) {
    // Decomposed accents are composed first, so a letter GBK holds precomposed keeps its accent.
    std::string gbk =
        codepage::encode(codepage::composed(codepage::decode(bytes, codepage::kUtf8)), codepage::kGbk, "?");
    return std::string(asText(gbk));
}

std::string Big5ToGbkSimplified(std::string_view big5) {
    std::u16string wide = codepage::decode(asText(big5), codepage::kBig5);
    // A stray byte that is no Big5 character reads as "?", instead of ending the page there.
    for (char16_t& unit : wide) {
        if (unit == u'\uFFFD') unit = u'?';
    }
    // A character without a GBK form becomes a zero byte, and the text ends before it. Only
    // then are traditional characters simplified, within GBK, so none is lost on the way.
    std::string gbk = codepage::encode(wide, codepage::kGbk, std::string_view("\0", 1));
    const std::u16string inGbk = codepage::decode(asText(gbk), codepage::kGbk);
    return codepage::encode(codepage::simplifiedWithin(inGbk, codepage::kGbk), codepage::kGbk, "?");
}

std::string UrlEscapeGbk(std::string_view text, std::optional<bool> keepSafe) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool keep = keepSafe.value_or(false);
    std::string out;
    for (unsigned char byte : asText(text)) {
        if (keep && inSafeSet(byte)) {
            out += static_cast<char>(byte);
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string DecodeEscapedName(std::string_view address) {
    std::string bytes;
    size_t percent = address.find('%');
    while (percent != std::string_view::npos) {
        size_t next = address.find('%', percent + 1);
        std::string_view part =
            address.substr(percent + 1, next == std::string_view::npos ? next : next - percent - 1);
        int high = part.empty() ? -1 : hexValue(part[0]);
        // A "%" not followed by a hex digit carries no byte; a made-up one could end the name early.
        if (high >= 0) {
            int low = part.size() > 1 ? hexValue(part[1]) : -1;
            bytes += static_cast<char>(low >= 0 ? high * 16 + low : high);
        }
        percent = next;
    }
    if (bytes.empty()) return {};
    return Utf8BytesToGbk(bytes);
}

std::string LastPathSegment(std::string_view address) {
    std::string_view text = asText(address);
    size_t slash = text.rfind('/');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

std::string gbkToUtf8(std::string_view gbk) {
    return codepage::encode(codepage::decode(asText(gbk), codepage::kGbk), codepage::kUtf8, "?");
}

}  // namespace web
