#pragma once
// What main() starts once the starting window's first frame is on screen, from the running
// loop: the fonts, Qt's translations, the resources, the settings file, the browsers and the
// program, and its start-up. A later start that hands over before the program exists is taken
// at once and played with the rest once the program is there.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <cstddef>
#include <memory>

#include "app/cli/command_line.h"

namespace single_instance {
class SingleInstance;
}

namespace shell {
class OpenController;
class Program;
class Quitting;
class StartingWindow;
}  // namespace shell

namespace app_main {

class ProgramStart : public QObject {
    Q_OBJECT
public:
    // Takes the instance's hand-overs from now on; requests are the command line's own; the
    // program it makes quits through quitting.
    ProgramStart(single_instance::SingleInstance& instance, QList<cli::OpenRequest> requests,
                 shell::Quitting& quitting);
    ~ProgramStart() override;

    // Makes the program and starts it in the starting window already on screen.
    void makeProgram(std::unique_ptr<shell::StartingWindow> starting);
    // At the end of the run: plays taken but not played are kept in the history, which closes.
    void finish();

private:
    bool takeHandedOver(const QByteArray& message);

    single_instance::SingleInstance& m_instance;
    shell::Quitting& m_quitting;
    const QList<cli::OpenRequest> m_requests;
    QList<QByteArray> m_handedOverEarly;  // taken before the program existed
    std::size_t m_earlyRequestCount = 0;
    std::unique_ptr<shell::Program> m_program;
    std::unique_ptr<shell::OpenController> m_opener;
};

}  // namespace app_main
