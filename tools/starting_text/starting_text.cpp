// Makes the starting window's text images (src/app/starting/text_image.h) with the font and the
// text rendering the window would use on this display:
//
//   tavoli-starting-text FOLDER     (e.g. src/resources, on the X display the look is taken from)
//
// Each image is the text's advance wide and the font's height tall, the text on its baseline, as
// drawText() centres it.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/starting/text_image.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tavoli-starting-text FOLDER\n", stderr);
        return 2;
    }
    const QString text = shell::startingText();
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    for (int scale : {1, 2}) {
        QImage image(metrics.horizontalAdvance(text) * scale, metrics.height() * scale,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(0, metrics.ascent()), text);
        painter.end();
        const QString name = shell::startingTextResource(scale).section(QLatin1Char('/'), -1);
        const QString path = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + name;
        if (!shell::writeStartingTextCoverage(image.convertToFormat(QImage::Format_Alpha8), path)) {
            std::fprintf(stderr, "tavoli-starting-text: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %dx%d\n", qPrintable(path), image.width(), image.height());
    }
    return 0;
}
