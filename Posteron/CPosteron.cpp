/*
 * Holds one thread's servers and waiting mails, gives the mails out in the order they came, and
 * passes what a socket receives to modPosteron, which keeps the reply code. Connecting uses the
 * first server in the list, and the callback given to it leads arriving data back to DataArrival.
 */
#include "CPosteron.h"

#include "IEmailControl.h"
#include "modPosteron.h"

#include <QAbstractEventDispatcher>
#include <QTcpSocket>

namespace {
// What one read of a reply takes at most.
constexpr qint64 kReplyChunk = 2048;
} // namespace

// Asks about the thread that constructs the object, and only once: without an event dispatcher at
// that moment, AddEmail drops mails for the object's whole life.
CPosteron::CPosteron()
    : m_messageLoop(QAbstractEventDispatcher::instance() != nullptr)
{ }

CPosteron::~CPosteron() = default;

int CPosteron::AddSMTPServer(const QString &prmServerName, const QString &prmServerAddress,
    qint32 prmServerPort, const QString &prmUser, const QString &prmPass, int prmAuthMethod)
{
    for (const auto &server : std::as_const(m_servers)) {
        if (server->Name().compare(prmServerName, Qt::CaseInsensitive) == 0)
            return Posteron::kErroServidorRepetido;
    }
    auto server = std::make_shared<CSMTPServer>();
    server->setName(prmServerName);
    server->setAddress(prmServerAddress);
    server->setPort(prmServerPort);
    server->setUser(prmUser);
    server->setPass(prmPass);
    server->setAuthMethod(prmAuthMethod);
    m_servers.append(std::move(server));
    return Posteron::kSemErro;
}

void CPosteron::AddEmail(const QString &prmFrom, const QString &prmTo, const QString &prmBCC,
    const QString &prmCCC, const QString &prmSubject, const QString &prmBody,
    const QString &prmServer)
{
    if (!m_messageLoop)
        return;
    auto mail = std::make_shared<CSMTPComposeEmail>();
    mail->setMailFrom(prmFrom);
    mail->setMailTo(prmTo);
    mail->setBCC(prmBCC);
    mail->setCCC(prmCCC);
    mail->setSubject(prmSubject);
    mail->setBody(prmBody);
    mail->setServer(prmServer);
    m_emails.append(std::move(mail));
}

std::shared_ptr<CSMTPComposeEmail> CPosteron::TakeOldestEmail()
{
    if (m_emails.isEmpty())
        return nullptr;
    return m_emails.takeFirst();
}

void CPosteron::ClearServers()
{
    while (!m_servers.isEmpty()) {
        // Disconnected explicitly because removing the entry drops only this list's share; a
        // server still held elsewhere would not be destroyed with it.
        m_servers.last()->DisconnectFromServer();
        m_servers.removeLast();
    }
}

void CPosteron::ClearEmails()
{
    m_emails.clear();
    m_failedEmails.clear();
}

void CPosteron::DataArrival(QTcpSocket *prmSocket)
{
    // A reply counts once whole: the capabilities of a multi-line EHLO
    // answer decide on encryption, and a later piece of one reply must not
    // pass for the answer to the next command.
    while (prmSocket->bytesAvailable() > 0) {
        const QByteArray received = prmSocket->read(kReplyChunk);
        // An empty read despite waiting bytes means the read failed; leaving here keeps the loop
        // from spinning.
        if (received.isEmpty())
            break;
        modPosteron::ReadReplies(received);
    }
}

bool CPosteron::ConnectToCurrentSever()
{
    if (m_servers.isEmpty())
        return false;
    // The callback holds a bare this, so the object must outlive any call of it.
    return m_servers.first()->ConnectToServerNonblocking(
        [this](QTcpSocket *socket) { DataArrival(socket); });
}
