/*
 * Turns a recorded passage, or a notice about the station itself, into an e-mail and hands it to
 * the station's background sender. EnviarEmail and EnviarAviso follow the same path: check the
 * run's account, build the message from the database, then queue it through entregar. Their return
 * value covers database errors only, since delivery ends later and is reported through
 * gravarDebug. The sender's worker comes back here for Destinatarios and Rfc5322, which turn the
 * queued message into envelope recipients and wire text. Those two, with AssuntoCodificado, work
 * only on their arguments, so they can run on that other thread.
 */
#include "EmailAlarme.h"

#include "ContextoMonitor.h"
#include "EnviadorEmailAlarme.h"
#include "FormatoDataVB.h"
#include "modInternacional.h"
#include "modRegistry.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"

#include <Conexao.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <algorithm>

using platform::database::ResultadoBanco;

namespace EmailAlarme {

namespace {

constexpr qint32 kAssunto = 2900;
constexpr qint32 kCorpo = 2901;
constexpr qint32 kNaoEnviado = 2963;
constexpr qint32 kDescartado = 2964;
// Bytes of text per encoded word: 52 base64 characters, 64 with the
// word's frame, so that even the first line ("Subject: " and a word) stays
// within 76 characters.
constexpr qsizetype kBytesPorPalavra = 39;
// The longest encoded line MIME allows in a base64 body, not counting its CR LF.
constexpr qsizetype kLinhaBase64 = 76;

// Hands a built message to the station's sender; a failure to send, or a
// full queue, reaches the trace with the recipients.
void entregar(ContextoMonitor &contexto, const Conta &conta, const Mensagem &mensagem,
    QObject *dono, std::function<void(const QString &)> gravarDebug)
{
    // Copied because the callback runs after this function has returned, when the caller's message
    // may be gone.
    const QString para = mensagem.Para;
    EnviadorEmailAlarme &enviador = contexto.EnviadorAlarme();
    const bool aceito
        = enviador.Enviar(conta, mensagem, dono, [gravarDebug, para](const QString &erro) {
              if (!erro.isEmpty() && gravarDebug)
                  gravarDebug(modInternacional::CarregarTextoParametros(
                      kNaoEnviado, { QStringLiteral("|1"), para, QStringLiteral("|2"), erro }));
          });
    // A refused message never reaches the callback above, so this is its only report; an accepted
    // one is reported there if it fails. The text carries the queue's limit as its second
    // parameter.
    if (!aceito && gravarDebug)
        gravarDebug(modInternacional::CarregarTextoParametros(kDescartado,
            { QStringLiteral("|1"), para, QStringLiteral("|2"),
                QString::number(enviador.LimiteFila()) }));
}

// Reads a whole number between minimo and maximo, both included. Text that is no number, or one
// out of range, gives the setting's built-in default: a port of "70000" is replaced, not cut down
// to 65535. The default itself is not checked against the range.
qint32 inteiro(const modRegistry::Configuracao &c, qint32 minimo, qint32 maximo)
{
    bool ok = false;
    const qint32 v = modRegistry::Ler(c).trimmed().toInt(&ok);
    if (ok && v >= minimo && v <= maximo)
        return v;
    return QString::fromLatin1(c.padrao).toInt();
}

} // namespace

Conta LerConta()
{
    using namespace modRegistry::Configuracoes;
    Conta conta;
    conta.Ativo = modRegistry::Ler(EmailAlarmeAtivo).trimmed() == QLatin1String("1");
    // A switched-off account keeps the defaults of Conta, and its password is not even read from
    // the store.
    if (!conta.Ativo)
        return conta;
    conta.Servidor = modRegistry::Ler(EmailAlarmeServidor).trimmed();
    conta.Porta = inteiro(EmailAlarmePorta, 1, 65535);
    conta.Usuario = modRegistry::Ler(EmailAlarmeUsuario).trimmed();
    // Not trimmed, unlike the other texts: a space at either end may belong to the password.
    conta.Senha = modRegistry::Ler(EmailAlarmeSenha);
    conta.Remetente = modRegistry::Ler(EmailAlarmeRemetente).trimmed();
    conta.TempoLimiteSegundos = inteiro(EmailAlarmeTempoLimite, 1, 3600);
    conta.ArquivoCA = modRegistry::Ler(ArquivoCASmtp).trimmed();
    return conta;
}

ResultadoBanco<std::optional<Mensagem>> MontaEmailAlarme(
    platform::database::Conexao &conexao, CZarvo &zarvo, const QString &remetente)
{
    // The reader number indexes the list of people, so it must be checked before the access below.
    if (zarvo.Leitura().Leitor >= zarvo.Leitura().Pessoa.size())
        return std::optional<Mensagem>();
    const auto pessoa
        = std::dynamic_pointer_cast<IPessoaOnline>(zarvo.Leitura().Pessoa[zarvo.Leitura().Leitor]);
    // Null both when the reader's entry is empty and when it holds a person of another kind than
    // IPessoaOnline; either way there is nothing to send.
    if (!pessoa)
        return std::optional<Mensagem>();

    auto emails = conexao.consultar(
        QStringLiteral("SELECT Email FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ? "
                       "ORDER BY COD_EMAIL"),
        { static_cast<qint32>(pessoa->Destino()) });
    if (!emails.ok())
        return emails.erro();
    if (emails.vazio())
        return std::optional<Mensagem>();
    QStringList para;
    for (emails.primeiro(); !emails.eof(); emails.proximo())
        para << emails.texto(QStringLiteral("Email"));

    // Asked for only once a recipient is known, so a destination without any costs one query.
    const auto local = pessoa->DestinoNome();
    if (!local.ok())
        return local.erro();
    // A Visual Basic pattern: "mm" is the month here and "Nn" the minutes, unlike the Qt pattern
    // in MontaAviso.
    const QString quando
        = FormatarDataHoraVB(zarvo.Leitura().DataHoraEvento, QStringLiteral("dd/mm/yyyy Hh:Nn:Ss"));

    Mensagem m;
    m.Para = para.join(QLatin1Char(';'));
    m.De = remetente;
    m.Corpo = modInternacional::CarregarTextoParametros(kCorpo,
        { QStringLiteral("|1"), quando, QStringLiteral("|2"), *local, QStringLiteral("|3"),
            pessoa->Nome() });
    m.Assunto = modInternacional::CarregarTextoParametros(
        kAssunto, { QStringLiteral("|1"), quando, QStringLiteral("|2"), *local });
    return std::optional<Mensagem>(std::move(m));
}

ResultadoBanco<QString> AvisoSemConta(platform::database::Conexao &conexao, const Conta &conta)
{
    if (conta.Configurada())
        return QString();
    // Counts recipients over all locations, leaving out null and empty addresses, so that the
    // installer is not warned about mail nobody would receive.
    auto destinatarios = conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM LocaisDeAcessoEmails WHERE Email IS NOT NULL "
                       "AND Email <> ''"));
    if (!destinatarios.ok())
        return destinatarios.erro();
    if (destinatarios.vazio() || destinatarios.inteiro(QStringLiteral("n")) == 0)
        return QString();
    // The tool is installed beside the monitor, in no folder of the PATH.
    const QString ferramenta = QCoreApplication::instance()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("portaris-db"))
        : QStringLiteral("build/bin/portaris-db");
    return QStringLiteral(
        "Alarm e-mail: access locations have alarm recipients, but the alarm mail account is "
        "not set up (switched off, or without a server or a sender): no alarm e-mail is sent. "
        "Set it with: %1 alarm-mail --server HOST --user ADDRESS --ask-password")
        .arg(ferramenta);
}

