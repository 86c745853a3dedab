#pragma once
// The one crossing between the program's GBK byte text and Qt's strings.
#include <QString>
#include <string>

#include "web/encoding.h"

namespace qt_text {

inline QString fromGbk(const std::string& gbk) {
    return QString::fromStdString(web::GbkToUtf8(gbk));
}

inline std::string toGbk(const QString& text) {
    return web::Utf8ToGbk(text.toStdString());
}

}  // namespace qt_text
