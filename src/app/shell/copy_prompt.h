#pragma once
// The copy prompt: asks whether to play an address just copied to the clipboard.
// It closes itself on either button and is destroyed on close.
#include <QDeadlineTimer>
#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class CopyPrompt : public QDialog {
    Q_OBJECT
public:
    explicit CopyPrompt(QWidget* parent = nullptr);

    QPushButton* playButton() const { return m_play; }      // 播放1
    QPushButton* cancelButton() const { return m_cancel; }  // 按钮2
    QLabel* message() const { return m_message; }           // 透明标签1

signals:
    // "播 放" was pressed; the prompt is already closing.
    void playRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_message;
    QPushButton* m_play;
    QPushButton* m_cancel;
    void placeOuter();

    bool m_placed = false;
    static constexpr int kPlacingSettleMs = 1500;
    QDeadlineTimer m_placingUntil;
    int m_placings = 0;
};

}  // namespace shell
