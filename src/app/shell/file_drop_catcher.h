#pragma once
// The main window's drop target over the whole window. A local file dragged anywhere on it,
// the browsers and the address box included, is the window's drop: the unit under the pointer
// neither opens the file (a browser would navigate to it) nor inserts its name (the address
// box would). Other drags (text, web links) reach the units as before.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace shell {

class FileDropCatcher : public QObject {
public:
    // accepting: whether drops are taken now (the drop target is switched on at start-up);
    // until then a dragged file is refused everywhere. dropped: the path of a dropped file.
    FileDropCatcher(QWidget* window, std::function<bool()> accepting,
                    std::function<void(const QString&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    std::function<bool()> m_accepting;
    std::function<void(const QString&)> m_dropped;
};

}  // namespace shell
