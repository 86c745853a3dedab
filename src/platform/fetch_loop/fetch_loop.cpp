/*
 * Adapts web::FetchLoop to the Qt event loop. Each socket gets up to one read notifier and one
 * write notifier, kept in a map by socket. The single timer is a QTimer, and posted tasks run as
 * queued calls. The signals call back into web::socketReady and web::timerDue. install() makes one
 * loop owned by the application and registers it with web.
 */
#include "platform/fetch_loop/fetch_loop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <map>

#include "web/fetch_loop.h"

namespace fetch_loop {
namespace {

class QtFetchLoop final : public QObject, public web::FetchLoop {
public:
    explicit QtFetchLoop(QObject* parent) : QObject(parent) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [] { web::timerDue(); });
    }

    ~QtFetchLoop() override {
        // Unregisters only while it is still the installed loop, so destroying it never removes
        // another one.
        if (web::installedFetchLoop() == this) web::installFetchLoop(nullptr);
    }

    void watchSocket(int socket, int interests) override {
        // operator[] makes an empty entry for a new socket. The entry is erased again once neither
        // direction is wanted, so interests of 0 removes the watch.
        Watch& watch = m_watches[socket];
        setNotifier(watch.read, socket, QSocketNotifier::Read, interests & readable);
        setNotifier(watch.write, socket, QSocketNotifier::Write, interests & writable);
        if (!watch.read && !watch.write) m_watches.erase(socket);
    }

    // A negative time stops the timer. Other times are capped at 2^30 ms (about 12 days) because
    // QTimer takes an int.
    void setTimer(long milliseconds) override {
        if (milliseconds < 0)
            m_timer.stop();
        else
            m_timer.start(static_cast<int>(std::min<long>(milliseconds, 1L << 30)));
    }

    void post(std::function<void()> task) override {
        // Queued, so the task always runs on a later turn of the loop, never inside its caller.
        QMetaObject::invokeMethod(
            this, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
    }

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void setNotifier(QSocketNotifier*& notifier, int socket, QSocketNotifier::Type type, bool wanted) {
        // Nothing to do when a notifier already exists exactly when one is wanted.
        if (wanted == (notifier != nullptr)) return;
        if (!wanted) {
            // It may be the notifier whose signal is running now: switched off at once, deleted later.
            notifier->setEnabled(false);
            notifier->deleteLater();
            notifier = nullptr;
            return;
        }
        notifier = new QSocketNotifier(socket, type, this);
        const bool reading = type == QSocketNotifier::Read;
        // Each notifier reports one direction only: ready to read, or ready to write.
        QObject::connect(notifier, &QSocketNotifier::activated, this,
                         [socket, reading] { web::socketReady(socket, reading, !reading); });
    }

    std::map<int, Watch> m_watches;
    QTimer m_timer;
};

}  // namespace

web::FetchLoop* install(web::FetchSettings settings) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    // A second call returns the loop that is already installed, and the new settings are dropped.
    if (auto* installed = dynamic_cast<QtFetchLoop*>(web::installedFetchLoop())) return installed;
    // Parented to the application, so it is destroyed with it, and its destructor then unregisters
    // it.
    auto* loop = new QtFetchLoop(app);
    loop->settings = std::move(settings);
    web::installFetchLoop(loop);
    return loop;
}

}  // namespace fetch_loop