std::optional<QStringList> Destinatarios(const QString &para)
{
    // An empty list and nullopt differ: the first means no recipient was given, the second that
    // one bad address refuses the whole text. "a; ;b" gives two entries.
    QStringList lista;
    for (const QString &parte : para.split(QLatin1Char(';'))) {
        const QString endereco = parte.trimmed();
        if (endereco.isEmpty())
            continue;
        // Runs after trimming, so a line break around an address is dropped, while one inside it
        // refuses the message.
        for (QChar c : endereco) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<')
                || c == QLatin1Char('>'))
                return std::nullopt;
        }
        lista << endereco;
    }
    return lista;
}

QByteArray AssuntoCodificado(const QString &assunto)
{
    const QByteArray utf8 = assunto.toUtf8();
    QList<QByteArray> palavras;
    qsizetype inicio = 0;
    while (inicio < utf8.size()) {
        // With twenty two-byte characters (40 bytes) the first cut falls at 39, inside the last
        // character; the loop below moves it back to 38, giving words of 38 and 2 bytes. A UTF-8
        // character has at most three continuation bytes, so each word still advances.
        qsizetype fim = std::min(inicio + kBytesPorPalavra, utf8.size());
        // A character's bytes stay in one word: never cut before a
        // continuation byte.
        while (fim < utf8.size() && fim > inicio && (static_cast<quint8>(utf8[fim]) & 0xC0) == 0x80)
            --fim;
        palavras << "=?UTF-8?B?" + utf8.mid(inicio, fim - inicio).toBase64() + "?=";
        inicio = fim;
    }
    // CR LF and a space continue the header on the next line. Readers ignore white space between
    // adjacent encoded words, so the subject is rejoined without a gap.
    return palavras.join("\r\n ");
}

