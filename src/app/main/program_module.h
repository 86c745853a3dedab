#pragma once
// The program proper lives in a module of its own, libtavoli-program.so, that the executable
// loads once the starting window's first frame is on screen: the libraries only the program
// needs (libtorrent, libcurl and what it brings, SQLite, QCoro) are then loaded after that frame
// rather than before it. The module finds what the executable already has (the starting
// window, quitting, the single instance, the skin) in the executable itself, which exports it.
#include <QByteArray>
#include <QList>
#include <memory>

#include "app/cli/command_line.h"

namespace single_instance {
class SingleInstance;
}

namespace shell {
class Quitting;
class StartingWindow;
}

namespace app_main {

// The made program, as the executable holds it until the run ends.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    // A later start's message, once the program exists: true when it is taken.
    virtual bool takeHandedOver(const QByteArray& message) = 0;
    // At the end of the run: plays taken but not played are kept in the history, which closes.
    virtual void finish() = 0;
};

// Makes the program and starts it in the starting window already on screen (it takes the
// window over); the program quits through quitting, main()'s. requests are the command line's own; handedOverEarly the later starts' messages
// taken before. The module's one entry, found by kMakeProgramSymbol.
using MakeProgram = RunningProgram* (*)(single_instance::SingleInstance& instance, shell::Quitting& quitting,
                                        const QList<cli::OpenRequest>& requests,
                                        const QList<QByteArray>& handedOverEarly,
                                        shell::StartingWindow* starting);
inline constexpr char kMakeProgramSymbol[] = "tavoli_make_program";
inline constexpr char kProgramModuleFile[] = "libtavoli-program.so";

}  // namespace app_main
