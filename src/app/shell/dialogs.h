#pragma once
// The program's message boxes and its file dialog, in one place, each waited for with co_await:
// the box or dialog is window-modal to its parent and shown with open(), and the coroutine
// resumes from the event loop when it is answered; nothing runs inside a loop of its own.
//
// One box of each kind: the objectName names the kind. Asking for a kind already open brings
// that one to the front, and the second asker gets the same answer when it is given.
//
// A test queues the answer of the next box or dialog over a window (DialogAnswers) instead of
// hunting for a modal window; the box is then not shown, what it would have shown is kept for
// the test to read, and the answer still arrives from the event loop.
#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <deque>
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
};

class FileDialog {
public:
    // The path of an existing file chosen in an open dialog, or the empty text when cancelled.
    static QCoro::Task<QString> chooseFile(QWidget* parent, QString filter, QString objectName);
    // The dialog of that name while it is open, otherwise null.
    static QFileDialog* openDialog(const QString& objectName);
};

// Answers given in place of the user to the boxes and dialogs asked over one window (as
// KeePassXC's MessageBox::setNextAnswer, but kept by the window rather than the process): a
// test queues them, and each box or dialog whose parent is in that window takes the next one.
class DialogAnswers : public QObject {
    Q_OBJECT
public:
    // The answers of the window widget is in, made at first use; they go with the window.
    static DialogAnswers& of(QWidget* widget);

    // The next box is answered with button without being shown. Answers queue up in order.
    void setNextAnswer(QMessageBox::StandardButton button);
    // The next dialog is answered with path without being shown; the empty text cancels it.
    void setNextFileName(const QString& path);
    // The content of the last box answered that way.
    std::optional<MessageBox::Content> lastAnswered() const { return m_lastBox; }
    // The filter the last dialog answered that way offered.
    std::optional<QString> lastFilter() const { return m_lastFilter; }
    // Forgets queued answers and what was last answered.
    void reset();

private:
    friend class MessageBox;
    friend class FileDialog;
    explicit DialogAnswers(QWidget* window);
    // The answers of the window parent is in, if a test has given any.
    static DialogAnswers* find(QWidget* parent);
    std::optional<QMessageBox::StandardButton> takeAnswer(const MessageBox::Content& content);
    std::optional<QString> takeFileName(const QString& filter);

    std::deque<QMessageBox::StandardButton> m_buttons;
    std::optional<MessageBox::Content> m_lastBox;
    std::deque<QString> m_fileNames;
    std::optional<QString> m_lastFilter;
};

}  // namespace shell
