#pragma once
// What the user sees while the program starts: a small skinned window with the program's name,
// a busy bar and a busy pointer, shown within a moment of the start, whatever the sites do.
// Nothing in it starts anything; its close box ends the program. The main window opens only
// once start-up has finished, usable from its first frame.
#include <QWidget>
#include <memory>

namespace shell {

class StartingWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartingWindow(QWidget* parent = nullptr);
    // Made and put on screen at once, before anything slow (the browsers) is made.
    static std::unique_ptr<StartingWindow> showNow();

    // Start-up has finished: the window goes without ending the program.
    void finish();

signals:
    // The user closed the window while the program was starting.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_finished = false;
};

}  // namespace shell
