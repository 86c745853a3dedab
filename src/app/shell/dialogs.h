#pragma once
// The program's message boxes and its file dialog, in one place. A test queues the answer
// of the next box or dialog (as KeePassXC's MessageBox::setNextAnswer and
// FileDialog::setNextFileName) instead of hunting for a modal window; the box is then not
// shown, and what it would have shown is kept for the test to read.
#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QString>
#include <optional>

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

    // Shows the box modally and returns the button chosen (Escape or the close box give Cancel
    // when the box has one, else OK). objectName names the box for the skin and for tests.
    static QMessageBox::StandardButton show(QWidget* parent, const Content& content,
                                            const QString& objectName);
    // The same box, waited for with co_await.
    static QCoro::Task<QMessageBox::StandardButton> ask(QWidget* parent, Content content, QString objectName);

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
    static QString openFile(QWidget* parent, const QString& filter, const QString& objectName);
    // The same dialog, waited for with co_await.
    static QCoro::Task<QString> chooseFile(QWidget* parent, QString filter, QString objectName);

    // The next dialog is answered with path without being shown; the empty text cancels it.
    static void setNextFileName(const QString& path);
    // The filter the last dialog answered that way offered.
    static std::optional<QString> lastFilter();
    static void reset();
};

}  // namespace shell
