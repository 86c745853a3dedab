// The skin and the icon are compiled into every program that links the skin, whatever
// generator built it: a window takes the style sheet, and the icons load.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "page/skin/skin.h"

class SkinTest : public QObject {
    Q_OBJECT
private slots:
    void aWindowTakesTheSkinFromTheResources() {
        QWidget window;
        skin::applySkin(&window);
        QFile sheet(QStringLiteral(":/tavoli/skin.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        QVERIFY(!window.styleSheet().isEmpty());
        QCOMPARE(window.styleSheet(), QString::fromUtf8(sheet.readAll()));
    }

    void theIconsLoad() {
        skin::loadProgramResources();
        for (int size : {16, 32, 48, 64, 128}) {
            const QPixmap icon(QStringLiteral(":/tavoli/tavoli-%1.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }
};

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
