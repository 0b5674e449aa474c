/*
 * Drives the mail component through its EmailControl object against a scripted SMTP peer on
 * loopback, then compares what the peer recorded with what was queued. A mail is first only put in
 * a queue; it moves on while a wait runs the event loop, which serves the component and the peer
 * alike. The component's queue, current mail, timers and timings sit in State(), which outlives a
 * single test, so the fixture sets the timings up and puts them back. The TLS fixture adds a
 * certificate made once for its suite, and the last tests call the reply parser and the record
 * classes directly, without a connection.
 */
#include "../PortaLivre.h"
#include "CPosteron.h"
#include "EmailControl.h"
#include "ServidorSmtp.h"
#include "modPosteron.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using modPosteron::State;

// The waits only guard against a hang; nothing asserts on how long a step
// took.
bool esperar(const std::function<bool()> &condicao)
{
    // qWaitFor runs the event loop between checks, so both ends of the connection progress during
    // the wait; a plain sleep would stall them. It returns false after 60 s, twice the 30 s limit
    // the fixture sets, so a mail that runs out of time still ends inside the wait.
    return QTest::qWaitFor(condicao, 60000);
}

// The component's debug lines, as the monitor's trace would get them.
class Rastro : public Posteron::IEmailControlEventos
{
public:
    void Depuracao(const QString &prmLinha) override { linhas.append(prmLinha); }
    // Matches part of any line recorded so far. Lines pile up until a test clears linhas, so a
    // loop that expects the same text again has to clear them first.
    bool contem(const QString &texto) const
    {
        return std::any_of(linhas.cbegin(), linhas.cend(),
            [&texto](const QString &linha) { return linha.contains(texto); });
    }
    QStringList linhas;
};

// The header block and the body of a mail the server received.
struct Mensagem
{
    explicit Mensagem(const QByteArray &dados)
    {
        // The first blank line ends the headers; later blank lines belong to the body.
        const qsizetype fim = dados.indexOf("\r\n\r\n");
        // Without a blank line everything counts as body and each header lookup comes back empty.
        if (fim < 0) {
            corpo = dados;
            return;
        }
        // Splits at LF and drops the CR left at the end, so "A\r\nB" gives "A" and "B"; the last
        // line has no CR, as the cut falls before it.
        for (const QByteArray &linha : dados.left(fim).split('\n'))
            cabecalhos.append(linha.endsWith('\r') ? linha.chopped(1) : linha);
        corpo = dados.mid(fim + 4);
    }
    // Returns the value of the first header with exactly this name, case included. A missing
    // header and an empty one both give an empty array, and continuation lines are not joined.
    QByteArray cabecalho(const QByteArray &nome) const
    {
        const QByteArray prefixo = nome + ": ";
        for (const QByteArray &linha : cabecalhos) {
            if (linha.startsWith(prefixo))
                return linha.mid(prefixo.size());
        }
        return {};
    }
    QList<QByteArray> cabecalhos;
    QByteArray corpo;
};

// Each test gets its own component object, peer and trace; only State() is carried from one test
// to the next.
class PosteronTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The 20 ms and 5 ms steps keep the tests quick. The 30 s is the limit a mail may take,
        // the same value the silent-server test puts back after lowering it.
        State().timings = { std::chrono::milliseconds(20), std::chrono::milliseconds(5),
            std::chrono::seconds(30) };
        ASSERT_TRUE(controle.Inicializar());
        // No CA file, no TLS name and no login over a clear connection: a test that needs one of
        // these sets it itself.
        controle.DefinirSeguranca({}, {}, false);
        controle.Assinar(&rastro);
    }

    void TearDown() override
    {
        // The trace is declared last and so destroyed first, while controle still exists; the
        // component has to let go of the pointer before that.
        controle.Cancelar(&rastro);
        controle.DefinirSeguranca({}, {}, false);
        controle.Finalizar();
        // Back to the default timings, or the next user of State() would inherit the short ones.
        State().timings = {};
    }

    // Registers the peer as a server. A failed ASSERT here leaves only this helper, not the test
    // that called it, which then goes on without a server.
    void servidor(const QString &nome = QStringLiteral("principal"),
        const QString &usuario = QString(), const QString &senha = QString())
    {
        ASSERT_EQ(controle.AddSMTPServer(nome, QStringLiteral("127.0.0.1"), smtp.porta(), usuario,
                      senha, Posteron::enmPosteronAUTHMethod_UNKNOWN),
            Posteron::kSemErro);
    }

    // Queues one mail and returns SendEmail's code; nothing is sent until the event loop runs. As
    // oculto@x and copia@x are in each of these mails, the exact RCPT lists also show that neither
    // becomes a recipient.
    int enviar(const QString &para, const QString &corpo = QStringLiteral("linha 1\r\nlinha 2"))
    {
        return controle.SendEmail(QStringLiteral("monitor@portaris.local"), para,
            QStringLiteral("oculto@x"), QStringLiteral("copia@x"), QStringLiteral("Alarme"), corpo);
    }

    // The queue is empty and no mail is being sent.
    static bool ocioso()
    {
        // A missing queue counts as busy, so waiting for idleness without one ends in the timeout
        // rather than in a false success.
        return State().SharedQueue && State().SharedQueue->Emails().isEmpty()
            && !State().CurrentEmail;
    }

    // Call it after enviar: with nothing queued yet it is true at once.
    bool esperarFim()
    {
        return esperar([] { return ocioso(); });
    }

    // The peer listens from its constructor on, so its port is known before servidor() registers
    // it.
    EmailControl controle;
    ServidorSmtp smtp;
    Rastro rastro;
};

