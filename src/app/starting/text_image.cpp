/*
 * Builds the starting window's text and the names of its resources, reads a coverage image back
 * from the compiled-in resources, and writes one in the same layout. startingTextCoverage and
 * writeStartingTextCoverage are the two ends of one byte format, so a change to one must be
 * matched in the other.
 */
#include "app/starting/text_image.h"

#include <QFile>
#include <QResource>

namespace shell {

QString startingText() {
    return QStringLiteral("Tavoli影视盒正在启动，请稍候……");
}

QString startingTextResource(int scale) {
    return QStringLiteral(":/tavoli/starting-text-%1x.alpha").arg(scale);
}

QImage startingTextCoverage(int scale) {
    const QResource resource(startingTextResource(scale));
    const QByteArray data = resource.uncompressedData();
    // Fewer than the four header bytes give a null image.
    if (data.size() < 4) return {};
    const auto byte = [&data](int i) { return int(static_cast<unsigned char>(data[i])); };
    const int width = byte(0) | byte(1) << 8;
    const int height = byte(2) | byte(3) << 8;
    // Example: a 200 by 30 image must be exactly 4 + 6000 bytes long; any other length, or a zero
    // side, gives a null image rather than a partly filled one.
    if (width == 0 || height == 0 || data.size() != 4 + qsizetype(width) * height) return {};
    QImage coverage(width, height, QImage::Format_Alpha8);
    for (int y = 0; y < height; ++y)
        memcpy(coverage.scanLine(y), data.constData() + 4 + qsizetype(y) * width, size_t(width));
    return coverage;
}

bool writeStartingTextCoverage(const QImage& coverage, const QString& path) {
    const QImage alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    // The header holds each side in 16 bits, so a larger image cannot be stored.
    if (alpha.isNull() || alpha.width() > 0xffff || alpha.height() > 0xffff) return false;
    QByteArray data;
    for (int v : {alpha.width(), alpha.height()}) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    }
    for (int y = 0; y < alpha.height(); ++y)
        data.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace shell
