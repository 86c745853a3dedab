#pragma once
// The program's message boxes and its file dialog, in one place, each waited for with co_await:
// the box or dialog is window-modal to its parent and shown with open(), and the coroutine
// resumes from the event loop when it is answered; nothing runs inside a loop of its own.
//
// One box of each kind: the objectName names the kind. Asking for a kind already open brings
// that one to the front, and the second asker gets the same answer when it is given.
//
// A test queues the answer of the next box or dialog (as KeePassXC's MessageBox::setNextAnswer
// and FileDialog::setNextFileName) instead of hunting for a modal window; the box is then not
// shown, what it would have shown is kept for the test to read, and the answer still arrives
// from the event loop.
#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace shell {

class MessageBox {
public:
    struct Content {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    // The button chosen (Escape or the close box give Cancel when the box has one, else OK;
    // so does a box that goes with its parent). objectName names the box for the skin and tests.
    static QCoro::Task<QMessageBox::StandardButton> ask(QWidget* parent, Content content, QString objectName);
    // The box of that name while it is open, otherwise null.
    static QMessageBox* openBox(const QString& objectName);

    // The next box is answered with button without being shown. Answers queue up in order.
    static void setNextAnswer(QMessageBox::StandardButton button);
    // The content of the last box answered that way.
    static std::optional<Content> lastAnswered();
    // Forgets queued answers and the last content.
    static void reset();
};

class FileDialog {
public:
    // The path of an existing file chosen in an open dialog, or the empty text when cancelled.
    static QCoro::Task<QString> chooseFile(QWidget* parent, QString filter, QString objectName);
    // The dialog of that name while it is open, otherwise null.
    static QFileDialog* openDialog(const QString& objectName);

    // The next dialog is answered with path without being shown; the empty text cancels it.
    static void setNextFileName(const QString& path);
    // The filter the last dialog answered that way offered.
    static std::optional<QString> lastFilter();
    static void reset();
};

}  // namespace shell
