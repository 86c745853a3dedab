// The floor of the program's own stack: a bare Qt WebEngine window with the program's
// browsers loading the same start-up pages, drawn the same way, and nothing else. It
// prints "ready" on stderr once the player and content browsers have loaded, like the
// program with QT_LOGGING_RULES="tavoli.startup.debug=true", so scripts/bench-floor can
// start both the same way and compare them.
//
//   floor_window          two views: the player page and the maker's home page
//   floor_window --three  and a third, hidden view with no address, as the program has
#include <QApplication>
#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "app/config/endpoints.h"
#include "platform/desktop/rendering.h"

namespace {

// The window with the program's views at the program's places: the player browser keeps
// its form geometry, the content browser fills the window as the program lays it out.
class FloorWindow : public QWidget {
public:
    FloorWindow(const config::Endpoints& endpoints, bool threeViews) {
        m_player = new QWebEngineView(this);
        m_player->setGeometry(64, 120, 248, 144);
        m_content = new QWebEngineView(this);
        m_content->setGeometry(280, 8, 288, 120);
        if (threeViews) {
            auto* side = new QWebEngineView(this);
            side->setGeometry(0, 464, 288, 120);
            side->hide();
        }
        m_player->setUrl(QUrl(QString::fromStdString(endpoints.playerPage)));
        m_content->setUrl(QUrl(QString::fromStdString(endpoints.makerHomePage())));
        for (QWebEngineView* view : {m_player, m_content}) {
            connect(
                view, &QWebEngineView::loadFinished, this,
                [this] {
                    if (++m_loaded == 2) std::fprintf(stderr, "ready\n");
                },
                Qt::SingleShotConnection);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const QSize outer = frameGeometry().size();
        m_content->setGeometry(-1, -1, outer.width() - 12, outer.height() - 82);
    }

private:
    QWebEngineView* m_player = nullptr;
    QWebEngineView* m_content = nullptr;
    int m_loaded = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    const bool threeViews = argc > 1 && std::strcmp(argv[1], "--three") == 0;
    desktop::chooseRenderingForThisMachine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    FloorWindow window(config::readEndpoints(), threeViews);
    window.setGeometry(50, 50, 1021, 680);
    window.showMaximized();
    return app.exec();
}
