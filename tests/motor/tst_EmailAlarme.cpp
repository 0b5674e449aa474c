// The alarm e-mail: the message of a passage, its form on the wire, the
// account in the settings store, the sending through libcurl to a local
// implicit-TLS server, and a mail server that does not answer while the
// polling loop runs against the simulator, on databases of both engines.
#include "../CaminhoConstruido.h"
#include "../RegistroCapturado.h"
#include "../console/PessoaOnlineTeste.h"
#include "AmbienteMotor.h"
#include "ServidorSmtps.h"

#include "terminal/EstadoZarvo.h"
#include <EmailAlarme.h>
#include <EnviadorEmailAlarme.h>
#include <modRegistry.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kCorpoPortaria = QStringLiteral(
    "Aviso de acesso liberado:\n\nData/Hora: 07/03/2024 14:05:09\nLocal: Portaria\n"
    "Pessoa: Maria da Silva\n\nEssa é uma mensagem automática gerada pelo sistema Portaris.");
const QString kAssuntoPortaria
    = QStringLiteral("Portaris -> 07/03/2024 14:05:09 - Acesso liberado para o local [Portaria]");

// The subject header's encoded words back to text.
QString decodificarAssunto(const QByteArray &valor)
{
    QByteArray utf8;
    for (QByteArray palavra : valor.split('\n')) {
        palavra = palavra.trimmed();
        EXPECT_TRUE(palavra.startsWith("=?UTF-8?B?") && palavra.endsWith("?=")) << palavra.data();
        utf8 += QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12));
    }
    return QString::fromUtf8(utf8);
}

// A mail as the server received it: its header lines (folded lines joined
// with LF) and its body decoded from base64.
struct MailRecebido
{
    explicit MailRecebido(const QByteArray &dados)
    {
        const qsizetype fim = dados.indexOf("\r\n\r\n");
        for (const QByteArray &linha : dados.left(fim).split('\n')) {
            const QByteArray l = linha.chopped(linha.endsWith('\r') ? 1 : 0);
            if ((l.startsWith(' ') || l.startsWith('\t')) && !cabecalhos.isEmpty())
                cabecalhos.last() += '\n' + l;
            else
                cabecalhos << l;
            EXPECT_LE(l.size(), 76) << l.data();
        }
        corpo = QString::fromUtf8(QByteArray::fromBase64(dados.mid(fim + 4)));
    }
    QByteArray cabecalho(const QByteArray &nome) const
    {
        for (const QByteArray &c : cabecalhos)
            if (c.startsWith(QByteArray(nome + ": ")))
                return c.mid(nome.size() + 2);
        return {};
    }
    QList<QByteArray> cabecalhos;
    QString corpo;
};

// The alarm account on a local test server, trusting the CA file given.
EmailAlarme::Conta contaLocal(quint16 porta, const QString &arquivoCA)
{
    EmailAlarme::Conta c;
    c.Ativo = true;
    c.Servidor = QStringLiteral("127.0.0.1");
    c.Porta = porta;
    c.Usuario = QStringLiteral("alarme@portaris.example");
    c.Senha = QStringLiteral("segredo-da-conta");
    c.ArquivoCA = arquivoCA;
    return c;
}

class Alarme : public TesteMotor
{
protected:
    static void SetUpTestSuite() { s_certificado = std::make_unique<CertificadoTeste>(); }
    static void TearDownTestSuite() { s_certificado.reset(); }

    void SetUp() override
    {
        TesteMotor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(s_certificado->pronto()) << "openssl could not make the test certificate";
        ASSERT_TRUE(QSslSocket::supportsSsl());
        preparar(0, { 1, 2 });
        ASSERT_TRUE(colecao->Create());
        portaria = local(
            QStringLiteral("Portaria"), { "a@site.example", "b@site.example", "c@site.example" });
        garagem = local(QStringLiteral("Garagem"), { "d@site.example" });
        sala = local(QStringLiteral("Sala"), {});
        passagem(1, portaria);
    }