TEST_F(PosteronTest, AMailGoesOutWithItsHeadersAnEmptyLineAndTheBody)
{
    servidor();
    // The Date header holds whole seconds. A mail sent at 12:00:05.900 reads back as 12:00:05.000,
    // which would be earlier than a start noted at 12:00:05.850; one second less gives
    // 12:00:04.850 and the comparison holds.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(enviar(QStringLiteral("a@x;b@y")), 0);
    // The close is the last thing the peer sees of a mail, so from here on the recorded lines are
    // complete and a QUIT would be among them.
    ASSERT_TRUE(esperar([this] { return smtp.fechadasPeloCliente == 1; }));
    // Checked without another wait: once the peer has seen the close, the component must already
    // have let go of the mail.
    EXPECT_TRUE(ocioso());
    EXPECT_EQ(smtp.linhas,
        (QList<QByteArray> { "EHLO anonymous", "MAIL FROM:<monitor@portaris.local>",
            "RCPT TO:<a@x>", "RCPT TO:<b@y>", "DATA" }))
        << "no HELO after an accepted EHLO, no QUIT at the end";
    ASSERT_EQ(smtp.mensagens.size(), 1);
    const Mensagem m(smtp.mensagens.first());
    EXPECT_EQ(m.cabecalho("From"), QByteArray("<monitor@portaris.local>"));
    EXPECT_EQ(m.cabecalho("To"), QByteArray("<a@x>, <b@y>"));
    EXPECT_EQ(m.cabecalho("Subject"), QByteArray("Alarme"));
    EXPECT_EQ(m.cabecalho("Content-Type"), QByteArray("text/plain; charset=windows-1252"));
    const QDateTime data
        = QDateTime::fromString(QString::fromLatin1(m.cabecalho("Date")), Qt::RFC2822Date);
    EXPECT_TRUE(data.isValid()) << m.cabecalho("Date").constData();
    EXPECT_GE(data, antes);
    EXPECT_EQ(m.corpo, QByteArray("linha 1\r\nlinha 2"));
    EXPECT_EQ(smtp.conexoes, 1);
    // Exactly one line per mail sent, naming the recipients as they were given, semicolon
    // included.
    EXPECT_EQ(rastro.linhas,
        QStringList {
            QStringLiteral("E-mail to a@x;b@y: sent through 127.0.0.1:%1").arg(smtp.porta()) });
}

// A body line such as "Bcc: someone" stays in the body, every line ends in
// CR LF, and characters of the Windows code page (the euro sign) arrive as
// its bytes; a subject outside ASCII travels as encoded words.
TEST_F(PosteronTest, TheBodyIsWindows1252WithCrLfLinesAndNoLineOfItBecomesAHeader)
{
    servidor();
    // The three line endings LF, CR and CR LF each occur once; each must become one CR LF, and the
    // existing pair must not be doubled.
    const QString corpo
        = QStringLiteral("To: intruso@x\nBcc: outro@x\rPre\u00e7o: 5 \u20ac\r\nfim");
    ASSERT_EQ(controle.SendEmail(QStringLiteral("monitor@portaris.local"), QStringLiteral("a@x"),
                  QString(), QString(), QStringLiteral("Porta for\u00e7ada \u20ac"), corpo),
        0);
    // The peer records a mail before it answers the final dot, so the count alone would let the
    // test go on while the component still waits for that answer.
    ASSERT_TRUE(esperar([this] { return smtp.mensagens.size() == 1 && ocioso(); }));
    const Mensagem m(smtp.mensagens.first());
    // In Windows-1252 the c with cedilla is the byte E7 and the euro sign the byte 80; Latin-1 has
    // no euro sign, so this tells the two apart.
    EXPECT_EQ(m.corpo, QByteArray("To: intruso@x\r\nBcc: outro@x\r\nPre\xe7o: 5 \x80\r\nfim"));
    EXPECT_EQ(m.cabecalho("To"), QByteArray("<a@x>"));
    EXPECT_TRUE(m.cabecalho("Bcc").isEmpty());
    const QByteArray assunto = m.cabecalho("Subject");
    ASSERT_TRUE(assunto.startsWith("=?windows-1252?B?")) << assunto.constData();
    // "=?windows-1252?B?" is 17 characters long and the closing "?=" 2, hence 17 and 19. This
    // works as long as the subject fits in one encoded word. The expected text is split after \xe7
    // because the letters "ada" are hex digits and would be read as part of the escape.
    EXPECT_EQ(QByteArray::fromBase64(assunto.mid(17, assunto.size() - 19)),
        QByteArray("Porta for\xe7"
                   "ada \x80"));
}

