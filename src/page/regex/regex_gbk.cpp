#include "page/regex/regex_gbk.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "web/encoding.h"

namespace {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFE;
constexpr unsigned kTrails = kTrailLast - kTrailFirst + 1;

bool isTrail(unsigned byte) {
    return byte >= kTrailFirst && byte <= kTrailLast && byte != 0x7F;
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// One well-formed UTF-8 character from U+0080 to U+FFFF, other than a surrogate or U+FFFD.
bool isOneCharacter(std::string_view piece) {
    if (piece.size() == 2)
        return static_cast<unsigned char>(piece[0]) >= 0xC2 && static_cast<unsigned char>(piece[0]) <= 0xDF &&
               isContinuation(piece[1]);
    if (piece.size() != 3 || piece == "\xEF\xBF\xBD") return false;
    const unsigned lead = static_cast<unsigned char>(piece[0]);
    const unsigned second = static_cast<unsigned char>(piece[1]);
    if (lead < 0xE0 || lead > 0xEF || !isContinuation(piece[1]) || !isContinuation(piece[2])) return false;
    return !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
}

// The UTF-8 form of every two-byte GBK character; length 0 marks a pair that is not one
// well-formed character, which sends the whole text through the general converter.
struct PairTable {
    struct Entry {
        std::uint8_t length = 0;
        std::array<char, 3> bytes{};
    };
    std::array<Entry, (kLeadLast - kLeadFirst + 1) * kTrails> entries{};

    PairTable() {
        // One conversion of all pairs, each followed by a line feed, which no converter takes
        // as part of a two-byte character; the pieces between line feeds are the pairs' forms.
        std::string all;
        all.reserve(entries.size() * 3);
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                all.push_back(static_cast<char>(lead));
                all.push_back(static_cast<char>(trail));
                all.push_back('\n');
            }
        }
        const std::string utf8 = web::gbkToUtf8(all);
        std::size_t index = 0;
        std::size_t from = 0;
        while (from <= utf8.size() && index < entries.size()) {
            const std::size_t to = utf8.find('\n', from);
            if (to == std::string::npos) break;
            const std::string_view piece(utf8.data() + from, to - from);
            const unsigned trail = kTrailFirst + static_cast<unsigned>(index % kTrails);
            if (isTrail(trail) && isOneCharacter(piece)) {
                entries[index].length = static_cast<std::uint8_t>(piece.size());
                for (std::size_t k = 0; k < piece.size(); ++k) entries[index].bytes[k] = piece[k];
            }
            ++index;
            from = to + 1;
        }
        if (index != entries.size())
            entries = {};  // the converter did not answer pair by pair: always use it whole
    }
};

const PairTable& pairTable() {
    static const PairTable table;
    return table;
}

}  // namespace

namespace regex::gbk {

std::string decode(std::string_view gbk, bool* wellFormed) {
    const auto zero = gbk.find('\0');
    if (zero != std::string_view::npos) gbk = gbk.substr(0, zero);
    if (wellFormed) *wellFormed = false;
    const auto& entries = pairTable().entries;
    std::string out;
    out.resize(gbk.size() * 3 / 2 + 8);
    char* write = out.data();
    const auto* read = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* end = read + gbk.size();
    while (read < end) {
        // Pages are mostly ASCII markup: copy it eight bytes at a time.
        while (end - read >= 8) {
            std::uint64_t word;
            std::memcpy(&word, read, 8);
            if (word & 0x8080808080808080ull) break;
            std::memcpy(write, read, 8);
            read += 8;
            write += 8;
        }
        if (read == end) break;
        const unsigned byte = *read;
        if (byte < 0x80) {
            *write++ = static_cast<char>(byte);
            ++read;
            continue;
        }
        if (byte < kLeadFirst || byte > kLeadLast || end - read < 2) return web::gbkToUtf8(gbk);
        const unsigned trail = read[1];
        if (trail < kTrailFirst || trail > kTrailLast) return web::gbkToUtf8(gbk);
        const auto& entry = entries[(byte - kLeadFirst) * kTrails + (trail - kTrailFirst)];
        if (entry.length == 0) return web::gbkToUtf8(gbk);
        // Two GBK bytes never become more than three UTF-8 bytes, so the buffer always suffices.
        write[0] = entry.bytes[0];
        write[1] = entry.bytes[1];
        write[2] = entry.bytes[2];
        write += entry.length;
        read += 2;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    if (wellFormed) *wellFormed = true;
    return out;
}

std::string encode(std::string_view utf8) {
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) return web::Utf8ToGbk(utf8);
        if (c == '\0') break;
    }
    const auto zero = utf8.find('\0');
    return std::string(zero == std::string_view::npos ? utf8 : utf8.substr(0, zero));
}

}  // namespace regex::gbk
