#pragma once
// The starting window's text as an image made beforehand (tools/starting_text): drawing it needs
// no font database, no font file and no text shaping before the window's first frame. Stored in
// the resources as coverage (one byte of alpha a pixel) after a header of two little-endian
// 16-bit numbers, the width and the height, at 1x and at 2x device pixels.
#include <QImage>
#include <QString>

namespace shell {

// The text the image shows, byte for byte.
QString startingText();
// The resource names of the two images.
QString startingTextResource(int scale);
// The text as a coverage image (Format_Alpha8) for the given scale; null when missing.
QImage startingTextCoverage(int scale);
// Writes a coverage image in the resource format; false on failure.
bool writeStartingTextCoverage(const QImage& coverage, const QString& path);

}  // namespace shell
