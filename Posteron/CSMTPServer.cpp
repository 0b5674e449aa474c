#include "CSMTPServer.h"

#include "modPosteron.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {
const QLatin1String kCrLf("\r\n");
enum AuthStep {
    SendingEhlo,
    AwaitingEhlo,
    SendingAuth,
    AwaitingAuth,
    SendingUser,
    AwaitingUser,
    SendingPass,
    AwaitingPass,
    AuthEnded
};
} // namespace

void CSMTPServer::SocketDeleter::operator()(QTcpSocket *socket) const
{
    // Nothing of a closed connection may reach the list any more.
    socket->disconnect();
    socket->abort();
    delete socket;
}

CSMTPServer::CSMTPServer() = default;

CSMTPServer::~CSMTPServer()
{
    DisconnectFromServer();
}

bool CSMTPServer::ConnectToServerNonblocking(
    const std::function<void(QTcpSocket *)> &prmDataArrival)
{
    m_authState = SendingEhlo;
    DisconnectFromServer();
    m_socket.reset(new QTcpSocket);
    QTcpSocket *socket = m_socket.get();
    m_connectionStatus = Connecting;
    QObject::connect(
        socket, &QTcpSocket::connected, socket, [this] { m_connectionStatus = Connected; });
    QObject::connect(
        socket, &QTcpSocket::disconnected, socket, [this] { m_connectionStatus = NotConnected; });
    QObject::connect(
        socket, &QTcpSocket::errorOccurred, socket, [this] { m_connectionStatus = NotConnected; });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, prmDataArrival] {
        if (prmDataArrival)
            prmDataArrival(socket);
    });
    // The address is taken as dotted IPv4 text and never resolved: a name
    // or anything else is a connection that fails.
    QHostAddress address;
    if (!address.setAddress(m_address) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        m_connectionStatus = NotConnected;
        return true;
    }
    socket->connectToHost(address, static_cast<quint16>(m_port & 0xFFFF));
    return true;
}

void CSMTPServer::DisconnectFromServer()
{
    m_socket.reset();
}

bool CSMTPServer::sendCommand(const QString &text)
{
    modPosteron::State().LastReplyCode = 0;
    return modPosteron::SendString(m_socket.get(), text);
}

bool CSMTPServer::SendEhlo()
{
    return sendCommand(QLatin1String("EHLO anonymous") + kCrLf);
}

bool CSMTPServer::SendAuth()
{
    return sendCommand(QLatin1String("AUTH ") + m_authMechanism + kCrLf);
}

bool CSMTPServer::SendUser()
{
    return sendCommand(m_user + kCrLf);
}

bool CSMTPServer::SendPass()
{
    return sendCommand(m_pass + kCrLf);
}

bool CSMTPServer::AuthenticateProcess()
{
    const int reply = modPosteron::State().LastReplyCode;
    switch (m_authState) {
    case SendingEhlo:
        m_authState = SendEhlo() ? AwaitingEhlo : AuthEnded;
        return false;
    case AwaitingEhlo:
        if (reply == 250)
            m_authMechanism = QStringLiteral("LOGIN");
        if (reply != 0)
            m_authState = reply == 250 ? SendingAuth : AuthEnded;
        return false;
    case SendingAuth:
        if (m_authMechanism != QLatin1String("LOGIN"))
            m_authState = AuthEnded;
        else
            m_authState = SendAuth() ? AwaitingAuth : AuthEnded;
        return false;
    case AwaitingAuth:
    case AwaitingUser:
        if (reply != 0)
            m_authState = reply == 334 ? m_authState + 1 : AuthEnded;
        return false;
    case SendingUser:
        m_authState = SendUser() ? AwaitingUser : AuthEnded;
        return false;
    case SendingPass:
        m_authState = SendPass() ? AwaitingPass : AuthEnded;
        return false;
    case AwaitingPass:
        if (reply != 0)
            m_authState = AuthEnded;
        return false;
    default:
        return true;
    }
}
