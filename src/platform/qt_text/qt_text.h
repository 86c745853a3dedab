#pragma once
// The one crossing between the program's GBK byte text and Qt's strings.
#include <QList>
#include <QString>
#include <optional>
#include <string>

#include "web/encoding.h"

namespace qt_text {

inline QString fromGbk(const std::string& gbk) {
    return QString::fromStdString(web::gbkToUtf8(gbk));
}

inline bool isEscapableAddress(const QString& text) {
    return text.startsWith(u"http://") || text.startsWith(u"ftp://");
}

// Whether GBK holds the character as itself, so it comes back unchanged.
inline bool gbkHolds(char32_t character) {
    if (character < 0x80) return true;
    const std::string utf8 = QString::fromUcs4(&character, 1).toStdString();
    return web::gbkToUtf8(web::Utf8ToGbk(utf8)) == utf8;
}

// The address as the program plays, shows and records it, unchanged by GBK. In an http or
// ftp address a character GBK cannot hold is written as its percent-escaped UTF-8 bytes, as
// browsers send such addresses; another kind of address (ed2k, thunder, a magnet's name)
// holding one has no faithful form: none.
inline std::optional<QString> playableAddress(const QString& address) {
    const bool escapes = isEscapableAddress(address);
    QString out;
    out.reserve(address.size());
    for (char32_t character : address.toUcs4()) {
        if (gbkHolds(character)) {
            out += QString::fromUcs4(&character, 1);
            continue;
        }
        if (!escapes) return std::nullopt;
        for (unsigned char byte : QString::fromUcs4(&character, 1).toUtf8())
            out += u'%' + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

// Text in GBK. In an http or ftp address what GBK cannot hold is percent-escaped UTF-8, so the
// address played is the one asked for; elsewhere such characters become "?".
inline std::string toGbk(const QString& text) {
    if (isEscapableAddress(text)) return web::Utf8ToGbk(playableAddress(text)->toStdString());
    return web::Utf8ToGbk(text.toStdString());
}

}  // namespace qt_text