TEST_F(PosteronTest, LineBreaksInTheTextNeverBecomeCommands)
{
    servidor();
    // A lone dot would end the mail early, and the peer would then record RSET and QUIT as
    // commands. The client has to send "." as ".." and ".primeira" as "..primeira"; the peer takes
    // the extra dot away again.
    const QString corpo = QStringLiteral(".primeira\r\n.\r\nRSET\r\nQUIT\r\nfim");
    ASSERT_EQ(
        controle.SendEmail(QStringLiteral("monitor@portaris.local"), QStringLiteral("a@x\r\nRSET"),
            QString(), QString(), QStringLiteral("Alarme\r\nQUIT"), corpo),
        0);
    ASSERT_TRUE(esperar([this] { return smtp.mensagens.size() == 1 && ocioso(); }));
    const Mensagem m(smtp.mensagens.first());
    // CR and LF each turn into a space, hence two spaces here and in the recipient below.
    EXPECT_EQ(m.cabecalho("Subject"), QByteArray("Alarme  QUIT"));
    EXPECT_EQ(m.corpo, corpo.toLatin1()) << "the body arrives whole, dots and all";
    EXPECT_EQ(smtp.linhas,
        (QList<QByteArray> { "EHLO anonymous", "MAIL FROM:<monitor@portaris.local>",
            "RCPT TO:<a@x  RSET>", "DATA" }));
}

TEST_F(PosteronTest, RecipientsAreSplitAtEverySemicolonKeepingBlanksAndEmptyOnes)
{
    servidor();
    const struct
    {
        const char *para;
        QList<QByteArray> rcpt;
    } casos[] = {
        { "a@x; b@y", { "RCPT TO:<a@x>", "RCPT TO:< b@y>" } },
        { "a@x;", { "RCPT TO:<a@x>", "RCPT TO:<>" } },
        { "so@x", { "RCPT TO:<so@x>" } },
    };
    for (const auto &caso : casos) {
        // The peer accepts any address, the empty one included, so each case runs to a delivered
        // mail and all its RCPT lines can be compared.
        smtp.linhas.clear();
        const int antes = smtp.mensagens.size();
        enviar(QString::fromLatin1(caso.para));
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == antes + 1 && ocioso(); }))
            << caso.para;
        QList<QByteArray> rcpt;
        for (const QByteArray &linha : std::as_const(smtp.linhas))
            if (linha.startsWith("RCPT"))
                rcpt.append(linha);
        EXPECT_EQ(rcpt, caso.rcpt) << caso.para;
    }
}

// AUTH LOGIN carries the account Base64-encoded; a refused login ends the
// mail instead of sending it unauthenticated. Without TLS the credentials go
// only where the setting allows it.
TEST_F(PosteronTest, AnAccountAuthenticatesWithBase64AndARefusedLoginEndsTheMail)
{
    servidor(
        QStringLiteral("principal"), QStringLiteral("usu\u00e1rio"), QStringLiteral("segredo"));
    // The account name is encoded as UTF-8 before Base64, unlike the mail text, which goes out as
    // Windows-1252.
    const QByteArray usuario = QStringLiteral("usu\u00e1rio").toUtf8().toBase64();
    const QByteArray senha = QByteArray("segredo").toBase64();
    const struct
    {
        const char *nome;
        // Whether the login may go over a connection without TLS; the peer offers none in this
        // test.
        bool semTls;
        QByteArray respostaSenha;
        // The first lines the peer must see; an accepted mail goes on with RCPT and DATA after
        // them.
        QList<QByteArray> linhas;
        bool enviada;
        const char *rastro;
    } casos[] = {
        { "accepted", true, "235 aceito\r\n",
            { "EHLO anonymous", "AUTH LOGIN", usuario, senha,
                "MAIL FROM:<monitor@portaris.local>" },
            true, "sent through" },
        { "refused", true, "535 recusado\r\n", { "EHLO anonymous", "AUTH LOGIN", usuario, senha },
            false, "with 535 at authentication" },
        { "no_credentials_in_clear", false, "235 aceito\r\n",
            { "EHLO anonymous", "MAIL FROM:<monitor@portaris.local>" }, true,
            "goes without authentication" },
    };
    for (const auto &caso : casos) {
        controle.DefinirSeguranca({}, {}, caso.semTls);
        // The peer files the second line after AUTH under PASS, so this is its answer to the
        // password.
        smtp.respostas["PASS"] = caso.respostaSenha;
        smtp.linhas.clear();
        rastro.linhas.clear();
        const int antes = smtp.mensagens.size();
        const int fechadas = smtp.fechadasPeloCliente;
        enviar(QStringLiteral("a@x"));
        // Both outcomes end with the client closing, so one condition serves for sent and refused
        // mails.
        ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == fechadas + 1 && ocioso(); }))
            << caso.nome;
        EXPECT_EQ(smtp.linhas.mid(0, caso.linhas.size()), caso.linhas) << caso.nome;
        EXPECT_EQ(smtp.mensagens.size(), antes + (caso.enviada ? 1 : 0)) << caso.nome;
        EXPECT_TRUE(rastro.contem(QString::fromLatin1(caso.rastro)))
            << caso.nome << ": " << rastro.linhas.join(QLatin1Char('|')).toStdString();
        // Neither the plain password nor its Base64 form may show up in the trace, which is
        // readable outside the mail dialogue.
        for (const QString &linha : std::as_const(rastro.linhas))
            EXPECT_FALSE(linha.contains(QStringLiteral("segredo"))
                || linha.contains(QString::fromLatin1(senha)))
                << "a password in the trace: " << linha.toStdString();
    }
}

