/*
 * Turns a film-list cell's GBK bytes into display text and decodes HTML character references:
 * numeric ones in decimal or hex, and a fixed set of names. Anything that does not decode is kept
 * as written, so a stray ampersand survives.
 */
#include "catalogue/film_list/cell_text.h"

#include <cctype>

#include "platform/qt_text/qt_text.h"

using qt_text::fromGbk;

namespace film_list {

namespace {

struct NamedReference {
    const char* name;
    char32_t character;
};

// The references HTML writers put in film names and cast lists.
constexpr NamedReference kNamed[] = {
    {"amp", U'&'},       {"lt", U'<'},     {"gt", U'>'},     {"quot", U'"'},  {"apos", U'\''},
    {"nbsp", U'\u00A0'}, {"middot", U'·'}, {"hellip", U'…'}, {"ldquo", U'“'}, {"rdquo", U'”'},
    {"lsquo", U'‘'},     {"rsquo", U'’'},  {"mdash", U'—'},  {"ndash", U'–'}, {"times", U'×'},
    {"copy", U'©'},      {"reg", U'®'},    {"trade", U'™'},  {"laquo", U'«'}, {"raquo", U'»'},
};

// The distance from '&' to ';' may be at most this, so a body holds at most 11 characters; a
// longer one is not looked up.
constexpr qsizetype kLongestReference = 12;  // "&#x10FFFF;" and the longest name fit

bool isCharacter(char32_t value) {
    // Zero and surrogates are refused, so a reference to them stays as written.
    return value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

// The character of the reference body between '&' and ';', or 0 when it names none.
char32_t referencedCharacter(QStringView body) {
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        if (digits.isEmpty()) return 0;
        for (QChar c : digits) {
            // Digits are checked one by one so that only plain ASCII digits reach toUInt. A
            // non-ASCII character is refused before isxdigit or isdigit sees it.
            if (c.unicode() > 0x7F || !(hex ? isxdigit(c.unicode()) : isdigit(c.unicode()))) return 0;
        }
        bool ok = false;
        const uint value = digits.toUInt(&ok, hex ? 16 : 10);
        // Example: "#x41" gives 0x41, which is 'A'. "#x110000" is beyond the range and gives 0.
        return ok && isCharacter(value) ? char32_t(value) : 0;
    }
    for (const NamedReference& named : kNamed) {
        if (body == QLatin1String(named.name)) return named.character;
    }
    return 0;
}

}  // namespace

QString decodeCharacterReferences(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) break;
        out += QStringView(text).mid(at, amp - at);
        // The search finds the first ';' anywhere after the '&'. If that ';' is too far away, or
        // comes right after the '&', the '&' is kept.
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        const char32_t character =
            semicolon > amp + 1 && semicolon - amp <= kLongestReference
                ? referencedCharacter(QStringView(text).mid(amp + 1, semicolon - amp - 1))
                : 0;
        if (character) {
            out += QString::fromUcs4(&character, 1);
            at = semicolon + 1;
        } else {
            out += u'&';
            // Resuming right after the '&' lets a reference that follows still decode: "&&amp;"
            // gives "&&".
            at = amp + 1;
        }
    }
    out += QStringView(text).mid(at);
    return out;
}

QString cellText(const std::string& gbk) {
    return decodeCharacterReferences(fromGbk(gbk));
}

}  // namespace film_list
