#include "app/starting/starting_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include "app/starting/text_image.h"
#include "page/skin/skin.h"

using skin::loadProgramResources;

namespace shell {

namespace {

const QString kText = startingText();
constexpr int kMarginX = 24, kMarginY = 20, kBarHeight = 23;
constexpr int kBusySteps = 48;  // one pass of the chunk across the bar
constexpr int kBusyIntervalMs = 40;
// The skin's colours for a label and a progress bar (src/resources/skin.qss).
const QColor kBackground(0x23, 0x26, 0x2b);
const QColor kTextColour(0xd9, 0xd4, 0xcc);
const QColor kGrooveColour(0x15, 0x17, 0x1a);
const QColor kGrooveBorder(0x47, 0x4c, 0x55);
const QColor kChunkColour(0xd5, 0x49, 0x3a);

// The text image for the screen's scale, in the skin's label colour.
QImage textImage(qreal devicePixelRatio) {
    const int scale = devicePixelRatio > 1.25 ? 2 : 1;
    const QImage coverage = startingTextCoverage(scale);
    if (coverage.isNull()) return {};
    QImage text(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(kTextColour);
    QPainter tint(&text);
    tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    tint.drawImage(0, 0, coverage);
    tint.end();
    text.setDevicePixelRatio(scale);
    return text;
}

}  // namespace

StartingWindow::StartingWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(QStringLiteral("Tavoli影视盒"));
    // The program ends through closedByUser(), not because its last window went.
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::BusyCursor);
    // Without the text images the text keeps the face of its first frame when the program later
    // sets the windows' font.
    QFont face = font();
    face.setFamily(face.family());
    face.setFamilies(face.families());
    face.setPointSizeF(face.pointSizeF());
    setFont(face);

    loadProgramResources();  // the icon and the skin are compiled in
    resize(320, 110);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    // The skin's window colour, without its style sheet: the window draws everything else itself.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    setAutoFillBackground(true);
    m_busyTimer.start(kBusyIntervalMs, this);
}

void StartingWindow::finish() {
    m_finished = true;
    m_busyTimer.stop();
    close();
}

void StartingWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!m_finished) emit closedByUser();
}

void StartingWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect inner = rect().adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    const QRect bar(inner.left(), inner.bottom() - kBarHeight + 1, inner.width(), kBarHeight);
    const QRect textArea(inner.left(), inner.top(), inner.width(), bar.top() - inner.top());
    const QImage text = textImage(devicePixelRatioF());
    if (!text.isNull()) {
        const QSizeF size = text.deviceIndependentSize();
        painter.drawImage(QPointF(textArea.left() + (textArea.width() - size.width()) / 2,
                                  textArea.top() + (textArea.height() - size.height()) / 2),
                          text);
    } else {  // a build without the images draws the text the slow way
        painter.setPen(kTextColour);
        painter.drawText(textArea, Qt::AlignCenter, kText);
    }

    // A busy bar with no end known: a chunk a third of the groove wide runs across it.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath groove;
    groove.addRoundedRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(groove, kGrooveColour);
    const QRect track = bar.adjusted(1, 1, -1, -1);
    const int chunkWidth = track.width() / 3;
    const int travel = track.width() + chunkWidth;
    const int left = track.left() - chunkWidth + travel * m_busyStep / kBusySteps;
    painter.save();
    painter.setClipPath(groove);
    painter.fillRect(QRect(left, track.top(), chunkWidth, track.height()).intersected(track), kChunkColour);
    painter.restore();
    painter.setPen(kGrooveBorder);
    painter.drawPath(groove);

    if (m_firstFrameShown) return;
    m_firstFrameShown = true;
    // The icon (five images to decode, and Qt's image plugins to look through) and what a screen
    // reader reads (it wakes the accessibility bridge) come once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        QIcon icon;
        for (int size : {16, 32, 48, 64, 128})
            icon.addFile(QStringLiteral(":/tavoli/tavoli-%1.png").arg(size), QSize(size, size));
        setWindowIcon(icon);
        setAccessibleDescription(kText);
    });
    // The frame goes to the display once painting returns; what waits for it runs after that.
    QTimer::singleShot(0, this, &StartingWindow::firstFrameDone);
}

void StartingWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_busyTimer.timerId()) return QWidget::timerEvent(event);
    m_busyStep = (m_busyStep + 1) % kBusySteps;
    update();
}

}  // namespace shell
