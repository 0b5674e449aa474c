#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSslSocket;
class QTcpSocket;

// One SMTP server of the list, with its connection and the state of the
// session's opening: EHLO, STARTTLS where offered, and AUTH LOGIN where an
// account is set.
class CSMTPServer
{
public:
    enum Status { NotConnected = 0, Connecting = 1, Connected = 2 };
    // Where the opening of a session stands after a step.
    enum class Opening {
        Pending, // a step was taken or a reply is awaited
        Ready, // go on with MAIL FROM; the server greeted EHLO
        ReadyForHelo, // go on with HELO: the server does not know EHLO
        Failed, // the mail ends; the reason went to the debug trace
    };

    CSMTPServer();
    ~CSMTPServer();
    CSMTPServer(const CSMTPServer &) = delete;
    CSMTPServer &operator=(const CSMTPServer &) = delete;

    const QString &Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    const QString &Address() const { return m_address; }
    void setAddress(const QString &value) { m_address = value; }
    qint32 Port() const { return m_port; }
    void setPort(qint32 value) { m_port = value; }
    const QString &User() const { return m_user; }
    void setUser(const QString &value) { m_user = value; }
    const QString &Pass() const { return m_pass; }
    void setPass(const QString &value) { m_pass = value; }
    int AuthMethod() const { return m_authMethod; }
    void setAuthMethod(int value) { m_authMethod = value; }
    bool IsConnected() const { return m_isConnected; }
    void setIsConnected(bool value) { m_isConnected = value; }
    int ConnectionStatus() const { return m_connectionStatus; }
    void setConnectionStatus(int value) { m_connectionStatus = value; }
    int AuthState() const { return m_authState; }
    const QString &AuthMechanism() const { return m_authMechanism; }
    bool Encrypted() const { return m_encrypted; }
    bool Authenticated() const { return m_authenticated; }
    // "address:port", as the debug lines name the server.
    QString Description() const;

    // The connection's socket; null when none.
    QTcpSocket *HwndEmailSocket() const;

    // Starts a connection to Address and Port without waiting for it; the
    // status follows the socket's notifications, and prmDataArrival is
    // called whenever the server has sent something. False only when no
    // socket could be made.
    bool ConnectToServerNonblocking(const std::function<void(QTcpSocket *)> &prmDataArrival);
    // One step of the session's opening per call.
    Opening AuthenticateProcess();
    // Closes the socket; the status is left as it is.
    void DisconnectFromServer();

private:
    bool SendEhlo();
    bool SendStartTls();
    bool SendAuth();
    bool SendUser();
    bool SendPass();
    bool sendCommand(const QString &text);
    bool startEncryption();
    Opening afterEhlo();
    Opening refused(const QString &step, int reply);

    struct SocketDeleter
    {
        void operator()(QSslSocket *socket) const;
    };

    std::unique_ptr<QSslSocket, SocketDeleter> m_socket;
    QString m_name;
    QString m_address;
    qint32 m_port = 25;
    QString m_user;
    QString m_pass;
    int m_authMethod = 0;
    bool m_isConnected = false;
    int m_connectionStatus = NotConnected;
    int m_authState = 0;
    QString m_authMechanism;
    bool m_encrypted = false;
    bool m_authenticated = false;
    bool m_offersStartTls = false;
    QStringList m_tlsErrors;
};