    qint32 local(const QString &descricao, std::initializer_list<const char *> emails)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { descricao, false });
        const qint32 cod
            = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
                { descricao })
                  .toInt();
        for (const char *e : emails)
            exec(
                QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
                { cod, QString::fromLatin1(e) });
        return cod;
    }
    // Maria's passage at the terminal's reader 1 into the location.
    void passagem(quint8 numero, qint32 destino)
    {
        auto pessoa = std::make_shared<PessoaOnlineTeste>();
        pessoa->codPessoa = 10;
        pessoa->nome = QStringLiteral("Maria da Silva");
        pessoa->destino = static_cast<qint16>(destino);
        pessoa->destinoNome
            = destino == portaria ? QStringLiteral("Portaria") : QStringLiteral("Outro");
        CZarvo &z = zarvo(numero);
        z.Leitura().Leitor = 1;
        z.Leitura().Pessoa[1] = pessoa;
        z.Leitura().DataHoraEvento = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9));
    }
    EmailAlarme::Conta conta(quint16 porta, bool confiavel = true) const
    {
        return contaLocal(porta, confiavel ? s_certificado->arquivo() : QString());
    }
    QSslConfiguration tls() const { return s_certificado->tls(); }
    // What the main window's handler of EnviarEmail does, its debug lines into the
    // recording console.
    void enviar(CZarvo &z)
    {
        const auto erro = EmailAlarme::EnviarEmail(*ambiente->contexto, z, &dono,
            [this](const QString &linha) { console.GravarDebug(linha); });
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    }
    std::size_t pendentes() { return ambiente->contexto->EnviadorAlarme().Pendentes(); }

    static inline std::unique_ptr<CertificadoTeste> s_certificado;
    qint32 portaria = 0, garagem = 0, sala = 0;
    QObject dono;
};

TEST_P(Alarme, TheMessageNamesThePassageAndGoesToTheDestinationsRecipients)
{
    struct Caso
    {
        const char *nome;
        qint32 destino;
        bool semPessoa;
        QString para; // empty: no message
    };
    const std::vector<Caso> casos = {
        { "three recipients", portaria, false,
            QStringLiteral("a@site.example;b@site.example;c@site.example") },
        { "one recipient", garagem, false, QStringLiteral("d@site.example") },
        { "a location without recipients", sala, false, {} },
        { "outside the controlled area", -1, false, {} },
        { "no person at the reader", portaria, true, {} },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        passagem(1, caso.destino);
        if (caso.semPessoa)
            zarvo(1).Leitura().Pessoa[1].reset();
        auto m = EmailAlarme::MontaEmailAlarme(
            conexao(), zarvo(1), QStringLiteral("alarme@portaris.example"));
        ASSERT_TRUE(m.ok()) << m.erro().mensagem.toStdString();
        if (caso.para.isEmpty()) {
            EXPECT_FALSE(m->has_value());
            continue;
        }
        ASSERT_TRUE(m->has_value());
        EXPECT_EQ((*m)->Para, caso.para);
        EXPECT_EQ((*m)->De, QStringLiteral("alarme@portaris.example"));
        if (caso.destino == portaria) {
            EXPECT_EQ((*m)->Assunto, kAssuntoPortaria);
            EXPECT_EQ((*m)->Corpo, kCorpoPortaria);
            EXPECT_EQ((*m)->Corpo.split(QLatin1Char('\n')).size(), 7);
        }
    }
}

