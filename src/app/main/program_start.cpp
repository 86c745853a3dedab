#include "app/main/program_start.h"

#include <dlfcn.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "app/session/player_session.h"
#include "app/starting/starting_window.h"
#include "platform/single_instance/single_instance.h"

using shell::StartingWindow;

namespace app_main {

namespace {

// Beside the executable in the build tree; under the library folder once installed.
MakeProgram loadProgramModule() {
    const QDir here(QCoreApplication::applicationDirPath());
    QByteArray lastError;
    for (const QString& path : {here.filePath(QString::fromLatin1(kProgramModuleFile)),
                                here.filePath(QStringLiteral(TAVOLI_MODULE_FROM_BINDIR "/") +
                                              QString::fromLatin1(kProgramModuleFile))}) {
        // Only the executable's own libraries stay in the global scope; the module's are its own.
        if (void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL)) {
            if (auto make = reinterpret_cast<MakeProgram>(::dlsym(module, kMakeProgramSymbol))) return make;
            lastError = ::dlerror();
        } else {
            lastError = ::dlerror();
        }
    }
    std::fprintf(stderr, "tavoli: the program module could not be loaded: %s\n", lastError.constData());
    return nullptr;
}

}  // namespace

ProgramStart::ProgramStart(single_instance::SingleInstance& instance, QList<cli::OpenRequest> requests,
                           shell::Quitting& quitting)
    : m_instance(instance), m_quitting(quitting), m_requests(std::move(requests)) {
    // Until the program exists a well-formed message is kept, and its sender told it is taken.
    m_instance.setReceiver([this](const QByteArray& message) { return takeHandedOver(message); });
}

ProgramStart::~ProgramStart() {
    m_instance.setReceiver({});  // the program goes with this object
}

bool ProgramStart::takeHandedOver(const QByteArray& message) {
    if (m_program) return m_program->takeHandedOver(message);
    const auto requests = cli::decodeRequests(message, cli::probePath);
    // The same bound as the session's queue: a flood before the program exists is refused whole.
    if (!requests || m_earlyRequestCount + static_cast<std::size_t>(requests->size()) >
                         session::PlayerSession::kMaxWaiting)
        return false;
    m_earlyRequestCount += static_cast<std::size_t>(requests->size());
    m_handedOverEarly.append(message);
    return true;
}

bool ProgramStart::makeProgram(std::unique_ptr<StartingWindow> starting) {
    if (m_program) return true;
    const MakeProgram make = loadProgramModule();
    if (!make) return false;
    m_program.reset(
        make(m_instance, m_quitting, m_requests, std::exchange(m_handedOverEarly, {}), starting.release()));
    return true;
}

void ProgramStart::finish() {
    m_instance.setReceiver({});
    // A later start from now on becomes the running program, rather than wait for us.
    m_instance.stopListening();
    if (m_program) m_program->finish();
}

}  // namespace app_main
