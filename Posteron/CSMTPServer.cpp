/*
 * Opens an SMTP session step by step without waiting: connection, EHLO, STARTTLS with a second
 * EHLO inside the encryption, then AUTH LOGIN. ConnectToServerNonblocking comes first, and
 * AuthenticateProcess is then called again for as long as it answers Pending. Socket signals keep
 * the connection status and the encrypted flag, while reply codes and lines come from the thread's
 * state in modPosteron. A step that fails leaves its reason in that state's Outcome.
 */
#include "CSMTPServer.h"

#include "FimDeLinha.h"
#include "modPosteron.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

namespace {
// m_authState holds these as an int that starts at 0, so SendingEhlo must stay first.
// AwaitingHandshake watches the socket; the other Awaiting steps watch the reply code.
enum OpeningStep {
    SendingEhlo,
    AwaitingEhlo,
    AwaitingStartTls,
    AwaitingHandshake,
    AwaitingAuth,
    AwaitingUser,
    AwaitingPass,
    OpeningEnded
};

// The EHLO reply names STARTTLS on a line of its own ("250-STARTTLS").
bool offersStartTls(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        // Four characters are the code and its separator, so "250-STARTTLS" and "250 STARTTLS"
        // both match, while a bare "250" is too short to hold a keyword.
        if (line.size() > 4 && line.mid(4).trimmed().compare("STARTTLS", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString replyText(int reply)
{
    return reply == -1 ? QStringLiteral("an unreadable reply") : QString::number(reply);
}
} // namespace

void CSMTPServer::SocketDeleter::operator()(QSslSocket *socket) const
{
    // Nothing of a closed connection may reach the list any more.
    socket->disconnect();
    // With the handlers already detached, the disconnected signal that abort may emit cannot
    // change m_connectionStatus.
    socket->abort();
    delete socket;
}

CSMTPServer::CSMTPServer() = default;

CSMTPServer::~CSMTPServer()
{
    DisconnectFromServer();
}

QString CSMTPServer::Description() const
{
    // Masked like the port given to connectToHost, so the text names the port really used: 65561
    // shows as 25.
    return m_address + QLatin1Char(':') + QString::number(m_port & 0xFFFF);
}

QTcpSocket *CSMTPServer::HwndEmailSocket() const
{
    return m_socket.get();
}

bool CSMTPServer::ConnectToServerNonblocking(
    const std::function<void(QTcpSocket *)> &prmDataArrival)
{
    // The object serves one connection after another. A leftover m_encrypted of true would make
    // afterEhlo skip STARTTLS and send the credentials over a plain connection.
    m_authState = SendingEhlo;
    m_encrypted = false;
    m_authenticated = false;
    m_offersStartTls = false;
    m_tlsErrors.clear();
    DisconnectFromServer();
    // Half a line left from the old connection would otherwise be joined to the new server's first
    // line. LastReplyCode is not touched by this.
    modPosteron::ForgetReplies();
    m_socket.reset(new QSslSocket);
    QSslSocket *socket = m_socket.get();
    m_connectionStatus = Connecting;
    QObject::connect(
        socket, &QTcpSocket::connected, socket, [this] { m_connectionStatus = Connected; });
    QObject::connect(
        socket, &QTcpSocket::disconnected, socket, [this] { m_connectionStatus = NotConnected; });
    QObject::connect(
        socket, &QTcpSocket::errorOccurred, socket, [this] { m_connectionStatus = NotConnected; });
    QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { m_encrypted = true; });
    // The errors are only collected for the outcome text. As ignoreSslErrors is not called here,
    // Qt ends the handshake on them and the status becomes NotConnected.
    QObject::connect(
        socket, &QSslSocket::sslErrors, socket, [this](const QList<QSslError> &errors) {
            for (const QSslError &error : errors)
                m_tlsErrors.append(error.errorString());
        });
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
    // 0 means no reply yet. Without clearing it before the write, AuthenticateProcess would take
    // the previous reply, such as the 334 to AUTH LOGIN, for the answer to the user name.
    modPosteron::State().LastReplyCode = 0;
    return modPosteron::SendString(m_socket.get(), text);
}

bool CSMTPServer::SendEhlo()
{
    return sendCommand(QLatin1String("EHLO anonymous") + kCrLf);
}

bool CSMTPServer::SendStartTls()
{
    return sendCommand(QLatin1String("STARTTLS") + kCrLf);
}

bool CSMTPServer::SendAuth()
{
    return sendCommand(QLatin1String("AUTH ") + m_authMechanism + kCrLf);
}

// AUTH LOGIN carries the user and the password Base64-encoded (RFC 4954).
bool CSMTPServer::SendUser()
{
    // Base64 is plain ASCII, so the code page conversion in SendString leaves it unchanged: "user"
    // goes out as "dXNlcg==".
    return sendCommand(QString::fromLatin1(m_user.toUtf8().toBase64()) + kCrLf);
}

bool CSMTPServer::SendPass()
{
    return sendCommand(QString::fromLatin1(m_pass.toUtf8().toBase64()) + kCrLf);
}

// False means that the configured CA file gave no certificate and no handshake was begun. True
// means only that it has begun; its end shows in m_encrypted or m_connectionStatus.
bool CSMTPServer::startEncryption()
{
    const modPosteron::Security &security = modPosteron::State().security;
    QSslConfiguration configuration = m_socket->sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!security.caFile.isEmpty()) {
        const QList<QSslCertificate> authorities
            = QSslCertificate::fromPath(security.caFile, QSsl::Pem);
        if (authorities.isEmpty()) {
            m_tlsErrors.append(
                QStringLiteral("the CA file %1 holds no certificate").arg(security.caFile));
            return false;
        }
        // This replaces the list of authorities instead of adding to it, so with a CA file set the
        // system's store no longer counts.
        configuration.setCaCertificates(authorities);
    }
    m_socket->setSslConfiguration(configuration);
    m_socket->setPeerVerifyName(security.tlsName.isEmpty() ? m_address : security.tlsName);
    m_socket->startClientEncryption();
    return true;
}

// reply 0: the connection was lost before a reply came.
CSMTPServer::Opening CSMTPServer::refused(const QString &step, int reply)
{
    m_authState = OpeningEnded;
    // Failed sends also arrive here with 0. A 535 to the password reads "with 535 at
    // authentication", and -1 reads "an unreadable reply".
    modPosteron::State().Outcome = reply == 0
        ? QStringLiteral("dropped: the connection to %1 was lost at %2").arg(Description(), step)
        : QStringLiteral("refused by %1 with %2 at %3").arg(Description(), replyText(reply), step);
    return Opening::Failed;
}

// What the server offered decides: encryption first when it can be had, then
// the account, whose credentials never travel in clear unless allowed.
CSMTPServer::Opening CSMTPServer::afterEhlo()
{
    modPosteron::ThreadState &st = modPosteron::State();
    // LastReplyLines must still hold the EHLO reply here. Once encrypted, a repeated offer is
    // ignored.
    m_offersStartTls = !m_encrypted && offersStartTls(st.LastReplyLines);
    if (m_offersStartTls && QSslSocket::supportsSsl()) {
        if (!SendStartTls())
            return refused(QStringLiteral("STARTTLS"), 0);
        m_authState = AwaitingStartTls;
        return Opening::Pending;
    }
    m_authState = OpeningEnded;
    if (m_user.isEmpty())
        return Opening::Ready;
    if (!m_encrypted && !st.security.credentialsWithoutTls) {
        modPosteron::Trace(QStringLiteral("E-mail through %1 goes without authentication: the "
                                          "connection is not encrypted and the account's "
                                          "credentials may not travel in clear")
                               .arg(Description()));
        return Opening::Ready;
    }
    m_authMechanism = QStringLiteral("LOGIN");
    if (!SendAuth())
        return refused(QStringLiteral("AUTH LOGIN"), 0);
    m_authState = AwaitingAuth;
    return Opening::Pending;
}

CSMTPServer::Opening CSMTPServer::AuthenticateProcess()
{
    modPosteron::ThreadState &st = modPosteron::State();
    const int reply = st.LastReplyCode;
    // A reply that came before the connection dropped is still handled. Only code 0 together with
    // NotConnected gets past the waiting checks, and it ends the opening as a lost connection.
    const bool waiting = reply == 0 && m_connectionStatus != NotConnected;
    switch (m_authState) {
    case SendingEhlo:
        if (!SendEhlo())
            return refused(QStringLiteral("EHLO"), 0);
        m_authState = AwaitingEhlo;
        return Opening::Pending;
    case AwaitingEhlo:
        if (waiting)
            return Opening::Pending;
        if (reply == 250)
            return afterEhlo();
        // 421 says the server is closing the connection and -1 cannot be interpreted, so HELO is
        // not tried after either. Another code, such as 502, leads to HELO.
        if (reply == 0 || reply == -1 || reply == 421)
            return refused(QStringLiteral("EHLO"), reply);
        // A server without the extensions: plain HELO, neither TLS nor AUTH.
        m_authState = OpeningEnded;
        if (!m_user.isEmpty())
            modPosteron::Trace(QStringLiteral("E-mail through %1 goes without authentication: "
                                              "the server refused EHLO with %2")
                                   .arg(Description())
                                   .arg(reply));
        return Opening::ReadyForHelo;
    case AwaitingStartTls:
        if (waiting)
            return Opening::Pending;
        if (reply == 220) {
            // What the server said before encryption counts no more.
            modPosteron::ForgetReplies();
            if (!startEncryption()) {
                m_authState = OpeningEnded;
                st.Outcome = QStringLiteral("dropped: no TLS with %1: %2")
                                 .arg(Description(), m_tlsErrors.join(QStringLiteral("; ")));
                return Opening::Failed;
            }
            m_authState = AwaitingHandshake;
            return Opening::Pending;
        }
        if (reply == 0 || reply == -1 || reply == 421)
            return refused(QStringLiteral("STARTTLS"), reply);
        modPosteron::Trace(
            QStringLiteral("%1 refused STARTTLS with %2; the mail goes on without encryption")
                .arg(Description())
                .arg(reply));
        // With the list empty, afterEhlo finds no offer and cannot ask for STARTTLS again. It goes
        // on to the account, where the rule on credentials without TLS still applies.
        st.LastReplyLines.clear();
        return afterEhlo();
    case AwaitingHandshake:
        if (m_encrypted) {
            // The session starts over inside the encryption.
            m_authState = SendingEhlo;
            return Opening::Pending;
        }
        if (m_connectionStatus != NotConnected)
            return Opening::Pending;
        // A handshake brings no SMTP reply, so its failure shows only as a lost connection.
        // Certificate errors are preferred over the socket's general error text.
        m_authState = OpeningEnded;
        st.Outcome = QStringLiteral("dropped: no TLS with %1: %2")
                         .arg(Description(),
                             m_tlsErrors.isEmpty() ? m_socket->errorString()
                                                   : m_tlsErrors.join(QStringLiteral("; ")));
        return Opening::Failed;
    case AwaitingAuth:
        if (waiting)
            return Opening::Pending;
        // AUTH LOGIN expects 334 twice, first as the prompt for the user name and then for the
        // password, and 235 at the end. The prompts' text is not read.
        if (reply != 334)
            return refused(QStringLiteral("AUTH LOGIN"), reply);
        if (!SendUser())
            return refused(QStringLiteral("the user name"), 0);
        m_authState = AwaitingUser;
        return Opening::Pending;
    case AwaitingUser:
        if (waiting)
            return Opening::Pending;
        if (reply != 334)
            return refused(QStringLiteral("the user name"), reply);
        if (!SendPass())
            return refused(QStringLiteral("the password"), 0);
        m_authState = AwaitingPass;
        return Opening::Pending;
    case AwaitingPass:
        if (waiting)
            return Opening::Pending;
        // A refused login ends the mail: it never goes on unauthenticated.
        if (reply != 235)
            return refused(QStringLiteral("authentication"), reply);
        m_authenticated = true;
        m_authState = OpeningEnded;
        return Opening::Ready;
    default:
        // Once the opening has ended, a further call answers Ready however it ended, so the caller
        // must act on the first answer that is not Pending.
        return Opening::Ready;
    }
}