TEST_F(PosteronTest, ARefusalEndsTheMailAtOnceAndTheNextMailIsStillSent)
{
    servidor();
    const struct
    {
        // A key of the peer's answer table, or "greeting" for the line it sends on connecting,
        // which is kept outside the table.
        QByteArray verbo;
        QByteArray resposta;
        QByteArray ultimaLinha; // the last command the server sees
    } casos[] = {
        { "greeting", "421 ocupado\r\n", QByteArray() },
        { "EHLO", "421 ocupado\r\n", "EHLO anonymous" },
        { "MAIL", "452 cheio\r\n", "MAIL FROM:<monitor@portaris.local>" },
        { "RCPT", "550 desconhecido\r\n", "RCPT TO:<a@x>" }, { "DATA", "554 recusado\r\n", "DATA" },
        { "EHLO", "xyz\r\n", "EHLO anonymous" }, // unreadable
    };
    for (const auto &caso : casos) {
        // The whole table is copied, so the changed answer can be undone before the next mail
        // without knowing which one it was.
        const auto padrao = smtp.respostas;
        const QByteArray saudacao = smtp.saudacao;
        if (caso.verbo == "greeting")
            smtp.saudacao = caso.resposta;
        else
            smtp.respostas[caso.verbo] = caso.resposta;
        smtp.linhas.clear();
        const int mensagens = smtp.mensagens.size();
        const int fechadas = smtp.fechadasPeloCliente;
        enviar(QStringLiteral("a@x;b@y"));
        ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == fechadas + 1 && ocioso(); }))
            << caso.verbo.constData();
        // A refused greeting leaves no line at all, and last() must not be called on an empty
        // list.
        EXPECT_EQ(smtp.linhas.isEmpty() ? QByteArray() : smtp.linhas.last(), caso.ultimaLinha)
            << caso.verbo.constData();
        EXPECT_EQ(smtp.mensagens.size(), mensagens) << caso.verbo.constData();
        const QByteArray codigo = caso.resposta.left(3);
        // A reply without a readable code gets its own wording; the others name the server and the
        // three digits, such as "with 421".
        EXPECT_TRUE(
            rastro.contem(codigo == "xyz" ? QStringLiteral("with an unreadable reply")
                                          : QStringLiteral("refused by 127.0.0.1:%1 with %2")
                                                .arg(smtp.porta())
                                                .arg(QString::fromLatin1(codigo))))
            << caso.verbo.constData() << ": " << rastro.linhas.join(QLatin1Char('|')).toStdString();

        // One attempt per mail: the refused one is gone, the next one goes out.
        smtp.respostas = padrao;
        smtp.saudacao = saudacao;
        enviar(QStringLiteral("a@x"));
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == mensagens + 1 && ocioso(); }))
            << caso.verbo.constData();
    }
}

// A server of plain SMTP: EHLO refused, HELO then; a HELO refused in turn
// ends the mail.
TEST_F(PosteronTest, AServerThatRefusesEhloGetsHelo)
{
    // An account is given so that the test shows it is left unused: a HELO reply lists no
    // extensions, so no AUTH is known to be on offer.
    servidor(QStringLiteral("principal"), QStringLiteral("u"), QStringLiteral("s"));
    smtp.respostas["EHLO"] = "502 nao conheco\r\n";
    enviar(QStringLiteral("a@x"));
    ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == 1 && ocioso(); }));
    EXPECT_EQ(smtp.linhas.mid(0, 3),
        (QList<QByteArray> {
            "EHLO anonymous", "HELO anonymous", "MAIL FROM:<monitor@portaris.local>" }));
    EXPECT_TRUE(
        rastro.contem(QStringLiteral("without authentication: the server refused EHLO with 502")));

    // EHLO is still refused from above, so the second mail meets two refusals and stops there.
    smtp.respostas["HELO"] = "501 nao\r\n";
    smtp.linhas.clear();
    enviar(QStringLiteral("a@x"));
    // Two closings, as the first mail's connection is counted too.
    ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == 2 && ocioso(); }));
    EXPECT_EQ(smtp.linhas.last(), QByteArray("HELO anonymous"));
    EXPECT_EQ(smtp.mensagens.size(), 1);
}

