#pragma once
// One running program per user. The first start listens on a local socket in the
// user's runtime folder; a later start hands its message to it and ends. Only the same
// user can connect, a message is one length-framed block of at most kMaxMessageSize
// bytes, and a socket left behind by a crashed program is taken over.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace single_instance {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageSize = 1024 * 1024;

    enum class Role {
        First,       // no program was running: this one listens (or runs alone if it could not)
        HandedOver,  // the running program took the message; this process should end
        NoAnswer,    // a program is listening but did not take the message in time
    };

    // "<runtime folder>/io.github.tavoli.Tavoli.socket", or "" without a private runtime folder.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands message to the running program, or becomes the running program.
    Role start(const QByteArray& message, int timeoutMs = 5000);
    bool isListening() const;

    // How long a connection may take to deliver its message before it is dropped.
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

signals:
    // A well-framed message from another start of the program by the same user.
    void messageReceived(const QByteArray& message);

private:
    bool listen();
    void accept();
    void readFrom(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    int m_receiveTimeoutMs = 5000;
};

}  // namespace single_instance
