#include "app/shell/dialogs.h"

#include <QFileDialog>
#include <QHash>
#include <QPointer>
#include <deque>

#include "app/shell/window_wait.h"

namespace shell {

namespace {

struct Answers {
    std::deque<QMessageBox::StandardButton> buttons;
    std::optional<MessageBox::Content> lastBox;
    std::deque<QString> fileNames;
    std::optional<QString> lastFilter;
};

Answers& answers() {
    static Answers queued;
    return queued;
}

// The boxes and dialogs open now, by kind.
QHash<QString, QPointer<QDialog>>& openWindows() {
    static QHash<QString, QPointer<QDialog>> open;
    return open;
}

QDialog* openWindow(const QString& objectName) {
    QDialog* window = openWindows().value(objectName);
    return window && window->isVisible() ? window : nullptr;
}

// Shows the new window window-modal without a loop of its own; it goes once it has finished.
void openAsTheOneOfItsKind(QDialog* window, const QString& objectName) {
    window->setObjectName(objectName);
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    openWindows().insert(objectName, window);
    window->open();
}

}  // namespace

QCoro::Task<QMessageBox::StandardButton> MessageBox::ask(QWidget* parent, Content content,
                                                         QString objectName) {
    Answers& queued = answers();
    if (!queued.buttons.empty()) {
        const QMessageBox::StandardButton button = queued.buttons.front();
        queued.buttons.pop_front();
        queued.lastBox = content;
        co_await nextTurn();
        co_return button;
    }
    const QMessageBox::StandardButton whenGone =
        content.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    QDialog* box = openWindow(objectName);
    if (box) {
        raiseOpenWindow(box);
    } else {
        box = new QMessageBox(content.icon, content.title, content.text, content.buttons, parent);
        openAsTheOneOfItsKind(box, objectName);
    }
    // A message box finishes with the standard button chosen.
    co_return static_cast<QMessageBox::StandardButton>(co_await untilFinished(box, whenGone));
}

QMessageBox* MessageBox::openBox(const QString& objectName) {
    return qobject_cast<QMessageBox*>(openWindow(objectName));
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton button) {
    answers().buttons.push_back(button);
}

std::optional<MessageBox::Content> MessageBox::lastAnswered() {
    return answers().lastBox;
}

void MessageBox::reset() {
    answers().buttons.clear();
    answers().lastBox.reset();
}

QCoro::Task<QString> FileDialog::chooseFile(QWidget* parent, QString filter, QString objectName) {
    Answers& queued = answers();
    if (!queued.fileNames.empty()) {
        const QString path = queued.fileNames.front();
        queued.fileNames.pop_front();
        queued.lastFilter = filter;
        co_await nextTurn();
        co_return path;
    }
    QFileDialog* dialog = qobject_cast<QFileDialog*>(openWindow(objectName));
    if (dialog) {
        raiseOpenWindow(dialog);
    } else {
        dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(filter);
        openAsTheOneOfItsKind(dialog, objectName);
    }
    // Taken as it is chosen: the dialog goes once it has finished.
    QObject listener;
    QString chosen;
    QObject::connect(dialog, &QFileDialog::fileSelected, &listener,
                     [&chosen](const QString& path) { chosen = path; });
    const int result = co_await untilFinished(dialog, QDialog::Rejected);
    co_return result == QDialog::Accepted ? chosen : QString();
}

QFileDialog* FileDialog::openDialog(const QString& objectName) {
    return qobject_cast<QFileDialog*>(openWindow(objectName));
}

void FileDialog::setNextFileName(const QString& path) {
    answers().fileNames.push_back(path);
}

std::optional<QString> FileDialog::lastFilter() {
    return answers().lastFilter;
}

void FileDialog::reset() {
    answers().fileNames.clear();
    answers().lastFilter.reset();
}

}  // namespace shell
