#include "app/starting/starting_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "page/skin/skin.h"

using skin::applySkin;
using skin::loadProgramResources;

namespace shell {

StartingWindow::StartingWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(QStringLiteral("Tavoli影视盒"));
    // The program ends through closedByUser(), not because its last window went.
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::BusyCursor);

    auto* text = new QLabel(QStringLiteral("Tavoli影视盒正在启动，请稍候……"), this);
    text->setObjectName(QStringLiteral("启动提示"));
    text->setAlignment(Qt::AlignCenter);
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("启动进度"));
    busy->setRange(0, 0);  // moving, with no end known
    busy->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(text);
    layout->addWidget(busy);

    loadProgramResources();  // the icon and the skin are compiled in
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/tavoli/tavoli-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    resize(320, 110);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    applySkin(this);
}

void StartingWindow::finish() {
    m_finished = true;
    close();
}

void StartingWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!m_finished) emit closedByUser();
}

void StartingWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_firstFrameShown) return;
    m_firstFrameShown = true;
    // The frame goes to the display once painting returns; what waits for it runs after that.
    QTimer::singleShot(0, this, &StartingWindow::firstFrameDone);
}

}  // namespace shell
