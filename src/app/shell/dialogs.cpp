/*
 * Runs message boxes and a file dialog as coroutines. Each asker first looks for a DialogAnswers
 * on the parent's window; if it holds a queued answer, that answer is returned after nextTurn
 * without showing anything, and the content or filter is recorded. Otherwise a visible dialog with
 * the same objectName is raised and awaited, or a new one is named, set to be deleted on finished,
 * and opened. The coroutine then waits through untilFinished with a fallback result.
 */
#include "app/shell/dialogs.h"

#include <QApplication>
#include <QFileDialog>

#include "app/shell/window_wait.h"

namespace shell {

namespace {

// The box or dialog of that kind open now, found among the application's windows.
QDialog* openWindow(const QString& objectName) {
    // Only visible QDialogs count, so a hidden one, such as a box already finished and waiting for
    // deleteLater, is passed over and a new one is made.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->objectName() == objectName && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Shows the new window window-modal without a loop of its own; it goes once it has finished.
void openAsTheOneOfItsKind(QDialog* window, const QString& objectName) {
    window->setObjectName(objectName);
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    window->open();
}

}  // namespace

DialogAnswers::DialogAnswers(QWidget* window) : QObject(window) {}

DialogAnswers& DialogAnswers::of(QWidget* widget) {
    // Repeated calls give the same object, because find looks for it as a direct child of
    // widget->window(), which is where the constructor puts it.
    if (DialogAnswers* found = find(widget)) return *found;
    return *new DialogAnswers(widget->window());
}

DialogAnswers* DialogAnswers::find(QWidget* parent) {
    // With no parent there are no answers, so the box or dialog is shown.
    if (!parent) return nullptr;
    return parent->window()->findChild<DialogAnswers*>(QString(), Qt::FindDirectChildrenOnly);
}

void DialogAnswers::setNextAnswer(QMessageBox::StandardButton button) {
    m_buttons.push_back(button);
}

void DialogAnswers::setNextFileName(const QString& path) {
    m_fileNames.push_back(path);
}

void DialogAnswers::reset() {
    m_buttons.clear();
    m_lastBox.reset();
    m_fileNames.clear();
    m_lastFilter.reset();
}

std::optional<QMessageBox::StandardButton> DialogAnswers::takeAnswer(const MessageBox::Content& content) {
    if (m_buttons.empty()) return std::nullopt;
    // Answers are taken in the order they were queued: setNextAnswer(Yes) then setNextAnswer(No)
    // give Yes to the first ask and No to the second.
    const QMessageBox::StandardButton button = m_buttons.front();
    m_buttons.pop_front();
    m_lastBox = content;
    return button;
}

std::optional<QString> DialogAnswers::takeFileName(const QString& filter) {
    if (m_fileNames.empty()) return std::nullopt;
    const QString path = m_fileNames.front();
    m_fileNames.pop_front();
    m_lastFilter = filter;
    return path;
}

QCoro::Task<QMessageBox::StandardButton> MessageBox::ask(QWidget* parent, Content content,
                                                         QString objectName) {
    DialogAnswers* answers = DialogAnswers::find(parent);
    // The answer is popped before nextTurn, so a second ask started in the same turn takes the
    // next queued answer, not this one.
    if (const auto button = answers ? answers->takeAnswer(content) : std::nullopt) {
        co_await nextTurn();
        co_return *button;
    }
    // With Ok|Cancel, whenGone is Cancel; with Ok alone, it is Ok.
    const QMessageBox::StandardButton whenGone =
        content.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    QDialog* box = openWindow(objectName);
    // The box already open keeps its own content; the new content is not shown.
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

QCoro::Task<QString> FileDialog::chooseFile(QWidget* parent, QString filter, QString objectName) {
    DialogAnswers* answers = DialogAnswers::find(parent);
    // A queued empty path is still a value, so it is returned as the empty text, which reads as
    // cancelled.
    if (const auto path = answers ? answers->takeFileName(filter) : std::nullopt) {
        co_await nextTurn();
        co_return *path;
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
    // Any result other than Accepted gives the empty text, even if a file was selected first.
    co_return result == QDialog::Accepted ? chosen : QString();
}

QFileDialog* FileDialog::openDialog(const QString& objectName) {
    return qobject_cast<QFileDialog*>(openWindow(objectName));
}

}  // namespace shell
