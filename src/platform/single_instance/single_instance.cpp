#include "platform/single_instance/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace single_instance {
namespace {

constexpr qsizetype kHeaderSize = 4;  // the message length, big-endian
const QByteArray kAcknowledgement = "ok";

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
    if (m_server) m_server->close();  // removes the socket file
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const QByteArray& message, int timeoutMs) {
    if (m_socketPath.isEmpty() || message.size() > kMaxMessageSize) return Role::First;

    // Two starts at the same moment: the lock makes one of them the listener and the other
    // its first caller. A lock left by a crashed program is taken over by QLockFile.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.tryLock(timeoutMs);

    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(timeoutMs)) {
        socket.write(framed(message));
        if (!socket.waitForBytesWritten(timeoutMs)) return Role::NoAnswer;
        while (socket.bytesAvailable() < kAcknowledgement.size())
            if (!socket.waitForReadyRead(timeoutMs)) return Role::NoAnswer;
        return socket.read(kAcknowledgement.size()) == kAcknowledgement ? Role::HandedOver : Role::NoAnswer;
    }
    listen();
    return Role::First;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // Nobody answered on it, so the socket file is left over from a program that crashed.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(kHeaderSize + kMaxMessageSize + 1);
        if (!isSameUser(*socket)) {
            socket->abort();
            continue;
        }
        // A caller that never finishes its message is dropped, so it cannot hold anything.
        QTimer::singleShot(m_receiveTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (socket->property("done").toBool()) return;
    if (socket->bytesAvailable() < kHeaderSize) return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > static_cast<quint32>(kMaxMessageSize) || socket->bytesAvailable() > kHeaderSize + length) {
        socket->abort();  // too long, or more than it announced: not one of ours
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + length) return;
    socket->read(kHeaderSize);
    const QByteArray message = socket->read(length);
    socket->setProperty("done", true);
    socket->write(kAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    // Queued, so whatever the message starts (a dialog, a page load) runs after this socket is done.
    QTimer::singleShot(0, this, [this, message] { emit messageReceived(message); });
}

}  // namespace single_instance
