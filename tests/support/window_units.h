#pragma once
// The main window's units as a test finds them: by the object name the form gives each
// (地址, 播放, 组合框1, ...), the way the user tells them apart by what they see.
#include <QByteArray>
#include <QString>
#include <QWidget>

namespace testsupport {

// The unit of that name and kind inside window; a missing unit ends the test at once.
template <typename T>
T* unit(const QWidget* window, const char* objectName) {
    T* found = window->findChild<T*>(QString::fromUtf8(objectName));
    if (!found) qFatal("the window has no %s named %s", T::staticMetaObject.className(), objectName);
    return found;
}

// Always-on-top, as the pin and the tray switch it.
inline bool staysOnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace testsupport
