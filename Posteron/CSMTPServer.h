#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;

// One SMTP server of the list, with its connection and the state of its
// AUTH LOGIN exchange.
class CSMTPServer
{
public:
    enum Status { NotConnected = 0, Connecting = 1, Connected = 2 };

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

    // The connection's socket; null when none.
    QTcpSocket *HwndEmailSocket() const { return m_socket.get(); }

    // Starts a connection to Address and Port without waiting for it; the
    // status follows the socket's notifications, and prmDataArrival is
    // called whenever the server has sent something. False only when no
    // socket could be made.
    bool ConnectToServerNonblocking(const std::function<void(QTcpSocket *)> &prmDataArrival);
    // One step of the AUTH LOGIN exchange per call; true once it has ended,
    // successfully or not.
    bool AuthenticateProcess();
    // Closes the socket; the status is left as it is.
    void DisconnectFromServer();

private:
    bool SendEhlo();
    bool SendAuth();
    bool SendUser();
    bool SendPass();
    bool sendCommand(const QString &text);

    struct SocketDeleter
    {
        void operator()(QTcpSocket *socket) const;
    };

    std::unique_ptr<QTcpSocket, SocketDeleter> m_socket;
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
};
