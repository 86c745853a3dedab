#pragma once
// The real main window against the demo site on 127.0.0.1, with the watch history
// in a temporary folder, for the play-flow tests; main() comes from TAVOLI_GUI_TEST_MAIN, which
// also keeps the test out of the user's home.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/program.h"
#include "app/shell/program_window.h"
#include "demo_site/demo_site.h"
#include "support/demo_endpoints.h"
#include "support/gui_test.h"
#include "support/window_units.h"

namespace playtest {

struct PlayFixture {
    // adjust: changes the addresses the program is given, after they point at the site.
    explicit PlayFixture(const std::function<void(config::Endpoints&)>& adjust = {}) {
        site.start();
        config::Endpoints endpoints = testsupport::endpointsOf(site);
        if (adjust) adjust(endpoints);
        program = std::make_unique<shell::Program>(endpoints);
        program->history().open(historyDir.filePath(QStringLiteral("bflb.edb")).toStdString());
        // No start-up here: the session takes plays as it does once start-up has finished.
        program->openWithoutStartUp();
        window = &program->window();
        QSignalSpy loaded(testsupport::unit<QWebEngineView>(window, "网络电视"),
                          &QWebEngineView::loadFinished);
        window->show();
        // As at start-up, the player page has loaded before the user plays.
        loaded.wait(30000);
        // The window's first placement is kept for a moment while the window manager frames it;
        // a test that resizes the window starts once that is over, as a user's hand would.
        [[maybe_unused]] const bool placed = QTest::qWaitFor(
            [this] {
                return !window->findChild<QObject*>(QStringLiteral("screen_placement::FramePlacer"),
                                                    Qt::FindDirectChildrenOnly);
            },
            20000);
    }
    ~PlayFixture() { program.reset(); }

    std::vector<std::string> historyLines() {
        std::vector<std::string> lines;
        for (const history::HistoryRecord& r : program->history().records())
            lines.push_back(r.name + " | " + r.address);
        return lines;
    }

    demo::DemoSite site;
    QTemporaryDir historyDir;
    std::unique_ptr<shell::Program> program;
    shell::ProgramWindow* window = nullptr;
};

inline void setClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace playtest