QByteArray Rfc5322(const Mensagem &mensagem, const QDateTime &data, const QByteArray &idMensagem)
{
    // The zone is written as a fixed "+0000", so the time must be in UTC. The C locale keeps day
    // and month names in English, as the header requires, whatever the station's language.
    const QDateTime utc = data.toUTC();
    const QByteArray dataTexto
        = QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + " +0000";
    const QStringList para = Destinatarios(mensagem.Para).value_or(QStringList());

    QString corpo = mensagem.Corpo;
    // Reducing to LF first keeps an existing CR LF from becoming CR CR LF in the next step.
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    corpo.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray base64 = corpo.toUtf8().toBase64();

    QByteArray m;
    m += "Date: " + dataTexto + "\r\n";
    m += "From: <" + mensagem.De.toUtf8() + ">\r\n";
    m += "To: ";
    // One recipient per line, each further one folded with a leading space, so a long list does
    // not grow a single header line.
    for (qsizetype i = 0; i < para.size(); ++i)
        m += (i ? ",\r\n <" : "<") + para[i].toUtf8() + ">";
    m += "\r\n";
    m += "Subject: " + AssuntoCodificado(mensagem.Assunto) + "\r\n";
    m += "Message-ID: <" + idMensagem + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    // 100 base64 characters give lines of 76 and 24; an empty body gives none.
    for (qsizetype i = 0; i < base64.size(); i += kLinhaBase64)
        m += base64.mid(i, kLinhaBase64) + "\r\n";
    return m;
}

platform::database::ErroBanco EnviarEmail(ContextoMonitor &contexto, CZarvo &zarvo, QObject *dono,
    std::function<void(const QString &)> gravarDebug)
{
    const Conta &conta = contexto.ContaEmailAlarme();
    if (!conta.Configurada())
        return {};
    auto mensagem = MontaEmailAlarme(contexto.Conexao(), zarvo, conta.De());
    if (!mensagem.ok())
        return mensagem.erro();
    // No person or no recipient is an ordinary outcome, not an error.
    if (!mensagem->has_value())
        return {};
    entregar(contexto, conta, **mensagem, dono, std::move(gravarDebug));
    return {};
}

platform::database::ResultadoBanco<std::optional<Mensagem>> MontaAviso(
    platform::database::Conexao &conexao, const QString &texto, const QDateTime &quando,
    const QString &remetente)
{
    auto emails = conexao.consultar(QStringLiteral(
        "SELECT DISTINCT Email FROM LocaisDeAcessoEmails WHERE Email IS NOT NULL ORDER BY Email"));
    if (!emails.ok())
        return emails.erro();
    QStringList para;
    for (emails.primeiro(); !emails.eof(); emails.proximo()) {
        const QString email = emails.texto(QStringLiteral("Email")).trimmed();
        // DISTINCT compares the stored text, so addresses differing only in outer spaces become
        // equal after trimming and are caught here.
        if (!email.isEmpty() && !para.contains(email))
            para << email;
    }
    if (para.isEmpty())
        return std::optional<Mensagem>();
    // The subject: the notice's first clause ("Disk full at this station").
    qsizetype fim = texto.size();
    // The earliest of the three marks ends the clause: "Disk full (5 GB left): check" is cut at 10
    // and trimmed to "Disk full". A mark at the very start is ignored, as it would leave the
    // subject empty, and without any mark the whole text is used.
    for (const QChar c : { QLatin1Char('('), QLatin1Char(':'), QLatin1Char('.') })
        if (const qsizetype i = texto.indexOf(c); i > 0)
            fim = std::min(fim, i);
    Mensagem m;
    m.Para = para.join(QLatin1Char(';'));
    m.De = remetente;
    m.Assunto = QStringLiteral("Portaris -> %1 - %2")
                    .arg(quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                        texto.left(fim).trimmed());
    m.Corpo = texto;
    return std::optional<Mensagem>(std::move(m));
}

platform::database::ErroBanco EnviarAviso(ContextoMonitor &contexto, const QString &texto,
    QObject *dono, std::function<void(const QString &)> gravarDebug)
{
    const Conta &conta = contexto.ContaEmailAlarme();
    if (!conta.Configurada())
        return {};
    auto mensagem = MontaAviso(contexto.Conexao(), texto, contexto.Relogio().agora(), conta.De());
    if (!mensagem.ok())
        return mensagem.erro();
    if (!mensagem->has_value())
        return {};
    entregar(contexto, conta, **mensagem, dono, std::move(gravarDebug));
    return {};
}

} // namespace EmailAlarme