TEST_P(Alarme, AMailArrivesAtAnImplicitTlsServer)
{
    ServidorSmtps servidor(tls());
    ambiente->contexto->DefinirContaEmailAlarme(conta(servidor.porta()));
    enviar(zarvo(1));
    ASSERT_TRUE(esperarEmail([&] { return !servidor.mensagens.isEmpty() && pendentes() == 0; }));
    // The outcome was posted before the sender counted the message done.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(console.debug.isEmpty()) << console.debug.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(servidor.credenciais, QByteArray("\0alarme@portaris.example\0segredo-da-conta", 41));
    EXPECT_TRUE(servidor.comandos.contains("MAIL FROM:<alarme@portaris.example>"));
    for (const char *d : { "a", "b", "c" })
        EXPECT_TRUE(servidor.comandos.contains(QByteArray("RCPT TO:<") + d + "@site.example>"))
            << d;
    ASSERT_EQ(servidor.mensagens.size(), 1);
    const MailRecebido mail(servidor.mensagens[0]);
    EXPECT_EQ(decodificarAssunto(mail.cabecalho("Subject")), kAssuntoPortaria);
    EXPECT_EQ(mail.cabecalho("From"), "<alarme@portaris.example>");
    EXPECT_EQ(mail.cabecalho("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(
        mail.corpo, QString(kCorpoPortaria).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

// The station's disk filling and clearing: one notice each, to every
// address that receives the site's alarms, once each; nothing without an
// account or without anybody to receive it.
TEST_P(Alarme, TheStationsDiskNoticeGoesToEveryAlarmRecipientOnce)
{
    const QString cheio = QStringLiteral(
        "Disk full at this station (/var/portaris/RegistrosPendentes.diario): passages and "
        "events are kept in the room reserved for them and in memory until it has space.");
    const QString livre = QStringLiteral(
        "Disk full at this station: cleared; the passages and events kept are stored.");
    const auto avisar = [&](const QString &texto) {
        const auto erro = EmailAlarme::EnviarAviso(*ambiente->contexto, texto, &dono,
            [this](const QString &linha) { console.GravarDebug(linha); });
        ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    };
    // Another location shares a recipient: it receives one mail.
    local(QStringLiteral("Almoxarifado"), { "a@site.example" });

    avisar(cheio);
    EXPECT_EQ(pendentes(), 0u) << "no account";

    ServidorSmtps servidor(tls());
    ambiente->contexto->DefinirContaEmailAlarme(conta(servidor.porta()));
    avisar(cheio);
    avisar(livre);
    ASSERT_TRUE(esperarEmail([&] { return servidor.mensagens.size() == 2 && pendentes() == 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(console.debug.isEmpty()) << console.debug.join(QLatin1Char('\n')).toStdString();
    for (const char *d : { "a", "b", "c", "d" })
        EXPECT_EQ(servidor.comandos.count(QByteArray("RCPT TO:<") + d + "@site.example>"), 2) << d;
    const MailRecebido primeiro(servidor.mensagens[0]), segundo(servidor.mensagens[1]);
    EXPECT_TRUE(decodificarAssunto(primeiro.cabecalho("Subject"))
                    .endsWith(QStringLiteral(" - Disk full at this station")))
        << decodificarAssunto(primeiro.cabecalho("Subject")).toStdString();
    EXPECT_EQ(primeiro.corpo, cheio);
    EXPECT_EQ(segundo.corpo, livre);

    // Nobody receives alarms: nothing is queued.
    exec(QStringLiteral("DELETE FROM LocaisDeAcessoEmails"));
    avisar(cheio);
    EXPECT_EQ(pendentes(), 0u);
}

TEST_P(Alarme, AFailedMailLeavesOneDebugLineAndNothingElse)
{
    const qint32 invasor = local(QStringLiteral("Invasor"), { "e@site.example>\r\nRSET" });
    struct Caso
    {
        const char *nome;
        qint32 destino;
        bool confiavel;
        const char *para;
    };
    // A server whose certificate nothing vouches for gets no credentials and
    // no mail; an address that would add a command to the dialogue is
    // refused before any connection.
    const std::vector<Caso> casos = {
        { "untrusted certificate", portaria, false,
            "a@site.example;b@site.example;c@site.example" },
        { "address with a line break", invasor, true, "e@site.example>\r\nRSET" },
    };
    ServidorSmtps servidor(tls());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        console.debug.clear();
        ambiente->contexto->DefinirContaEmailAlarme(conta(servidor.porta(), caso.confiavel));
        passagem(1, caso.destino);
        enviar(zarvo(1));
        ASSERT_TRUE(esperarEmail([&] { return !console.debug.isEmpty(); }));
        ASSERT_EQ(console.debug.size(), 1);
        EXPECT_TRUE(console.debug[0].startsWith(
            QStringLiteral("E-mail de alarme não enviado para %1: ").arg(QLatin1String(caso.para))))
            << console.debug[0].toStdString();
        EXPECT_FALSE(console.debug[0].contains(QStringLiteral("segredo")));
    }
    EXPECT_TRUE(servidor.credenciais.isEmpty());
    EXPECT_TRUE(servidor.mensagens.isEmpty());
    EXPECT_TRUE(ambiente->caixa->pedidos.empty());
}

TEST_P(Alarme, NothingIsAttemptedWithoutAccountOrRecipients)
{
    ServidorMudo mudo;
    // The store has no alarm account: nothing is built or queued.
    enviar(zarvo(1));
    EXPECT_FALSE(ambiente->contexto->ContaEmailAlarme().Configurada());
    EXPECT_EQ(pendentes(), 0u);

    auto c = conta(mudo.porta());
    c.Ativo = false;
    ambiente->contexto->DefinirContaEmailAlarme(c);
    enviar(zarvo(1));
    EXPECT_EQ(pendentes(), 0u);

    ambiente->contexto->DefinirContaEmailAlarme(conta(mudo.porta()));
    for (qint32 destino : { sala, -1, -2 }) {
        passagem(1, destino);
        enviar(zarvo(1));
        EXPECT_EQ(pendentes(), 0u) << destino;
    }
    zarvo(1).Leitura().Pessoa[1].reset();
    enviar(zarvo(1));
    EXPECT_EQ(pendentes(), 0u);
    EXPECT_EQ(mudo.conexoes(), 0);
    EXPECT_TRUE(console.debug.isEmpty());
}

// While the mail server keeps its silence, the loop keeps visiting every
// terminal; when the attempt ends, one debug line says so and no dialog
// appears.
TEST_P(Alarme, AnUnreachableServerDelaysNoVisit)
{
    ServidorMudo mudo;
    ambiente->contexto->DefinirContaEmailAlarme(conta(mudo.porta()));
    std::map<qint32, int> visitas;
    bool enviado = false;
    colecao->DefinirPasso(
        estEnviaConfiguracao, [](CZarvo &z) { z.setEstadoAtual(estEsperaCartao); });
    colecao->DefinirPasso(estEsperaCartao, [&](CZarvo &z) {
        ++visitas[z.Configuracao().Numero];
        if (z.Configuracao().Numero == 1 && !enviado) {
            enviado = true;
            colecao->Emitir(EventosZarvo::EnviarEmail, z);
        }
    });
    console.aoEvento = [this](EventosZarvo evento, CZarvo &z) {
        if (evento == EventosZarvo::EnviarEmail)
            enviar(z);
    };
    colecao->IniciaPolling();
    ASSERT_TRUE(esperarEmail([&] { return enviado && mudo.conexoes() == 1; }));
    const int antes = visitas[2];
    ASSERT_TRUE(esperarEmail([&] { return visitas[2] >= antes + 50 && visitas[1] >= 50; }));
    EXPECT_EQ(pendentes(), 1u);
    EXPECT_TRUE(console.debug.filter(QStringLiteral("E-mail")).isEmpty());

    mudo.desligar();
    ASSERT_TRUE(esperarEmail([&] {
        return pendentes() == 0 && !console.debug.filter(QStringLiteral("E-mail")).isEmpty();
    }));
    const int depois = visitas[2];
    ASSERT_TRUE(esperarEmail([&] { return visitas[2] >= depois + 10; }));
    colecao->EncerraPolling();
    EXPECT_EQ(console.debug.filter(QStringLiteral("E-mail de alarme")).size(), 1);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty());
}

// The attempt ends by itself when the server stays silent for the time
// limit. The sender posts the outcome before it closes the connection and
// counts the message done, so the test waits for both.
TEST_P(Alarme, ASilentServerIsGivenUpAfterTheTimeLimit)
{
    ServidorMudo mudo;
    auto c = conta(mudo.porta());
    c.TempoLimiteSegundos = 1;
    ambiente->contexto->DefinirContaEmailAlarme(c);
    enviar(zarvo(1));
    ASSERT_TRUE(esperarEmail([&] { return !console.debug.isEmpty() && pendentes() == 0; }));
    EXPECT_EQ(mudo.conexoes(), 1);
    EXPECT_EQ(pendentes(), 0u);
    EXPECT_EQ(console.debug.size(), 1);
}

PORTARIS_AMBOS_MOTORES(Alarme);

TEST(EmailAlarmeForma, RecipientsThatCouldChangeTheDialogueAreRefused)
{
    struct Caso
    {
        const char *para;
        std::optional<QStringList> lista;
    };
    const std::vector<Caso> casos = {
        { "a@x;b@x", QStringList { QStringLiteral("a@x"), QStringLiteral("b@x") } },
        { "a@x", QStringList { QStringLiteral("a@x") } },
        { ";a@x;;b@x;", QStringList { QStringLiteral("a@x"), QStringLiteral("b@x") } },
        { " a@x ; b@x ", QStringList { QStringLiteral("a@x"), QStringLiteral("b@x") } },
        { "", QStringList {} },
        { "a@x>\r\nRSET", std::nullopt },
        { "a@x;<b@x>", std::nullopt },
        { "a@x\tb", std::nullopt },
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(EmailAlarme::Destinatarios(QString::fromLatin1(caso.para)), caso.lista)
            << caso.para;
}

TEST(EmailAlarmeForma, TheSubjectIsEncodedWordsOfWholeCharacters)
{
    for (const QString &assunto : { kAssuntoPortaria, QStringLiteral("Ação"),
             QStringLiteral("Portaris -> 07/03/2024 14:05:09 - Acesso liberado para o local "
                            "[Recepção São João — Bloco Ω, térreo, ala leste]"),
             QString() }) {
        const QByteArray codificado = EmailAlarme::AssuntoCodificado(assunto);
        for (const QByteArray &linha : codificado.split('\n'))
            EXPECT_LE(linha.size() + QByteArray("Subject: ").size(), 76) << linha.data();
        if (!assunto.isEmpty()) {
            EXPECT_EQ(decodificarAssunto(codificado), assunto);
        }
        // Every word holds whole characters on its own.
        for (QByteArray palavra : codificado.split('\n')) {
            palavra = palavra.trimmed();
            if (palavra.isEmpty())
                continue;
            const QByteArray bytes = QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12));
            EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
            EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
        }
    }
}

TEST(EmailAlarmeForma, TheMessageOnTheWireHasItsHeadersAndABase64Body)
{
    EmailAlarme::Mensagem m;
    m.Para = QStringLiteral("a@x;b@x");
    m.De = QStringLiteral("alarme@x");
    m.Assunto = kAssuntoPortaria;
    m.Corpo = kCorpoPortaria;
    const QByteArray dados = EmailAlarme::Rfc5322(
        m, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9), Qt::UTC), "id-1@portaris");
    const MailRecebido mail(dados);
    EXPECT_EQ(mail.cabecalho("Date"), "Thu, 07 Mar 2024 14:05:09 +0000");
    EXPECT_EQ(mail.cabecalho("To"), "<a@x>,\n <b@x>");
    EXPECT_EQ(mail.cabecalho("Message-ID"), "<id-1@portaris>");
    EXPECT_EQ(mail.cabecalho("Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(
        mail.corpo, QString(kCorpoPortaria).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

// A sender whose queue is full drops what comes next; one that is
// destroyed while a server keeps silent ends at once and calls nobody back.
TEST(EnviadorEmailAlarme, AFullQueueDropsAndTheEndAbandonsTheAttempt)
{
    garantirAplicacao();
    ServidorMudo mudo;
    EmailAlarme::Conta c;
    c.Ativo = true;
    c.Servidor = QStringLiteral("127.0.0.1");
    c.Porta = mudo.porta();
    c.Remetente = QStringLiteral("alarme@x");
    EmailAlarme::Mensagem m { QStringLiteral("a@x"), QStringLiteral("alarme@x"),
        QStringLiteral("Assunto"), QStringLiteral("Corpo") };
    QObject dono;
    int resultados = 0;
    {
        EnviadorEmailAlarme enviador(1);
        EXPECT_TRUE(enviador.Enviar(c, m, &dono, [&](const QString &) { ++resultados; }));
        ASSERT_TRUE(esperarEmail([&] { return mudo.conexoes() == 1; }));
        EXPECT_TRUE(enviador.Enviar(c, m, &dono, [&](const QString &) { ++resultados; }));
        EXPECT_FALSE(enviador.Enviar(c, m, &dono, [&](const QString &) { ++resultados; }));
        EXPECT_EQ(enviador.Pendentes(), 2u);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(resultados, 0);
}

// The sender on its own against a local server that falls silent at one
// step of the dialogue.
class EsperasDoEnvio : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_certificado = std::make_unique<CertificadoTeste>(); }
    static void TearDownTestSuite() { s_certificado.reset(); }
    void SetUp() override
    {
        garantirAplicacao();
        ASSERT_TRUE(s_certificado->pronto()) << "openssl could not make the test certificate";
        ASSERT_TRUE(QSslSocket::supportsSsl());
    }

    static EmailAlarme::Conta conta(quint16 porta, qint32 limite)
    {
        EmailAlarme::Conta c = contaLocal(porta, s_certificado->arquivo());
        c.TempoLimiteSegundos = limite;
        return c;
    }
    static EmailAlarme::Mensagem mensagem(const QString &assunto)
    {
        return { QStringLiteral("a@site.example"), QStringLiteral("alarme@portaris.example"),
            assunto, QStringLiteral("Corpo") };
    }

    static inline std::unique_ptr<CertificadoTeste> s_certificado;
    QObject dono;
};

// Wherever the server falls silent, the message's attempt ends within the
// account's time limit (here 2 s, far below libcurl's own two minutes, which
// the generous wait of the test would not see through), and the next alarm
// is sent after it. Silence after the final dot is a failure, though the
// server holds the data; silence at QUIT is not, the message having been
// taken. The limit holds each step, the TLS handshake included: one second
// was too short for a handshake on a loaded machine, and the next alarm,
// whose server answers, gets a limit no load reaches.
TEST_F(EsperasDoEnvio, AServerSilentAtAnyStepHoldsAMailNoLongerThanTheTimeLimit)
{
    const struct
    {
        PassoSmtp passo;
        bool entregue; // the first message's outcome is a success
        qsizetype dados; // mails whose data the server received
    } passos[] = {
        { PassoSmtp::Saudacao, false, 1 },
        { PassoSmtp::Auth, false, 1 },
        { PassoSmtp::Data, false, 1 },
        { PassoSmtp::Ponto, false, 2 },
        { PassoSmtp::Quit, true, 2 },
    };
    for (const auto &[passo, entregue, dados] : passos) {
        SCOPED_TRACE(static_cast<int>(passo));
        ServidorSmtps servidor(s_certificado->tls(), passo);
        EnviadorEmailAlarme enviador;
        QStringList resultados;
        for (const auto &[assunto, limite] : { std::pair("primeiro", 2), std::pair("segundo", 60) })
            ASSERT_TRUE(enviador.Enviar(conta(servidor.porta(), limite),
                mensagem(QString::fromLatin1(assunto)), &dono,
                [&resultados](const QString &erro) { resultados << erro; }));
        ASSERT_TRUE(esperarEmail([&] { return resultados.size() == 2; }))
            << "the sending did not end; server silent: " << servidor.calado;
        EXPECT_TRUE(servidor.calado);
        EXPECT_EQ(resultados[0].isEmpty(), entregue) << resultados[0].toStdString();
        EXPECT_TRUE(resultados[1].isEmpty()) << resultados[1].toStdString();
        EXPECT_EQ(servidor.mensagens.size(), dados);
    }
}

// At the program's end a mail whose server keeps silent at QUIT, with a long
// time limit, is left behind after a few seconds, with a log line, instead of
// holding the end for the time limit; its outcome came before.
TEST_F(EsperasDoEnvio, TheEndAbandonsAMailStillWaitingOnItsServer)
{
    ServidorSmtps servidor(s_certificado->tls(), PassoSmtp::Quit);
    teste::RegistroCapturado registro;
    QStringList resultados;
    {
        EnviadorEmailAlarme enviador;
        ASSERT_TRUE(
            enviador.Enviar(conta(servidor.porta(), 600), mensagem(QStringLiteral("alarme")), &dono,
                [&resultados](const QString &erro) { resultados << erro; }));
        ASSERT_TRUE(esperarEmail([&] { return servidor.calado && resultados.size() == 1; }));
        EXPECT_TRUE(resultados[0].isEmpty()) << resultados[0].toStdString();
        EXPECT_EQ(enviador.Pendentes(), 1u);
    }
    EXPECT_EQ(registro.linhas.filter(QStringLiteral("abandoned")).size(), 1)
        << registro.linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(servidor.mensagens.size(), 1);
}

TEST(EmailAlarmeConta, TheAccountIsReadFromTheStoreWithItsPasswordEnciphered)
{
    QTemporaryDir home;
    teste::VariavelDeAmbiente variavel("PORTARIS_HOME", QFile::encodeName(home.path()));
    using namespace modRegistry::Configuracoes;
    EXPECT_FALSE(EmailAlarme::LerConta().Configurada());

    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeAtivo, QStringLiteral("1")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeServidor, QStringLiteral("smtp.site.example")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeUsuario, QStringLiteral("alarme@site.example")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeSenha, QStringLiteral("segredo-da-conta")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeTempoLimite, QStringLiteral("0")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmePorta, QStringLiteral("porta")));
    EmailAlarme::Conta c = EmailAlarme::LerConta();
    EXPECT_TRUE(c.Configurada());
    EXPECT_EQ(c.Servidor, QStringLiteral("smtp.site.example"));
    EXPECT_EQ(c.Porta, 465);
    EXPECT_EQ(c.TempoLimiteSegundos, 30);
    EXPECT_EQ(c.Senha, QStringLiteral("segredo-da-conta"));
    EXPECT_EQ(c.De(), QStringLiteral("alarme@site.example"));

    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeRemetente, QStringLiteral("portaria@site.example")));
    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeTempoLimite, QStringLiteral("12")));
    c = EmailAlarme::LerConta();
    EXPECT_EQ(c.De(), QStringLiteral("portaria@site.example"));
    EXPECT_EQ(c.TempoLimiteSegundos, 12);

    // The password is not in the store as written.
    QFile loja(home.filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(loja.open(QIODevice::ReadOnly));
    const QByteArray texto = loja.readAll();
    EXPECT_TRUE(texto.contains("Alarm Mail Password="));
    EXPECT_FALSE(texto.contains("segredo"));

    ASSERT_TRUE(modRegistry::Gravar(EmailAlarmeAtivo, QStringLiteral("0")));
    EXPECT_FALSE(EmailAlarme::LerConta().Configurada());
}

