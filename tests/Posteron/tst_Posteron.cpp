#include "CPosteron.h"
#include "EmailControl.h"
#include "ServidorSmtp.h"
#include "modPosteron.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using modPosteron::State;

// The waits only guard against a hang; nothing asserts on how long a step
// took.
bool esperar(const std::function<bool()> &condicao)
{
    return QTest::qWaitFor(condicao, 60000);
}

class PosteronTest : public testing::Test
{
protected:
    void SetUp() override
    {
        State().timings = { std::chrono::milliseconds(20), std::chrono::milliseconds(5),
            std::chrono::seconds(30) };
        ASSERT_TRUE(controle.Inicializar());
    }

    void TearDown() override
    {
        controle.Finalizar();
        State().timings = {};
    }

    void servidor(const QString &nome = QStringLiteral("principal"),
        const QString &usuario = QString(), const QString &senha = QString())
    {
        ASSERT_EQ(controle.AddSMTPServer(nome, QStringLiteral("127.0.0.1"), smtp.porta(), usuario,
                      senha, Posteron::enmPosteronAUTHMethod_UNKNOWN),
            Posteron::kSemErro);
    }

    int enviar(const QString &para, const QString &corpo = QStringLiteral("linha 1\r\nlinha 2"))
    {
        return controle.SendEmail(QStringLiteral("monitor@portaris.local"), para,
            QStringLiteral("oculto@x"), QStringLiteral("copia@x"), QStringLiteral("Alarme"), corpo);
    }

    // The queue is empty and no mail is being sent.
    static bool ocioso()
    {
        return State().SharedQueue && State().SharedQueue->Emails().isEmpty()
            && !State().CurrentEmail;
    }

    bool esperarFim()
    {
        return esperar([] { return ocioso(); });
    }

    EmailControl controle;
    ServidorSmtp smtp;
};

TEST_F(PosteronTest, AMailGoesOutAsHeloMailRcptDataWithTheSubjectLineAndTheBodyOnly)
{
    servidor();
    ASSERT_EQ(enviar(QStringLiteral("a@x;b@y")), 0);
    ASSERT_TRUE(esperar([this] { return smtp.fechadasPeloCliente == 1; }));
    EXPECT_TRUE(ocioso());
    EXPECT_EQ(smtp.linhas,
        (QList<QByteArray> { "HELO anonymous", "MAIL FROM:<monitor@portaris.local>",
            "RCPT TO:<a@x>", "RCPT TO:<b@y>", "DATA" }))
        << "no EHLO without an account, no QUIT at the end";
    ASSERT_EQ(smtp.mensagens.size(), 1);
    EXPECT_EQ(smtp.mensagens.first(), QByteArray("Subject: Alarme\r\nlinha 1\r\nlinha 2"));
    EXPECT_EQ(smtp.conexoes, 1);
}

TEST_F(PosteronTest, LineBreaksInTheTextNeverBecomeCommands)
{
    servidor();
    const QString corpo = QStringLiteral(".primeira\r\n.\r\nRSET\r\nQUIT\r\nfim");
    ASSERT_EQ(
        controle.SendEmail(QStringLiteral("monitor@portaris.local"), QStringLiteral("a@x\r\nRSET"),
            QString(), QString(), QStringLiteral("Alarme\r\nQUIT"), corpo),
        0);
    ASSERT_TRUE(esperar([this] { return smtp.mensagens.size() == 1 && ocioso(); }));
    EXPECT_EQ(smtp.mensagens.first(), QByteArray("Subject: Alarme  QUIT\r\n") + corpo.toLatin1())
        << "the body arrives whole, dots and all";
    EXPECT_EQ(smtp.linhas,
        (QList<QByteArray> { "HELO anonymous", "MAIL FROM:<monitor@portaris.local>",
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

TEST_F(PosteronTest, AnAccountAuthenticatesWithAuthLoginAndARefusedPasswordStillSendsTheMail)
{
    servidor(
        QStringLiteral("principal"), QStringLiteral("dXNlcg=="), QStringLiteral("c2VncmVkbw=="));
    for (const QByteArray &respostaSenha :
        { QByteArray("235 aceito\r\n"), QByteArray("535 recusado\r\n") }) {
        smtp.respostas["PASS"] = respostaSenha;
        smtp.linhas.clear();
        const int antes = smtp.mensagens.size();
        enviar(QStringLiteral("a@x"));
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == antes + 1 && ocioso(); }))
            << respostaSenha.constData();
        EXPECT_EQ(smtp.linhas.mid(0, 6),
            (QList<QByteArray> { "EHLO anonymous", "AUTH LOGIN", "dXNlcg==", "c2VncmVkbw==",
                "HELO anonymous", "MAIL FROM:<monitor@portaris.local>" }));
    }
}

TEST_F(PosteronTest, ARefusalEndsTheMailAtOnceAndTheNextMailIsStillSent)
{
    servidor();
    const struct
    {
        QByteArray verbo;
        QByteArray resposta;
        QByteArray ultimaLinha; // the last command the server sees
    } casos[] = {
        { "greeting", "421 ocupado\r\n", QByteArray() },
        { "HELO", "501 nao\r\n", "HELO anonymous" },
        { "MAIL", "452 cheio\r\n", "MAIL FROM:<monitor@portaris.local>" },
        { "RCPT", "550 desconhecido\r\n", "RCPT TO:<a@x>" }, { "DATA", "554 recusado\r\n", "DATA" },
        { "HELO", "xyz\r\n", "HELO anonymous" }, // unreadable
    };
    for (const auto &caso : casos) {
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
        EXPECT_EQ(smtp.linhas.isEmpty() ? QByteArray() : smtp.linhas.last(), caso.ultimaLinha)
            << caso.verbo.constData();
        EXPECT_EQ(smtp.mensagens.size(), mensagens) << caso.verbo.constData();

        // One attempt per mail: the refused one is gone, the next one goes out.
        smtp.respostas = padrao;
        smtp.saudacao = saudacao;
        enviar(QStringLiteral("a@x"));
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == mensagens + 1 && ocioso(); }))
            << caso.verbo.constData();
    }
}

