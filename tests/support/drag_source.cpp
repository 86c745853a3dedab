// tavoli_drag_source FILE X Y
//
// Drags one local file onto whatever lies at the screen point (X, Y), the way a file manager
// does it: a program of its own, with a small window holding the file, from which xdotool
// presses the pointer, moves it to (X, Y) and lets go there. The drag speaks XDND with the window
// under the pointer like any other program's drag. Prints how the drop ended ("copied", "moved",
// "linked" or "ignored"), serves the dragged data for 10 s more and exits with 0, or with 1 when
// it could not drag at all.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>

namespace {

class FileHolder : public QLabel {
public:
    explicit FileHolder(const QString& path) : QLabel(QFileInfo(path).fileName()), m_path(path) {
        setAlignment(Qt::AlignCenter);
        setFixedSize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_dragging || !(event->buttons() & Qt::LeftButton)) return;
        if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        setProperty("dragged", true);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        const char* outcome = action == Qt::CopyAction   ? "copied"
                              : action == Qt::MoveAction ? "moved"
                              : action == Qt::LinkAction ? "linked"
                                                         : "ignored";
        std::printf("%s\n", outcome);
        std::fflush(stdout);
        // The drop's receiver fetches the file's address from this program after the drag has
        // ended here; stay a while to hand it over (the test ends this program when done).
        QTimer::singleShot(10000, [] { QCoreApplication::exit(0); });
    }

private:
    QString m_path;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

void fail(const char* why) {
    std::printf("drag source: %s\n", why);
    std::fflush(stdout);
    QCoreApplication::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::printf("usage: tavoli_drag_source FILE X Y\n");
        return 1;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    const QPoint target(args[2].toInt(), args[3].toInt());

    FileHolder holder(path);
    holder.setWindowTitle(QStringLiteral("drag source"));
    // The window sits in the corner of the screen farthest from the target, clear of it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int left = target.x() < screen.center().x() ? screen.right() - 220 : screen.left() + 20;
    const int top = target.y() < screen.center().y() ? screen.bottom() - 140 : screen.top() + 40;
    holder.move(left, top);
    holder.show();

    QProcess pointer;
    int waited = 0;
    QTimer start;
    start.setInterval(50);
    QObject::connect(&start, &QTimer::timeout, [&] {
        // Pressed before the window manager has mapped and raised the window, the press would
        // miss it.
        if (!holder.windowHandle()->isExposed() || !holder.isActiveWindow()) {
            if ((waited += 50) > 10000) fail("its window never became active");
            return;
        }
        start.stop();
        const QString id = QString::number(holder.winId());
        const QString x = QString::number(target.x()), y = QString::number(target.y());
        const QString nearX = QString::number(target.x() + 2), nearY = QString::number(target.y() + 2);
        // Small steps away from the press start the drag; the pauses let the window under the
        // pointer answer each XDND position message before the next.
        pointer.start(QStringLiteral("xdotool"), {"mousemove",
                                                  "--window",
                                                  id,
                                                  "--sync",
                                                  "80",
                                                  "40",
                                                  "mousedown",
                                                  "1",
                                                  "mousemove_relative",
                                                  "--sync",
                                                  "6",
                                                  "6",
                                                  "mousemove_relative",
                                                  "--sync",
                                                  "12",
                                                  "12",
                                                  "sleep",
                                                  "0.3",
                                                  "mousemove",
                                                  "--sync",
                                                  x,
                                                  y,
                                                  "sleep",
                                                  "0.5",
                                                  "mousemove",
                                                  "--sync",
                                                  nearX,
                                                  nearY,
                                                  "sleep",
                                                  "0.5",
                                                  "mousemove",
                                                  "--sync",
                                                  x,
                                                  y,
                                                  "sleep",
                                                  "0.3",
                                                  "mouseup",
                                                  "1"});
        if (!pointer.waitForStarted(5000)) fail("xdotool did not start");
    });
    start.start();
    QTimer::singleShot(30000, [&holder] {
        if (!holder.property("dragged").toBool()) fail("the drag did not end within 30 s");
    });
    const int code = QApplication::exec();
    if (pointer.state() != QProcess::NotRunning) pointer.waitForFinished(5000);
    return code;
}
