#include "app/shell/copy_prompt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "page/skin/skin.h"
#include "platform/screen_placement/screen_placement.h"

using skin::applySkin;

namespace shell {

namespace {
constexpr int kOuterWidth = 350;
constexpr int kOuterHeight = 127;
}  // namespace

CopyPrompt::CopyPrompt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("复制提示"));
    setWindowTitle(QStringLiteral("Tavoli影视盒-v2.9稳定版"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(kOuterWidth, kOuterHeight);

    m_message = new QLabel(QStringLiteral("您已经复制看可以播放的地址，请确定是否播放！！"), this);
    m_message->setObjectName(QStringLiteral("透明标签1"));
    m_message->setGeometry(40, -8, 256, 56);
    m_message->setWordWrap(true);
    m_message->setAttribute(Qt::WA_TranslucentBackground);

    m_play = new QPushButton(QStringLiteral("播 放"), this);
    m_play->setObjectName(QStringLiteral("播放1"));
    m_play->setGeometry(64, 48, 80, 32);
    // Enter presses the button that has the focus, as in every dialog; Space does so anyway.
    m_play->setAutoDefault(true);
    m_play->setDefault(true);

    m_cancel = new QPushButton(QStringLiteral("取 消"), this);
    m_cancel->setObjectName(QStringLiteral("按钮2"));
    m_cancel->setGeometry(192, 48, 72, 32);
    m_cancel->setAutoDefault(true);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_play, &QPushButton::clicked, this, [this] {
        close();
        emit playRequested();
    });

    applySkin(this);
}

void CopyPrompt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    m_placingUntil = QDeadlineTimer(kPlacingSettleMs);
    placeOuter();
    // A window manager frames the window after it is shown; look again while the frame settles.
    for (int ms : {100, 400, 1000}) QTimer::singleShot(ms, this, &CopyPrompt::placeOuter);
}

void CopyPrompt::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_placed) placeOuter();
}

// The outer size, frame included, is kOuterWidth × kOuterHeight, centred on the screen; on a
// screen smaller than that, as much as fits.
void CopyPrompt::placeOuter() {
    if (m_placingUntil.hasExpired() || m_placings >= 6) return;
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect wanted = screen_placement::frameCentredIn(QSize(kOuterWidth, kOuterHeight),
                                                  screen ? screen->availableGeometry() : QRect());
    const QRect frame = frameGeometry();
    if (frame.size() != wanted.size()) {
        ++m_placings;
        resize(size() + wanted.size() - frame.size());
    }
    if (screen && frame.topLeft() != wanted.topLeft()) move(wanted.topLeft());
}

}  // namespace shell
