// The program module (libtavoli-program.so): everything main() starts after the starting
// window's first frame: the fonts, Qt's translations, the resources, the settings file, the
// browsers and the program, and its start-up.
#include "app/main/program_module.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "app/config/endpoints.h"
#include "app/logging/logging.h"
#include "app/session/player_session.h"
#include "app/shell/dialogs.h"
#include "app/shell/main_window.h"
#include "app/shell/open_controller.h"
#include "app/shell/program.h"
#include "app/starting/starting_window.h"
#include "page/skin/skin.h"
#include "platform/desktop/font_substitutions.h"
#include "platform/desktop/qt_translations.h"
#include "platform/desktop/web_accessibility.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "platform/qt_text/qt_text.h"
#include "platform/single_instance/single_instance.h"

using qt_text::fromGbk;
using shell::MessageBox;
using shell::OpenController;
using shell::Program;
using shell::StartingWindow;

namespace program_module {

namespace {

// The first visible top-level window of this process owns the notice box.
QWidget* findOwnTopWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow()) return widget;
    return nullptr;
}

// The notice's callers only tell the user something and never read the answer: the box shows
// and the caller goes on at once.
int showNoticeBox(const std::string& message, int style, const std::string& title) {
    const QMessageBox::Icon icon = (style & 0x10)   ? QMessageBox::Critical
                                   : (style & 0x40) ? QMessageBox::Information
                                                    : QMessageBox::NoIcon;
    MessageBox::ask(findOwnTopWindow(), {icon, fromGbk(title), fromGbk(message), QMessageBox::Ok},
                    QStringLiteral("友情提醒"));
    return 0;  // OK, the only button, minus one
}

void setUpTheDesktop() {
    // A clear sans-serif CJK face for the windows; units that want another (宋体, a Kai
    // face) set their own.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans")});
    QApplication::setFont(font);
    desktop::substituteChineseFaces();            // 宋体 and the Kai face on Linux
    desktop::installQtChineseTranslations();      // 确定, 取消 and Qt's other texts
    desktop::enableWebAccessibilityWhenNeeded();  // before the first browser starts WebEngine
}

class MadeProgram : public app_main::RunningProgram {
public:
    MadeProgram(single_instance::SingleInstance& instance, shell::Quitting& quitting,
                const QList<cli::OpenRequest>& requests, const QList<QByteArray>& handedOverEarly,
                std::unique_ptr<StartingWindow> starting) {
        setUpTheDesktop();
        // Page downloads wait in the program's one event loop, which holds what each keeps.
        fetch_loop::install({.limits = {}, .notice = showNoticeBox});
        logging::installLibraryLogHook();
        skin::loadProgramResources();

        // The outside addresses, read once: the build's defaults, the settings file, the
        // environment.
        m_program = std::make_unique<Program>(config::readEndpoints(), quitting);
        // What the command line and later starts ask waits in the session's queue until
        // start-up has finished.
        m_opener = std::make_unique<OpenController>(m_program->window(), m_program->session(),
                                                    m_program->torrents());
        QObject::connect(&instance, &single_instance::SingleInstance::messageTaken, m_opener.get(),
                         &OpenController::playWaiting);
        m_opener->open(requests);
        for (const QByteArray& message : handedOverEarly) m_opener->takeHandedOver(message);
        m_program->start(std::move(starting));
    }

    bool takeHandedOver(const QByteArray& message) override { return m_opener->takeHandedOver(message); }

    void finish() override {
        m_program->session().recordUnplayed();  // taken but not played: kept in the history
        m_program->history().close();           // first, so nothing after can keep the history from closing
    }

private:
    std::unique_ptr<Program> m_program;
    std::unique_ptr<OpenController> m_opener;
};

}  // namespace

}  // namespace program_module

extern "C" __attribute__((visibility("default"))) app_main::RunningProgram* tavoli_make_program(
    single_instance::SingleInstance& instance, shell::Quitting& quitting,
    const QList<cli::OpenRequest>& requests, const QList<QByteArray>& handedOverEarly,
    shell::StartingWindow* starting) {
    static_assert(std::is_same_v<decltype(&tavoli_make_program), app_main::MakeProgram>);
    return new program_module::MadeProgram(instance, quitting, requests, handedOverEarly,
                                           std::unique_ptr<shell::StartingWindow>(starting));
}
