#include "CSMTPComposeEmail.h"

#include "modPosteron.h"

namespace {
const QLatin1String kCrLf("\r\n");
}

QString CSMTPComposeEmail::DefaultSender()
{
    return QStringLiteral("posteron@localhost");
}

CSMTPComposeEmail::CSMTPComposeEmail()
    : m_mailFrom(DefaultSender())
{
}

bool CSMTPComposeEmail::send(QTcpSocket *socket, const QString &text)
{
    modPosteron::State().LastReplyCode = 0;
    return modPosteron::SendString(socket, text);
}

QString CSMTPComposeEmail::FormatAddress(const QString &address)
{
    return QLatin1Char('<') + address + QLatin1Char('>');
}

QStringList CSMTPComposeEmail::SplitAddresses() const
{
    if (m_mailTo.isEmpty())
        return {};
    return m_mailTo.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

bool CSMTPComposeEmail::SendSMTPHelloNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, QLatin1String("HELO anonymous") + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPEhloNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, QLatin1String("EHLO anonymous") + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPMailFromNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, QLatin1String("MAIL FROM:") + FormatAddress(m_mailFrom) + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPMailToNonBlocking(QTcpSocket *prmSocket, int &prmIxEmailTo)
{
    const QStringList recipients = SplitAddresses();
    if (prmIxEmailTo < 0 || prmIxEmailTo >= recipients.size()) {
        // No recipient to send: the dialogue cannot go on.
        prmIxEmailTo = -1;
        return false;
    }
    const QString recipient = recipients.at(prmIxEmailTo);
    prmIxEmailTo = prmIxEmailTo < recipients.size() - 1 ? prmIxEmailTo + 1 : -1;
    return send(prmSocket, QLatin1String("RCPT TO:") + FormatAddress(recipient) + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPDataNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, QLatin1String("DATA") + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPSubjectNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, QLatin1String("Subject: ") + m_subject + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPBodyNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, m_body);
}

bool CSMTPComposeEmail::SendSMTPEndOfEmailNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, kCrLf + QLatin1Char('.') + kCrLf);
}
