#pragma once
// What main() starts once the starting window's first frame is on screen, from the running
// loop: the program module (program_module.h) is loaded and makes the program. A later start
// that hands over before the program exists is taken at once and played with the rest once the
// program is there.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <cstddef>
#include <memory>

#include "app/cli/command_line.h"
#include "app/main/program_module.h"  // also names SingleInstance, Quitting and StartingWindow

namespace app_main {

class ProgramStart : public QObject {
    Q_OBJECT
public:
    // Takes the instance's hand-overs from now on; requests are the command line's own; the
    // program it makes quits through quitting.
    ProgramStart(single_instance::SingleInstance& instance, QList<cli::OpenRequest> requests,
                 shell::Quitting& quitting);
    ~ProgramStart() override;

    // Makes the program and starts it in the starting window already on screen. False when the
    // program module cannot be loaded (its message is on stderr).
    bool makeProgram(std::unique_ptr<shell::StartingWindow> starting);
    // At the end of the run: plays taken but not played are kept in the history, which closes.
    void finish();

private:
    bool takeHandedOver(const QByteArray& message);

    single_instance::SingleInstance& m_instance;
    shell::Quitting& m_quitting;
    const QList<cli::OpenRequest> m_requests;
    QList<QByteArray> m_handedOverEarly;  // taken before the program existed
    std::size_t m_earlyRequestCount = 0;
    std::unique_ptr<RunningProgram> m_program;
};

}  // namespace app_main