// A server that goes silent holds its mail until the limit; the test ends
// the hold itself once the silence is there, so the next mail has the whole
// limit again, however slow the machine.
TEST_F(PosteronTest, ASilentServerHoldsTheMailUntilTheLimitThenTheQueueGoesOn)
{
    servidor();
    const struct
    {
        QByteArray verbo;
        QByteArray resposta;
    } casos[] = {
        { "greeting", QByteArray() }, { "MAIL", QByteArray() },
        { "MAIL", "530 autentique\r\n" }, // not a code the dialogue knows: it waits
    };
    for (const auto &caso : casos) {
        const auto padrao = smtp.respostas;
        const QByteArray saudacao = smtp.saudacao;
        if (caso.verbo == "greeting")
            smtp.saudacao = caso.resposta;
        else
            smtp.respostas[caso.verbo] = caso.resposta;
        const int mensagens = smtp.mensagens.size();
        const int conexoes = smtp.conexoes;
        smtp.linhas.clear();
        rastro.linhas.clear();
        enviar(QStringLiteral("a@x"));
        enviar(QStringLiteral("b@x"));
        // Waits until the peer has reached the silent step. A held greeting brings no line from
        // the client, so there the new connection is the sign.
        ASSERT_TRUE(esperar([&] {
            if (caso.verbo == "greeting")
                return smtp.conexoes == conexoes + 1;
            for (const QByteArray &linha : std::as_const(smtp.linhas))
                if (linha.startsWith(caso.verbo))
                    return true;
            return false;
        })) << caso.verbo.constData();
        // The held mail has already had its silence or its odd reply by now; the normal answers
        // are for the second mail.
        smtp.respostas = padrao;
        smtp.saudacao = saudacao;
        ASSERT_TRUE(State().CurrentEmail);
        // A weak pointer shows when the component lets go of the mail; a shared one would keep it
        // alive and never expire. Testing CurrentEmail for null would not do, as the second mail
        // may take its place.
        const std::weak_ptr<CSMTPComposeEmail> retida = State().CurrentEmail;
        // With a limit of zero the held mail is overdue at once.
        State().timings.limit = std::chrono::milliseconds(0);
        ASSERT_TRUE(esperar([&] { return retida.expired(); })) << caso.verbo.constData();
        // Put back right after, since the second mail is bound by the same limit.
        State().timings.limit = std::chrono::seconds(30);
        // The held mail ran out of time; the second one is sent.
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == mensagens + 1 && ocioso(); }))
            << caso.verbo.constData();
        // One connection for each of the two mails; the held one is not tried again.
        EXPECT_EQ(smtp.conexoes, conexoes + 2) << caso.verbo.constData();
        EXPECT_TRUE(rastro.contem(QStringLiteral("E-mail to a@x: timed out")))
            << rastro.linhas.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(rastro.contem(QStringLiteral("E-mail to b@x: sent")));
    }
}

// A connection the server drops ends its mail at once: no reply can come.
TEST_F(PosteronTest, ADroppedConnectionEndsTheMailAtOnce)
{
    servidor();
    smtp.respostas["RCPT"] = "CLOSE";
    enviar(QStringLiteral("a@x"));
    // The peer does not count closings it made itself, so the trace is what tells that the mail
    // has ended.
    ASSERT_TRUE(esperar([&] { return rastro.contem(QStringLiteral("E-mail to a@x")); }));
    EXPECT_TRUE(rastro.contem(
        QStringLiteral("E-mail to a@x: dropped: the connection to 127.0.0.1:%1 was lost at RCPT TO")
            .arg(smtp.porta())))
        << rastro.linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(smtp.mensagens.isEmpty());
}

TEST_F(PosteronTest, AnUnreachableServerOrAHostNameDropsTheMail)
{
    // The probe's listener is closed again when portaLivre returns, so nothing answers on this
    // port, while its lock file keeps other test programs that use portaLivre off it.
    const quint16 portaFechada = teste::portaLivre();
    ASSERT_NE(portaFechada, 0);
    const struct
    {
        QString endereco;
        quint16 porta;
    } casos[] = {
        { QStringLiteral("127.0.0.1"), portaFechada },
        { QStringLiteral("localhost"), smtp.porta() }, // addresses are never resolved
        { QString(), smtp.porta() },
    };
    for (const auto &caso : casos) {
        // Starting again must empty the server list: each case adds the name "s" anew and expects
        // no error for a repeated name.
        ASSERT_TRUE(controle.Inicializar());
        ASSERT_EQ(controle.AddSMTPServer(QStringLiteral("s"), caso.endereco, caso.porta, {}, {},
                      Posteron::enmPosteronAUTHMethod_UNKNOWN),
            0);
        enviar(QStringLiteral("a@x"));
        ASSERT_TRUE(esperarFim()) << caso.endereco.toStdString();
    }
    // Neither "localhost" nor the empty address may lead to the peer, although both cases carry
    // its real port.
    EXPECT_EQ(smtp.conexoes, 0);

    // With no server at all the mail is dropped as well.
    ASSERT_TRUE(controle.Inicializar());
    // The list is empty after the restart, and the queue must still drain instead of holding the
    // mail for a server to come.
    enviar(QStringLiteral("a@x"));
    ASSERT_TRUE(esperarFim());
}