TEST_F(PosteronTest, ASilentOrDroppingServerHoldsTheMailUntilTheLimitThenTheQueueGoesOn)
{
    State().timings.limit = std::chrono::milliseconds(300);
    servidor();
    const struct
    {
        QByteArray verbo;
        QByteArray resposta;
    } casos[] = {
        { "greeting", QByteArray() },
        { "MAIL", QByteArray() },
        { "MAIL", "530 autentique\r\n" },
        { "RCPT", "CLOSE" },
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
        enviar(QStringLiteral("a@x"));
        enviar(QStringLiteral("b@x"));
        // The server has been silent, refused or dropped the line where the
        // case wants it before it answers normally again.
        ASSERT_TRUE(esperar([&] {
            if (caso.verbo == "greeting")
                return smtp.conexoes == conexoes + 1;
            for (const QByteArray &linha : std::as_const(smtp.linhas))
                if (linha.startsWith(caso.verbo))
                    return true;
            return false;
        })) << caso.verbo.constData();
        smtp.respostas = padrao;
        smtp.saudacao = saudacao;
        // The held mail runs out of time; the second one is sent.
        ASSERT_TRUE(esperar([&] { return smtp.mensagens.size() == mensagens + 1 && ocioso(); }))
            << caso.verbo.constData();
        EXPECT_EQ(smtp.conexoes, conexoes + 2) << caso.verbo.constData();
    }
}

TEST_F(PosteronTest, AnUnreachableServerOrAHostNameDropsTheMail)
{
    quint16 portaFechada = 0;
    {
        QTcpServer temporario;
        ASSERT_TRUE(temporario.listen(QHostAddress::LocalHost));
        portaFechada = temporario.serverPort();
    }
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
        ASSERT_TRUE(controle.Inicializar());
        ASSERT_EQ(controle.AddSMTPServer(QStringLiteral("s"), caso.endereco, caso.porta, {}, {},
                      Posteron::enmPosteronAUTHMethod_UNKNOWN),
            0);
        enviar(QStringLiteral("a@x"));
        ASSERT_TRUE(esperarFim()) << caso.endereco.toStdString();
    }
    EXPECT_EQ(smtp.conexoes, 0);

    // With no server at all the mail is dropped as well.
    ASSERT_TRUE(controle.Inicializar());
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
    EXPECT_EQ(State().SharedQueue->SMTPServers().size(), 2);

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
    EXPECT_EQ(smtp.mensagens.first(), QByteArray("Subject: Alarme\r\n"));

    smtp.linhas.clear();
    enviar(QString());
    ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == 2 && ocioso(); }));
    EXPECT_EQ(smtp.linhas.last(), QByteArray("MAIL FROM:<monitor@portaris.local>"));
    EXPECT_EQ(smtp.mensagens.size(), 1);
}

TEST_F(PosteronTest, TheQueueHoldsAtMost501MailsAndObjectsOfOneThreadShareIt)
{
    State().timings.queue
        = std::chrono::hours(1); // nothing is taken while the test fills the queue
    ASSERT_TRUE(controle.Inicializar());
    EmailControl segundo;
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(enviar(QString::number(i)), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 500);
    EXPECT_EQ(segundo.SendEmail({}, QStringLiteral("500"), {}, {}, {}, {}), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 501);
    EXPECT_EQ(enviar(QStringLiteral("501")), 0);
    EXPECT_EQ(State().SharedQueue->Emails().size(), 501);
    EXPECT_EQ(State().SharedQueue->Emails().first()->MailTo(), QStringLiteral("1"));
    EXPECT_EQ(State().SharedQueue->Emails().last()->MailTo(), QStringLiteral("501"));
    EXPECT_TRUE(State().SharedQueue->Emails().first()->Server().isEmpty());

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
    smtp.respostas["MAIL"] = QByteArray();
    servidor();
    enviar(QStringLiteral("a@x"));
    ASSERT_TRUE(esperar([&] { return smtp.linhas.size() == 2; }));
    EXPECT_TRUE(controle.Finalizar());
    EXPECT_FALSE(State().CurrentEmail);
    EXPECT_FALSE(State().SendTimer->isActive());
    EXPECT_FALSE(State().QueueTimer->isActive());
    ASSERT_TRUE(esperar([&] { return smtp.fechadasPeloCliente == 1; }));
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
    for (const auto &caso : casos)
        EXPECT_EQ(modPosteron::ReplyCode(caso.recebido), caso.codigo) << caso.recebido.constData();
}

TEST(PosteronPartes, NewRecordsStartWithPort25AndTheDefaultSender)
{
    CSMTPServer servidor;
    EXPECT_EQ(servidor.Port(), 25);
    EXPECT_EQ(servidor.HwndEmailSocket(), nullptr);
    CSMTPComposeEmail mail;
    EXPECT_EQ(mail.MailFrom(), CSMTPComposeEmail::DefaultSender());
    EXPECT_EQ(mail.CurrentState(), 0);
    EXPECT_EQ(mail.ServerAnswer(), 0);
}

} // namespace
