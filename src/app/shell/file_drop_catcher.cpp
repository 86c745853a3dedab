#include "app/shell/file_drop_catcher.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace shell {

namespace {

// The first of the dragged items when it is a local file: the drop target handles one path.
QString draggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
    const QUrl first = data->urls().first();
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

// The file is read, never taken: a source told the drop moved the file would delete it.
void acceptAsCopy(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace

FileDropCatcher::FileDropCatcher(QWidget* window, std::function<bool()> accepting,
                                 std::function<void(const QString&)> dropped)
    : QObject(window), m_accepting(std::move(accepting)), m_dropped(std::move(dropped)) {
    window->setAcceptDrops(true);
    watch(window);
}

// Every widget of the window, and those made later (a browser makes its view when it first
// shows a page), so the file is caught by whichever unit Qt hands the drag to.
void FileDropCatcher::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) watch(child);
}

bool FileDropCatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) watch(child);
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (draggedFile(drag->mimeData()).isEmpty()) return false;
            if (m_accepting()) {
                acceptAsCopy(drag);
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = draggedFile(drop->mimeData());
            if (path.isEmpty()) return false;
            if (!m_accepting()) {
                drop->ignore();
                return true;
            }
            acceptAsCopy(drop);
            m_dropped(path);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace shell
