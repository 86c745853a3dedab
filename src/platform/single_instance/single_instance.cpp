#include "platform/single_instance/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cerrno>

namespace single_instance {
namespace {

constexpr qsizetype kHeaderSize = 4;  // the message length, big-endian
const QByteArray kTaken = "ok";
const QByteArray kRefused = "no";

QByteArray framed(const QByteArray& message) {
    QByteArray frame(kHeaderSize, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(message.size()), frame.data());
    return frame + message;
}

// The folder's permissions already keep others out; the peer's user is checked as well,
// so a socket that somehow became reachable still takes nothing from another user.
bool isSameUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

// Whether the caller still waits for its answer: it has not hung up, nor sent more.
bool isWaiting(const QLocalSocket& socket) {
    if (socket.state() != QLocalSocket::ConnectedState) return false;
    char next;
    const ssize_t peeked =
        ::recv(static_cast<int>(socket.socketDescriptor()), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    // Qt makes sure this folder belongs to the user and is closed to everybody else.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    return QDir(runtime).filePath(QStringLiteral("io.github.tavoli.Tavoli.socket"));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();  // removes the socket file; the lock goes after it
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

void SingleInstance::stopListening() {
    if (!m_server) return;
    m_unfinished.clear();
    delete m_server;  // removes the socket file and cuts off its callers, who try again
    m_server = nullptr;
    m_lock.reset();  // after the socket file: whoever takes the lock finds the path free
}

SingleInstance::Role SingleInstance::start(const QByteArray& message, int timeoutMs) {
    if (message.size() > kMaxMessageSize) return Role::TooLarge;
    // Without a place to listen there is nobody to hand over to, and nothing to guard.
    if (m_socketPath.isEmpty() || QFile::encodeName(m_socketPath).size() > kMaxSocketPathBytes)
        return Role::First;

    // The listening program holds this lock for as long as it runs, so two starts at the same
    // moment make one listener and one caller, and a start never listens beside a live program.
    // A lock is stale only when its program has gone, however old it is.
    auto lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            if (const std::optional<Role> role = handOver(socket, message, deadline)) return *role;
        } else if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError) {
            // Nobody can start listening now but this program. Listening is safe only where
            // nobody answers: Qt would take the socket path over from a live program.
            QLocalSocket again;
            again.connectToServer(m_socketPath);
            if (!again.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
                if (lock->isLocked()) m_lock = std::move(lock);
                listen();
                return Role::First;
            }
            if (lock->isLocked()) lock->unlock();
            if (const std::optional<Role> role = handOver(again, message, deadline)) return *role;
        }
        // The lock's holder is starting and about to listen, has stopped answering or is
        // quitting, or cut this start off among too many callers.
        if (deadline.hasExpired()) return Role::NoAnswer;
        QThread::msleep(50);
    }
}

std::optional<SingleInstance::Role> SingleInstance::handOver(QLocalSocket& socket, const QByteArray& message,
                                                             QDeadlineTimer deadline) {
    // Closed without an answer: the message was not taken, so it may go again.
    const auto cutOffOrLate = [&]() -> std::optional<Role> {
        if (socket.state() == QLocalSocket::UnconnectedState && !deadline.hasExpired()) return std::nullopt;
        return Role::NoAnswer;
    };
    socket.write(framed(message));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return cutOffOrLate();
    while (socket.bytesAvailable() < kTaken.size())
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (socket.bytesAvailable() >= kTaken.size()) break;
            return socket.bytesAvailable() > 0 ? std::optional(Role::NoAnswer) : cutOffOrLate();
        }
    const QByteArray answer = socket.read(kTaken.size());
    if (answer == kTaken) return Role::HandedOver;
    return answer == kRefused ? Role::Refused : Role::NoAnswer;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on the path and nobody else may listen now: a socket file still there was
    // left by a program that crashed.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(kHeaderSize + kMaxMessageSize + 1);
        if (!isSameUser(*socket) || m_unfinished.size() >= kMaxUnfinishedConnections) {
            socket->abort();
            continue;
        }
        m_unfinished.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_unfinished.removeOne(socket); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { m_unfinished.removeOne(socket); });
        // A caller that never finishes its message is dropped, so it cannot hold anything.
        QTimer::singleShot(m_receiveTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

qsizetype SingleInstance::bufferedBytes() const {
    qsizetype bytes = 0;
    for (const QLocalSocket* socket : m_unfinished) bytes += socket->bytesAvailable();
    return bytes;
}

void SingleInstance::finish(QLocalSocket* socket) {
    m_unfinished.removeOne(socket);
    socket->abort();
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (!m_unfinished.contains(socket)) return;
    if (bufferedBytes() > kMaxBufferedBytes) {
        finish(socket);  // the one sending now goes: what it sent is freed with it
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize) return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > static_cast<quint32>(kMaxMessageSize) || socket->bytesAvailable() > kHeaderSize + length) {
        finish(socket);  // too long, or more than it announced: not one of ours
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + length) return;
    socket->read(kHeaderSize);
    const QByteArray message = socket->read(length);
    m_unfinished.removeOne(socket);
    // A sender that gave up waiting has told its user that nothing arrived: its message is
    // not taken.
    if (!isWaiting(*socket)) {
        socket->abort();
        return;
    }
    // Taken here, synchronously, before the answer: a quit after the answer finds the message
    // in the program's hands, never in a queue of events that will not run.
    const bool taken = m_receiver && m_receiver(message);
    socket->write(taken ? kTaken : kRefused);
    socket->flush();
    socket->disconnectFromServer();
    if (taken) emit messageTaken();
}

}  // namespace single_instance
