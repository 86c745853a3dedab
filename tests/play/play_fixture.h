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
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "demo_site/demo_site.h"
#include "support/gui_test.h"

namespace playtest {

struct PlayFixture {
    PlayFixture() {
        site.start();
        site.setEnvironment();
        state = std::make_unique<ProgramState>();
        state->history.open(historyDir.filePath(QStringLiteral("bflb.edb")).toStdString());
        window = std::make_unique<MainWindow>(*state);
        QSignalSpy loaded(window->playerBrowser(), &QWebEngineView::loadFinished);
        window->show();
        // As at start-up, the player page has loaded before the user plays.
        loaded.wait(30000);
    }
    ~PlayFixture() {
        window.reset();
        state.reset();
    }

    std::vector<std::string> historyLines() {
        std::vector<std::string> lines;
        for (const HistoryRecord& r : state->history.records()) lines.push_back(r.name + " | " + r.address);
        return lines;
    }

    demo::DemoSite site;
    QTemporaryDir historyDir;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<MainWindow> window;
};

inline void setClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace playtest
