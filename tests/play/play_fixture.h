#pragma once
// The real main window against the demo site on 127.0.0.1, with the watch history
// in a temporary folder, for the play-flow tests.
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

namespace playtest {

// Run before the QApplication exists: keeps the test's desktop launcher, profile and
// history out of the user's home, and points the program at the demo site.
inline void isolateHome(const QTemporaryDir& home) {
    QByteArray path = home.path().toUtf8();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
}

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