// The installer's command stores the account the monitor reads, the
// password enciphered and never printed; what it refuses leaves the store
// as it was.
TEST(EmailAlarmeConta, TheInstallersCommandStoresTheAccount)
{
    QTemporaryDir home;
    teste::VariavelDeAmbiente variavel("PORTARIS_HOME", QFile::encodeName(home.path()));
    const auto rodar = [&home](const QStringList &args, const QString &senha = {},
                           const QByteArray &entrada = {}) {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PORTARIS_HOME"), home.path());
        ambiente.remove(QStringLiteral("PORTARIS_ALARM_MAIL_PASSWORD"));
        if (!senha.isEmpty())
            ambiente.insert(QStringLiteral("PORTARIS_ALARM_MAIL_PASSWORD"), senha);
        p.setProcessEnvironment(ambiente);
        p.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
            QStringList { QStringLiteral("alarm-mail") } + args);
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };

    // Refused: nothing stored.
    const QStringList recusados[] = {
        { QStringLiteral("--user"), QStringLiteral("alarme@site.example") }, // no server yet
        { QStringLiteral("--server"), QStringLiteral("smtp.site.example"), QStringLiteral("--port"),
            QStringLiteral("0") },
        { QStringLiteral("--server"), QStringLiteral("smtp.site.example"),
            QStringLiteral("--timeout"), QStringLiteral("trinta") },
        { QStringLiteral("--server"), QStringLiteral("smtp site") },
        { QStringLiteral("--server"), QStringLiteral("smtp.site.example"),
            QStringLiteral("--sender"), QStringLiteral("a@x>") },
    };
    for (const QStringList &args : recusados) {
        EXPECT_EQ(rodar(args).first, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("registry.ini"))))
            << args.join(QLatin1Char(' ')).toStdString();
    }

    auto [codigo, saida]
        = rodar({ QStringLiteral("--server"), QStringLiteral("smtp.site.example"),
                    QStringLiteral("--user"), QStringLiteral("alarme@site.example"),
                    QStringLiteral("--timeout"), QStringLiteral("12") },
            QStringLiteral("segredo-da-conta"));
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("alarm mail on\n")));
    EXPECT_TRUE(saida.contains(QStringLiteral("password stored\n")));
    EXPECT_FALSE(saida.contains(QStringLiteral("segredo")));
    EmailAlarme::Conta c = EmailAlarme::LerConta();
    EXPECT_TRUE(c.Configurada());
    EXPECT_EQ(c.Servidor, QStringLiteral("smtp.site.example"));
    EXPECT_EQ(c.Porta, 465);
    EXPECT_EQ(c.Usuario, QStringLiteral("alarme@site.example"));
    EXPECT_EQ(c.Senha, QStringLiteral("segredo-da-conta"));
    EXPECT_EQ(c.TempoLimiteSegundos, 12);
    QFile loja(home.filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(loja.open(QIODevice::ReadOnly));
    EXPECT_FALSE(loja.readAll().contains("segredo"));

    // A new password from the prompt; what is not given stays.
    std::tie(codigo, saida) = rodar({ QStringLiteral("--ask-password"), QStringLiteral("--sender"),
                                        QStringLiteral("portaria@site.example") },
        {}, "outro-segredo\n");
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    c = EmailAlarme::LerConta();
    EXPECT_EQ(c.Senha, QStringLiteral("outro-segredo"));
    EXPECT_EQ(c.De(), QStringLiteral("portaria@site.example"));
    EXPECT_EQ(c.Servidor, QStringLiteral("smtp.site.example"));

    std::tie(codigo, saida) = rodar({ QStringLiteral("--off") });
    EXPECT_EQ(codigo, 0);
    EXPECT_FALSE(EmailAlarme::LerConta().Configurada());
    std::tie(codigo, saida) = rodar({});
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(saida.startsWith(QStringLiteral("alarm mail off\nserver smtp.site.example\n")))
        << saida.toStdString();
}

} // namespace