TEST_F(PosteronTest, EveryMailGoesThroughTheFirstServerWhateverItNames)
{
    ServidorSmtp outro;
    servidor(QStringLiteral("A"));
    ASSERT_EQ(controle.AddSMTPServer(QStringLiteral("B"), QStringLiteral("127.0.0.1"),
                  outro.porta(), {}, {}, Posteron::enmPosteronAUTHMethod_UNKNOWN),
        0);
    EXPECT_EQ(controle.AddSMTPServer(QStringLiteral("a"), QStringLiteral("127.0.0.1"), 25, {}, {},
                  Posteron::enmPosteronAUTHMethod_UNKNOWN),
        Posteron::kErroServidorRepetido)
        << "names compare without case";
    // The refused "a" was not stored beside "A" and "B".
    EXPECT_EQ(State().SharedQueue->SMTPServers().size(), 2);

    // The last argument names server B, yet the mail must reach A, the first one added.
    controle.SendEmail({}, QStringLiteral("a@x"), {}, {}, QStringLiteral("s"), QStringLiteral("b"),
        QStringLiteral("B"));
    ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == 1 && ocioso(); }));
    EXPECT_EQ(outro.conexoes, 0);
    EXPECT_TRUE(smtp.linhas.contains("MAIL FROM:<>")) << "an empty sender stays empty";
}

TEST_F(PosteronTest, AnEmptyBodySendsTheSubjectLineAndAnEmptyRecipientListEndsTheMail)
{
    servidor();
    enviar(QStringLiteral("a@x"), QString());
    ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == 1 && ocioso(); }));
    // The peer cuts the data before the CR LF that precedes the final dot. That the blank line is
    // still whole here shows the client sent a further CR LF after it.
    EXPECT_TRUE(smtp.mensagens.first().endsWith("Subject: Alarme\r\nMIME-Version: 1.0\r\n"
                                                "Content-Type: text/plain; charset=windows-1252\r\n"
                                                "Content-Transfer-Encoding: 8bit\r\n\r\n"))
        << smtp.mensagens.first().constData();

    smtp.linhas.clear();
    // An empty text means no recipients at all, unlike "a@x;", which gives a second, empty one.
    enviar(QString());
    ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == 2 && ocioso(); }));
    // The empty list shows only after the sender was accepted, so MAIL is still sent and no RCPT
    // follows.
    EXPECT_EQ(smtp.linhas.last(), QByteArray("MAIL FROM:<monitor@portaris.local>"));
    EXPECT_EQ(smtp.mensagens.size(), 1);
    EXPECT_TRUE(rastro.contem(QStringLiteral("E-mail to : dropped: the mail names no recipient")));
}

TEST_F(PosteronTest, TheQueueHoldsAtMost501MailsAndObjectsOfOneThreadShareIt)
{
    State().timings.queue
        = std::chrono::hours(1); // nothing is taken while the test fills the queue
    // Starts again after the change of timing, since SetUp already started the component with the
    // 20 ms step.
    ASSERT_TRUE(controle.Inicializar());
    // Never started itself: it works because the queue belongs to State() and not to the object.
    EmailControl segundo;
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(enviar(QString::number(i)), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 500);
    EXPECT_EQ(segundo.SendEmail({}, QStringLiteral("500"), {}, {}, {}, {}), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 501);
    // The mails are named 0 to 501. The 502nd pushes out the oldest, "0", and still reports
    // success, so "1" is now first and "501" last.
    EXPECT_EQ(enviar(QStringLiteral("501")), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 501);
    EXPECT_EQ(State().SharedQueue->Emails().first()->MailTo(), QStringLiteral("1"));
    EXPECT_EQ(State().SharedQueue->Emails().last()->MailTo(), QStringLiteral("501"));
    EXPECT_TRUE(State().SharedQueue->Emails().first()->Server().isEmpty());

    // Stopping through one object stops the other as well, as the refusals below show.
    EXPECT_TRUE(segundo.Finalizar());
    EXPECT_EQ(enviar(QStringLiteral("x")), Posteron::kErroNaoInicializado);
    EXPECT_EQ(controle.AddSMTPServer(QStringLiteral("s"), QStringLiteral("127.0.0.1"), 25, {}, {},
                  Posteron::enmPosteronAUTHMethod_LOGIN),
        Posteron::kErroNaoInicializado);
    EXPECT_TRUE(controle.Finalizar()) << "a second stop is harmless";
    EXPECT_FALSE(State().QueueTimer->isActive());
    EXPECT_EQ(controle.Versao(), 0);
}

