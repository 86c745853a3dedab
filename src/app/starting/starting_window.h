#pragma once
// What the user sees while the program starts: a small skinned window with the program's name,
// a busy bar and a busy pointer, shown within a moment of the start, whatever the sites do.
// Nothing in it starts anything; its close box ends the program. The main window opens only
// once start-up has finished, usable from its first frame. It needs nothing of the program but
// its compiled-in skin, so main() can put it on screen before anything slow is made. It draws
// its text and busy bar itself, in the skin's colours but without its style sheet: a label or a
// progress bar would wake the accessibility bridge and the style's animations, and the sheet
// would be parsed, before the first frame. The text is an image made beforehand
// (text_image.h), so the first frame looks up no font at all.
#include <QBasicTimer>
#include <QWidget>

namespace shell {

class StartingWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartingWindow(QWidget* parent = nullptr);
    bool firstFrameShown() const { return m_firstFrameShown; }

    // Start-up has finished: the window goes without ending the program.
    void finish();

signals:
    // The user closed the window while the program was starting.
    void closedByUser();
    // Its first frame has been painted and handed to the display; emitted from the event loop.
    void firstFrameDone();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool m_finished = false;
    bool m_firstFrameShown = false;
    QBasicTimer m_busyTimer;  // moves the busy bar's chunk
    int m_busyStep = 0;
};

}  // namespace shell
