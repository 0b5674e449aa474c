#include "CSMTPComposeEmail.h"

#include "FimDeLinha.h"
#include "modPosteron.h"

#include <AnsiCodePage.h>

#include <QDateTime>

#include <algorithm>

namespace {

// A line break inside a command line would end it and start another command.
QString umaLinha(QString texto)
{
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

// Every line of a message ends in CR LF: a lone CR or LF would be taken
// differently by each server on the way.
QString comFinsDeLinha(QString corpo)
{
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    corpo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    corpo.replace(QLatin1Char('\n'), kCrLf);
    return corpo;
}

// A header text outside ASCII travels as encoded words of the body's code
// page (RFC 2047), each short enough for a folded header line.
QString textoDeCabecalho(const QString &texto)
{
    const bool ascii
        = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return texto;
    const QByteArray bytes = platform::AnsiCodePage::fromUnicode(texto);
    QStringList palavras;
    constexpr qsizetype kBytesPorPalavra = 39;
    for (qsizetype i = 0; i < bytes.size(); i += kBytesPorPalavra)
        palavras.append(QLatin1String("=?windows-1252?B?")
            + QString::fromLatin1(bytes.mid(i, kBytesPorPalavra).toBase64()) + QLatin1String("?="));
    return palavras.join(QLatin1String("\r\n "));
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

QString CSMTPComposeEmail::Headers(const QDateTime &prmMoment) const
{
    QStringList destinatarios;
    for (const QString &endereco : SplitAddresses()) {
        if (!endereco.trimmed().isEmpty())
            destinatarios.append(FormatAddress(endereco.trimmed()));
    }
    QString cabecalho = QLatin1String("From: ") + FormatAddress(m_mailFrom) + kCrLf;
    if (!destinatarios.isEmpty())
        cabecalho += QLatin1String("To: ") + destinatarios.join(QLatin1String(", ")) + kCrLf;
    return cabecalho + QLatin1String("Date: ") + prmMoment.toString(Qt::RFC2822Date) + kCrLf
        + QLatin1String("Subject: ") + textoDeCabecalho(umaLinha(m_subject)) + kCrLf
        + QLatin1String("MIME-Version: 1.0") + kCrLf
        + QLatin1String("Content-Type: text/plain; charset=windows-1252") + kCrLf
        + QLatin1String("Content-Transfer-Encoding: 8bit") + kCrLf + kCrLf;
}

bool CSMTPComposeEmail::SendSMTPSubjectNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, Headers(QDateTime::currentDateTime()));
}

bool CSMTPComposeEmail::SendSMTPBodyNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, comPontosDobrados(comFinsDeLinha(m_body)));
}

bool CSMTPComposeEmail::SendSMTPEndOfEmailNonBlocking(QTcpSocket *prmSocket)
{
    return send(prmSocket, kCrLf + QLatin1Char('.') + kCrLf);
}
