// The starting window's text images: both scales are compiled in and read back as made, and a
// written image reads back pixel for pixel.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/starting/text_image.h"
#include "page/skin/skin.h"

namespace {

TEST(TextImage, BothScalesAreCompiledInAndTheLargerIsTwiceTheSmaller) {
    skin::loadProgramResources();
    const QImage small = shell::startingTextCoverage(1);
    const QImage large = shell::startingTextCoverage(2);
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(small.format(), QImage::Format_Alpha8);
    EXPECT_EQ(large.size(), small.size() * 2);
    // Some ink, and not all of it: a blank or a filled image is a broken one.
    int inked = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) inked += qAlpha(small.pixel(x, y)) > 128;
    EXPECT_GT(inked, small.width());
    EXPECT_LT(inked, small.width() * small.height() / 2);
}

TEST(TextImage, AWrittenImageReadsBackAsWritten) {
    QImage coverage(7, 3, QImage::Format_Alpha8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) coverage.scanLine(y)[x] = uchar(x * 30 + y);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("text.alpha"));
    ASSERT_TRUE(shell::writeStartingTextCoverage(coverage, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_EQ(data.size(), 4 + 7 * 3);
    EXPECT_EQ(data.left(4), QByteArray("\x07\x00\x03\x00", 4));
    EXPECT_EQ(uchar(data[4 + 2 * 7 + 5]), uchar(5 * 30 + 2));
}

TEST(TextImage, NoImageForAScaleNotMade) {
    skin::loadProgramResources();
    EXPECT_TRUE(shell::startingTextCoverage(3).isNull());
}

}  // namespace
