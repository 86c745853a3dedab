#pragma once
// One running program per user. The first start takes a lock file, makes sure nobody answers
// on the local socket in the user's runtime folder, and listens there for as long as it runs,
// holding the lock all the while; a later start hands its message to it and ends. Only the
// same user can connect, a message is one length-framed block of at most kMaxMessageSize
// bytes, and a socket or lock left behind by a crashed program is taken over.
//
// The running program answers only once it has taken the message into its own hands (the
// receiver returns), so a later start that is told "taken" has truly delivered its message.
// A start whose connection is closed without an answer (the program was quitting, or had too
// many callers at once) tries again until its time is up: it hands over to the next listener
// or becomes the running program itself.
//
// The listener serves at most kMaxUnfinishedConnections callers at once, holding at most
// kMaxBufferedBytes of their unfinished messages; a caller past either bound is cut off, so a
// flood of senders cannot grow the running program.
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace single_instance {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageSize = 16 * 1024 * 1024;
    // Honest starts come one at a time, a few at most at the same moment.
    static constexpr qsizetype kMaxUnfinishedConnections = 8;
    // Room for two messages of the largest size arriving together.
    static constexpr qsizetype kMaxBufferedBytes = 2 * (kMaxMessageSize + 4);
    // The longest socket path the system can bind (sun_path less its closing zero byte).
    static constexpr qsizetype kMaxSocketPathBytes = 107;

    enum class Role {
        First,       // no program was running: this one listens (or runs alone if it cannot)
        HandedOver,  // the running program took the message; this process should end
        Refused,     // the running program read the message and refused it
        NoAnswer,    // a program runs but did not take the message in time
        TooLarge,    // the message is longer than kMaxMessageSize; nothing was sent
    };

    // "<runtime folder>/io.github.tavoli.Tavoli.socket", or "" without a private runtime folder.
    // A start on a path longer than kMaxSocketPathBytes runs alone, as without a runtime
    // folder: it takes no lock it could not listen beside, so later starts are never blocked.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands message to the running program, or becomes the running program. timeoutMs bounds
    // the whole hand-over: waiting for a program that is still starting, and for its answer.
    Role start(const QByteArray& message, int timeoutMs = 10000);
    bool isListening() const;
    // At quit: stops listening and lets the lock go, so a later start from now on becomes the
    // running program instead of waiting for an answer that will not come. Callers not
    // answered yet are cut off and try again.
    void stopListening();

    // Takes a later start's message, synchronously, while its sender waits: true when the
    // program has it (the sender is then told so), false to refuse it. Without a receiver
    // every message is refused.
    using Receiver = std::function<bool(const QByteArray& message)>;
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

    // How long a connection may take to deliver its message before it is dropped.
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

signals:
    // A message has been taken and its sender answered; what it asks may start now.
    void messageTaken();

private:
    // No role when the connection was closed before an answer: the caller tries again.
    std::optional<Role> handOver(QLocalSocket& socket, const QByteArray& message, QDeadlineTimer deadline);
    bool listen();
    void accept();
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket);
    qsizetype bufferedBytes() const;

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;  // held while this program listens
    QLocalServer* m_server = nullptr;
    QList<QLocalSocket*> m_unfinished;  // connected callers whose message is not complete yet
    Receiver m_receiver;
    int m_receiveTimeoutMs = 5000;
};

}  // namespace single_instance
