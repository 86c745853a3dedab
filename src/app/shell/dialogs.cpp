#include "app/shell/dialogs.h"

#include <QFileDialog>
#include <deque>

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

}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const Content& content,
                                             const QString& objectName) {
    Answers& queued = answers();
    if (!queued.buttons.empty()) {
        const QMessageBox::StandardButton button = queued.buttons.front();
        queued.buttons.pop_front();
        queued.lastBox = content;
        return button;
    }
    QMessageBox box(content.icon, content.title, content.text, content.buttons, parent);
    box.setObjectName(objectName);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QCoro::Task<QMessageBox::StandardButton> MessageBox::ask(QWidget* parent, Content content, QString objectName) {
    co_return show(parent, content, objectName);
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

QString FileDialog::openFile(QWidget* parent, const QString& filter, const QString& objectName) {
    Answers& queued = answers();
    if (!queued.fileNames.empty()) {
        const QString path = queued.fileNames.front();
        queued.fileNames.pop_front();
        queued.lastFilter = filter;
        return path;
    }
    QFileDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QCoro::Task<QString> FileDialog::chooseFile(QWidget* parent, QString filter, QString objectName) {
    co_return openFile(parent, filter, objectName);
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