TEST_F(PosteronTest, StoppingDuringASendClosesTheConnectionAndStopsBothTimers)
{
    // Silence after MAIL keeps the mail under way while the test stops the component.
    smtp.respostas["MAIL"] = QByteArray();
    servidor();
    enviar(QStringLiteral("a@x"));
    // The two lines are EHLO and MAIL, so the client is now waiting for the answer that does not
    // come.
    ASSERT_TRUE(esperar([&] { return smtp.linhas.size() == 2; }));
    EXPECT_TRUE(controle.Finalizar());
    // Checked before the event loop runs again: Finalizar must have cleared all this by the time
    // it returns.
    EXPECT_FALSE(State().CurrentEmail);
    EXPECT_FALSE(State().SendTimer->isActive());
    EXPECT_FALSE(State().QueueTimer->isActive());
    // The peer learns of the close only through the event loop, hence a wait here.
    ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == 1; }));
}

// A server that offers STARTTLS, with a certificate made for the test run.
class PosteronTlsTest : public PosteronTest
{
protected:
    static constexpr auto kNome = "portaris-smtp-teste";

    // Runs once for the suite, as making an RSA key is slow; the tests share the files.
    static void SetUpTestSuite()
    {
        s_pasta = std::make_unique<QTemporaryDir>();
        QProcess openssl;
        openssl.setWorkingDirectory(s_pasta->path());
        openssl.start(QStringLiteral("openssl"),
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                QStringLiteral("chave.pem"), QStringLiteral("-out"),
                QStringLiteral("certificado.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=%1").arg(QLatin1String(kNome)),
                QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=DNS:%1").arg(QLatin1String(kNome)) });
        // Also false when openssl cannot be started or takes over two minutes; SetUp then skips
        // the tests instead of failing them.
        s_pronto = openssl.waitForFinished(120000) && openssl.exitCode() == 0;
    }

    // Removes the folder with the key while the program still runs, rather than during static
    // destruction.
    static void TearDownTestSuite() { s_pasta.reset(); }

    void SetUp() override
    {
        // GoogleTest calls TearDown even after a skip, so its calls must cope with a component
        // that SetUp never started.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "Qt has no TLS backend here";
        if (!s_pronto)
            GTEST_SKIP() << "openssl could not make the test certificate";
        PosteronTest::SetUp();
        QFile chave(s_pasta->filePath(QStringLiteral("chave.pem")));
        ASSERT_TRUE(chave.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate::fromPath(certificado()).value(0));
        tls.setPrivateKey(QSslKey(&chave, QSsl::Rsa));
        // This is the server's side: it asks the client for no certificate.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        // The peer needs both this configuration and the 220 answer in its table before it starts
        // the handshake.
        smtp.tls = tls;
        // The same text answers the EHLO inside TLS, so STARTTLS is offered again there; the
        // expected lines show that the client does not ask for it twice.
        smtp.respostas["EHLO"] = "250-teste\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
    }

    // The certificate is self-signed, so the same file also serves as the CA file that verifies
    // it.
    static QString certificado() { return s_pasta->filePath(QStringLiteral("certificado.pem")); }

    static inline std::unique_ptr<QTemporaryDir> s_pasta;
    static inline bool s_pronto = false;
};

// STARTTLS is used whenever offered, the account's credentials travel only
// inside it, and a certificate that cannot be verified drops the mail rather
// than sending it in clear.
TEST_F(PosteronTlsTest, AServerOfferingStartTlsGetsTheMailAndTheLoginOnlyInsideAVerifiedTls)
{
    servidor(QStringLiteral("principal"), QStringLiteral("usuario"), QStringLiteral("segredo"));
    const QByteArray usuario = QByteArray("usuario").toBase64();
    const QByteArray senha = QByteArray("segredo").toBase64();
    const struct
    {
        const char *nome;
        QString arquivoCA;
        QString nomeTls;
        QList<QByteArray> linhas;
        bool enviada;
        const char *rastro;
    } casos[] = {
        { "verified_by_the_site_ca", certificado(), QString::fromLatin1(kNome),
            { "EHLO anonymous", "STARTTLS", "<TLS>", "EHLO anonymous", "AUTH LOGIN", usuario, senha,
                "MAIL FROM:<monitor@portaris.local>" },
            true, "sent through 127.0.0.1:%1, encrypted, authenticated" },
        { "unknown_to_the_system_store", QString(), QString::fromLatin1(kNome),
            { "EHLO anonymous", "STARTTLS" }, false, "dropped: no TLS with 127.0.0.1:%1" },
        { "certificate_for_another_name", certificado(), QStringLiteral("outro-servidor"),
            { "EHLO anonymous", "STARTTLS" }, false, "dropped: no TLS with 127.0.0.1:%1" },
    };
    for (const auto &caso : casos) {
        // Login in clear stays forbidden, so AUTH in the first case shows that the encrypted
        // connection alone permits it.
        controle.DefinirSeguranca(caso.arquivoCA, caso.nomeTls, false);
        smtp.linhas.clear();
        rastro.linhas.clear();
        const int antes = smtp.mensagens.size();
        enviar(QStringLiteral("a@x"));
        // The trace is cleared for each case, so this line belongs to the mail just queued,
        // whether it was sent or dropped.
        ASSERT_TRUE(esperar([&] { return rastro.contem(QStringLiteral("E-mail to a@x")); }))
            << caso.nome;
        ASSERT_TRUE(esperar([&] { return ocioso(); }));
        EXPECT_EQ(smtp.linhas.mid(0, caso.linhas.size()), caso.linhas) << caso.nome;
        // The comparison above looks only at the first lines; a dropped mail must have no others,
        // neither a login nor a MAIL in clear.
        if (!caso.enviada) {
            EXPECT_EQ(smtp.linhas.size(), caso.linhas.size()) << caso.nome << ": nothing after";
        }
        EXPECT_EQ(smtp.mensagens.size(), antes + (caso.enviada ? 1 : 0)) << caso.nome;
        EXPECT_TRUE(rastro.contem(QString::fromLatin1(caso.rastro).arg(smtp.porta())))
            << caso.nome << ": " << rastro.linhas.join(QLatin1Char('|')).toStdString();
    }
}

TEST(PosteronPartes, ReplyCodesAreReadFromTheFirstThreeBytesOnly)
{
    const struct
    {
        QByteArray recebido;
        int codigo;
    } casos[] = {
        { "250 ok\r\n", 250 },
        { "250-primeira\r\n250 ultima\r\n", 250 },
        { "25", -1 },
        { "", -1 },
        { "250", -1 },
        { "abc d", -1 },
        { "000 x", -1 },
        { "2500000", 250 },
        { "ok 250", -1 },
    };
    // Three digits alone are not enough: "250" gives -1, while "2500000" gives 250, so a fourth
    // byte must be there but may be anything. Digits further on, as in "ok 250", do not count, and
    // 000 is no code.
    for (const auto &caso : casos)
        EXPECT_EQ(modPosteron::ReplyCode(caso.recebido), caso.codigo) << caso.recebido.constData();
}

TEST(PosteronPartes, AReplyCountsOnceItsLastLineIsIn)
{
    // The parser keeps its buffer, lines and last code in State(), so whatever an earlier test
    // left there has to go first.
    modPosteron::ForgetReplies();
    State().LastReplyCode = 0;
    // The hyphen in "250-teste" says that more lines follow, and "25" is only the start of the
    // next one, so the code must stay 0.
    modPosteron::ReadReplies("250-teste\r\n25");
    EXPECT_EQ(State().LastReplyCode, 0) << "the reply is not whole yet";
    // The kept "25" and this "0-STARTTLS" join into one line; the space in "250 AUTH LOGIN" marks
    // the last line and completes the reply.
    modPosteron::ReadReplies("0-STARTTLS\r\n250 AUTH LOGIN\r\n");
    EXPECT_EQ(State().LastReplyCode, 250);
    EXPECT_EQ(State().LastReplyLines,
        (QList<QByteArray> { "250-teste", "250-STARTTLS", "250 AUTH LOGIN" }));
    modPosteron::ReadReplies("xyz\r\n");
    EXPECT_EQ(State().LastReplyCode, -1);
    // So long a text without a line end must be thrown away rather than kept, or a peer could make
    // the buffer grow without bound.
    modPosteron::ReadReplies(QByteArray(9000, 'a'));
    EXPECT_EQ(State().LastReplyCode, -1) << "a line without end is no reply";
    EXPECT_TRUE(State().ReplyBuffer.isEmpty());
    // Leaves the shared state empty for the tests that follow.
    modPosteron::ForgetReplies();
    State().LastReplyCode = 0;
}

TEST(PosteronPartes, NewRecordsStartWithPort25AndTheDefaultSender)
{
    CSMTPServer servidor;
    EXPECT_EQ(servidor.Port(), 25);
    EXPECT_EQ(servidor.HwndEmailSocket(), nullptr);
    CSMTPComposeEmail mail;
    // The default holds only until a sender is set; SendEmail with an empty sender replaces it,
    // which is why another test expects "MAIL FROM:<>".
    EXPECT_EQ(mail.MailFrom(), CSMTPComposeEmail::DefaultSender());
    EXPECT_EQ(mail.CurrentState(), 0);
    EXPECT_EQ(mail.ServerAnswer(), 0);
}

} // namespace
