#include "CSMTPComposeEmail.h"

#include "modPosteron.h"

namespace {
const QLatin1String kCrLf("\r\n");

// A line break inside a command line would end it and start another command.
QString umaLinha(QString texto)
{
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

// A body line that begins with "." gets a second one, so that a line holding
// only "." does not end the data early and what follows never reaches the
// server as commands; the server removes the added dot.
QString comPontosDobrados(const QString &corpo)
{
    QString saida;
    saida.reserve(corpo.size() + 8);
    bool inicioDeLinha = true;
    for (const QChar c : corpo) {
        if (inicioDeLinha && c == QLatin1Char('.'))
            saida += QLatin1Char('.');
        saida += c;
        inicioDeLinha = c == QLatin1Char('\n');
    }
    return saida;
}
} // namespace

QString CSMTPComposeEmail::DefaultSender()
{
    return QStringLiteral("posteron@localhost");
}

CSMTPComposeEmail::CSMTPComposeEmail()
    : m_mailFrom(DefaultSender())
{ }

bool CSMTPComposeEmail::send(QTcpSocket *socket, const QString &text)
{
    modPosteron::State().LastReplyCode = 0;
    return modPosteron::SendString(socket, text);
}

QString CSMTPComposeEmail::FormatAddress(const QString &address)
{
    return QLatin1Char('<') + umaLinha(address) + QLatin1Char('>');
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
    return send(prmSocket, QLatin1String("Subject: ") + umaLinha(m_subject) + kCrLf);
}

bool CSMTPComposeEmail::SendSMTPBodyNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, comPontosDobrados(m_body));
}

bool CSMTPComposeEmail::SendSMTPEndOfEmailNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, kCrLf + QLatin1Char('.') + kCrLf);
}
