// The login sequence of the administration program on both engines: the
// logon's checks, the refusals and their order, the forced password change,
// the station row and the audit entries.
#include "AmbienteCliente.h"

#include "../LimitesDeDisco.h"
#include "../VariavelDeAmbiente.h"
#include "CSecurityPolicy.h"
#include "EstacoesConectadas.h"
#include "NotaEstacao.h"
#include "modOperador.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using teste::JanelasRoteiro;

// A station's note the disk refuses (a file-size limit) is not made: the
// reason is said, and neither the note nor its lock is left in the folder
// (a note written empty named no row, and stayed for ever).
TEST(NotaEstacaoEscrita, ANoteTheDiskRefusesIsSaidAndLeavesNothing)
{
    QTemporaryDir programa;
    const QString pasta = programa.filePath(QStringLiteral("estacoes"));
    const MaquinaConectada estacao { QStringLiteral("ESTACAO-1"), QStringLiteral("operador"),
        QDateTime(QDate(2024, 3, 20), QTime(10, 15, 30)) };
    QString erro;
    std::unique_ptr<NotaEstacao> nota;
    {
        const teste::ArquivosLimitados limite(16);
        nota = NotaEstacao::Anotar(
            pasta, QStringLiteral("/srv/portaris/Portaris.db"), estacao, erro);
    }
    EXPECT_FALSE(nota);
    EXPECT_TRUE(erro.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << erro.toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

class LoginCliente : public teste::TesteCliente
{
protected:
    // The logon window typed into, attempt after attempt, until one is
    // accepted; cancelled when none is.
    void tentativas(QList<std::pair<QString, QString>> lista)
    {
        janelas.logon = [this, lista] {
            for (const auto &[nome, senha] : lista) {
                if (modOperador::ConferirCredenciais(*contexto, nome, senha))
                    return true;
            }
            return false;
        };
    }

    bool login() { return modOperador::EfetuarLogin(*contexto, janelas); }

    qint64 falhas(int cod)
    {
        return contar(
            QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = ?"),
            { cod });
    }

    JanelasRoteiro janelas;
};

TEST_P(LoginCliente, AWrongPasswordShows2804AndCountsAgainstTheTypedLogin)
{
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    // The login names the row whatever its letter case; the password must
    // match letter for letter.
    tentativas({ { QStringLiteral("maria"), QStringLiteral("errada") },
        { QStringLiteral("MARIA"), QStringLiteral("segredo1") } });
    EXPECT_FALSE(login());
    EXPECT_EQ(mensagens({ 2804 }), (QList<qint32> { 2804, 2804 }));
    EXPECT_EQ(falhas(10), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
}

TEST_P(LoginCliente, AnAcceptedOperatorIsNotedAudited_AndHisFailuresCleared)
{
    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { true });
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"), 3,
        false, 2);
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    ASSERT_TRUE(login());
    EXPECT_EQ(
        janelas.chamadas, (QStringList { QStringLiteral("logon"), QStringLiteral("titulo") }));
    EXPECT_EQ(contexto->OperadorSessao.Nome, QStringLiteral("Maria"));
    EXPECT_EQ(contexto->OperadorSessao.NivelDeAcesso, 3);
    EXPECT_EQ(falhas(10), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Usuario = ? "
                                    "AND Maquina = ?"),
                  { QStringLiteral("maria"), modOperador::NomeComputador() }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'LOGIN' AND NOME = 'Maria'")),
        1);
}

TEST_P(LoginCliente, ALoginThatCannotBeAuditedEndsTheStart)
{
    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { true });
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    exec(QStringLiteral("DROP TABLE TrilhaAuditoria"));
    EXPECT_FALSE(login());
    ASSERT_FALSE(caixa->pedidos.isEmpty());
    EXPECT_TRUE(caixa->pedidos.last().texto.startsWith(modInternacional::CarregarTexto(7801)));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
}

TEST_P(LoginCliente, AnOperatorWhoMustChangeThePasswordSees2755AndTheChangeWindow)
{
    operador(
        10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"), 1, true);
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    // The window saves a change.
    janelas.troca = [this] {
        exec(
            QStringLiteral("UPDATE Funcionarios SET PrecisaAlterarSenha = ? WHERE COD_PESSOA = 10"),
            { false });
    };
    ASSERT_TRUE(login());
    EXPECT_EQ(mensagens({ 2755, 2757, 2754 }), (QList<qint32> { 2755 }));
    EXPECT_EQ(janelas.chamadas,
        (QStringList {
            QStringLiteral("logon"), QStringLiteral("troca"), QStringLiteral("titulo") }));
}

TEST_P(LoginCliente, AChangeLeftUndoneEndsTheProgramInsideTheWindow)
{
    operador(
        10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"), 1, true);
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    janelas.troca = [this] {
        contexto->Encerrar();
    };
    EXPECT_FALSE(login());
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("titulo")));
}

TEST_P(LoginCliente, ABlockedOperatorIsRefusedBeforeAnyForcedChange)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"), 1,
        true, 3);
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    EXPECT_FALSE(login());
    EXPECT_EQ(mensagens({ 2755, 2757, 2754 }), (QList<qint32> { 2754 }));
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("troca")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
}

TEST_P(LoginCliente, TheThirdFailureLocksTheLoginAndAuditsIt)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    const auto errada = std::pair { QStringLiteral("maria"), QStringLiteral("x") };
    tentativas({ errada, errada, errada, { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    EXPECT_FALSE(login());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'BLOQ_LOGIN_TENTATIVAS_FALHAS' AND DESCALT = ?"),
                  { QStringLiteral("BLOQUEOU LOGIN:maria PESSOA:10") }),
        1);
    EXPECT_EQ(mensagens({ 2804, 2754 }), (QList<qint32> { 2804, 2804, 2804, 2754 }));
}

TEST_P(LoginCliente, ALockThatCannotBeAuditedIsShown)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    const auto errada = std::pair { QStringLiteral("maria"), QStringLiteral("x") };
    tentativas({ errada, errada, errada });
    exec(QStringLiteral("ALTER TABLE TrilhaAuditoria RENAME TO TrilhaFora"));
    EXPECT_FALSE(login());
    QStringList textos;
    for (const auto &p : caixa->pedidos)
        textos << p.texto;
    ASSERT_EQ(textos.size(), 4) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos.at(2), modInternacional::CarregarTexto(2804));
    EXPECT_TRUE(textos.at(3).startsWith(modInternacional::CarregarTexto(7801)))
        << "the lock that is on no trail is shown after the third refusal";
    EXPECT_GT(textos.at(3).size(), modInternacional::CarregarTexto(7801).size() + 10);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaFora")), 0);
}

TEST_P(LoginCliente, OperatorsAllBlockedForThePeriodAreAskedAndRefused)
{
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    const QDateTime agora = QDateTime::currentDateTime();
    exec(QStringLiteral(
             "UPDATE Funcionarios SET Bloqueado = ?, InicioBloqueio = ?, FimBloqueio = ?"),
        { true, agora.addDays(-1), agora.addDays(1) });
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    EXPECT_FALSE(login());
    EXPECT_EQ(janelas.chamadas.first(), QStringLiteral("logon"));
    EXPECT_EQ(mensagens({ 2804 }), (QList<qint32> { 2804 }));

    // A block whose period ended yesterday no longer counts.
    exec(QStringLiteral("UPDATE Funcionarios SET InicioBloqueio = ?, FimBloqueio = ?"),
        { agora.addDays(-3), agora.addDays(-1) });
    janelas.chamadas.clear();
    EXPECT_TRUE(login());
}

TEST_P(LoginCliente, AQuoteInTheLoginMatchesItsRow)
{
    operador(11, QStringLiteral("Ana D'Ávila"), QStringLiteral("d'avila"), QStringLiteral("x1y2"));
    tentativas({ { QStringLiteral("d'avila"), QStringLiteral("x1y2") } });
    EXPECT_TRUE(login());
    EXPECT_EQ(contexto->OperadorSessao.CodPessoa, 11);
}

TEST_P(LoginCliente, ClosingRemovesOnlyThisRunsStationRow)
{
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    // Another run on the same host, earlier.
    exec(QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario, UltimoLogin, IPEstacao) "
                        "VALUES (?, ?, ?, ?)"),
        { modOperador::NomeComputador(), QStringLiteral("joao"),
            QDateTime::currentDateTime().addSecs(-600), QStringLiteral("10.0.0.2") });
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    ASSERT_TRUE(login());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 2);
    ASSERT_TRUE(modOperador::RemoverEstacao(*contexto).ok());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Usuario = ?"),
                  { QStringLiteral("joao") }),
        1);
}

// A run whose close cannot delete its station row (every write refused, as
// the lost-log guard refuses them) leaves it behind when it ends. The next
// start on the machine deletes it, and so does a refresh of the connected
// stations, so that the station is not listed as working; the row of a run
// still alive stays however often it is refused.
TEST_P(LoginCliente, AStationRowLeftByARunGoneIsDeletedAtTheNextStart)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(programa.path()));
    // Each run by another operator: rows of one login second stay apart.
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    operador(11, QStringLiteral("Joao"), QStringLiteral("joao"), QStringLiteral("Segredo2"));
    operador(12, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("Segredo3"));
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    auto linhas = [this] {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas"));
    };
    auto linhaDe = [this](const MaquinaConectada &e) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Maquina = ? "
                                     "AND Usuario = ? AND UltimoLogin = ?"),
            { e.maquina, e.usuario, e.ultimoLogin });
    };
    // A run logs in, its close is refused, and it ends.
    auto recusarFechamento = [this] {
        exec(QStringLiteral("ALTER TABLE MaquinasConectadas RENAME TO MaquinasFora"));
        EXPECT_FALSE(modOperador::RemoverEstacao(*contexto).ok());
        exec(QStringLiteral("ALTER TABLE MaquinasFora RENAME TO MaquinasConectadas"));
    };
    auto novaExecucao = [this] {
        auto anterior = std::move(contexto);
        contexto = std::make_unique<ContextoCliente>(conexao());
        return anterior;
    };

    ASSERT_TRUE(login());
    ASSERT_TRUE(contexto->EstacaoRegistrada());
    const MaquinaConectada primeira = *contexto->EstacaoRegistrada();
    recusarFechamento();
    ASSERT_EQ(linhaDe(primeira), 1);
    novaExecucao().reset();
    EXPECT_EQ(linhaDe(primeira), 1) << "nothing deleted it yet";

    // The next start deletes it and writes its own.
    tentativas({ { QStringLiteral("joao"), QStringLiteral("Segredo2") } });
    ASSERT_TRUE(login());
    ASSERT_TRUE(contexto->EstacaoRegistrada());
    const MaquinaConectada segunda = *contexto->EstacaoRegistrada();
    EXPECT_EQ(linhaDe(primeira), 0);
    EXPECT_EQ(linhaDe(segunda), 1);
    EXPECT_EQ(linhas(), 1);

    // Refused while it goes on working, its row stays for a start beside it.
    recusarFechamento();
    std::unique_ptr<ContextoCliente> viva = novaExecucao();
    tentativas({ { QStringLiteral("ana"), QStringLiteral("Segredo3") } });
    ASSERT_TRUE(login());
    const MaquinaConectada terceira = *contexto->EstacaoRegistrada();
    EXPECT_EQ(linhaDe(segunda), 1) << "a run still alive keeps its row";
    EXPECT_EQ(linhaDe(terceira), 1);
    if (!postgres()) {
        // SQLite has no sessions to ask: the rows are what it lists.
        const auto lista = EstacoesConectadas::Atualizar(conexao());
        ASSERT_TRUE(lista.erro.ok()) << lista.erro.mensagem.toStdString();
        EXPECT_EQ(lista.estacoes.size(), 2);
    }

    // Once that run ends, a refresh of the connected stations deletes its
    // row and does not list it.
    viva.reset();
    const auto lista = EstacoesConectadas::Atualizar(conexao());
    ASSERT_TRUE(lista.erro.ok()) << lista.erro.mensagem.toStdString();
    for (const EstacoesConectadas::Estacao &e : lista.estacoes)
        EXPECT_NE(e.usuario, segunda.usuario);
    EXPECT_EQ(linhaDe(segunda), 0);
    if (!postgres()) {
        EXPECT_EQ(lista.estacoes.size(), 1);
        EXPECT_EQ(linhaDe(terceira), 1);
    }
    // The notes left are the live run's only.
    EXPECT_EQ(
        QDir(NotaEstacao::Pasta()).entryList({ QStringLiteral("*.estacao") }, QDir::Files).size(),
        1);
    ASSERT_TRUE(modOperador::RemoverEstacao(*contexto).ok());
    EXPECT_TRUE(QDir(NotaEstacao::Pasta()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// Two runs of one machine and login in the same second each keep a row of
// their own: when one of them is killed, the next start deletes its row and
// leaves the live one's.
TEST_P(LoginCliente, TwoRunsLoggedOnInOneSecondKeepRowsOfTheirOwn)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(programa.path()));
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    tentativas({ { QStringLiteral("maria"), QStringLiteral("Segredo1") } });
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 15, 20));
    auto novaExecucao = [this, agora] {
        auto anterior = std::move(contexto);
        contexto = std::make_unique<ContextoCliente>(conexao());
        contexto->DefinirRelogio([agora] { return agora; });
        return anterior;
    };
    auto linhaDe = [this](const MaquinaConectada &e) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Maquina = ? "
                                     "AND Usuario = ? AND UltimoLogin = ?"),
            { e.maquina, e.usuario, e.ultimoLogin });
    };
    novaExecucao().reset();
    ASSERT_TRUE(login());
    const MaquinaConectada primeira = *contexto->EstacaoRegistrada();
    std::unique_ptr<ContextoCliente> morta = novaExecucao();
    ASSERT_TRUE(login());
    const MaquinaConectada segunda = *contexto->EstacaoRegistrada();
    EXPECT_EQ(linhaDe(primeira), 1);
    EXPECT_EQ(linhaDe(segunda), 1);
    EXPECT_LE(qAbs(segunda.ultimoLogin.secsTo(agora)), 2) << "the login time stays the login's";

    // The first run is killed: its note stays, unlocked.
    morta.reset();
    std::unique_ptr<ContextoCliente> viva = novaExecucao();
    ASSERT_TRUE(login());
    const MaquinaConectada terceira = *contexto->EstacaoRegistrada();
    // The killed run's row went, and its second is free again.
    EXPECT_EQ(linhaDe(segunda), 1) << "the live run keeps its row";
    EXPECT_EQ(linhaDe(terceira), 1);
    EXPECT_NE(terceira.ultimoLogin, segunda.ultimoLogin);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 2);

    // Each live run's close deletes its own row only.
    ASSERT_TRUE(modOperador::RemoverEstacao(*viva).ok());
    EXPECT_EQ(linhaDe(segunda), 0);
    EXPECT_EQ(linhaDe(terceira), 1);
    ASSERT_TRUE(modOperador::RemoverEstacao(*contexto).ok());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
}

// Sees each statement of a connection before it runs.
class VeComandos : public platform::database::ObservadorComandos
{
public:
    explicit VeComandos(std::function<void(const QString &)> ver)
        : m_ver(std::move(ver))
    { }
    void comando(const QString &sql, const QVariantList &) override { m_ver(sql); }

private:
    std::function<void(const QString &)> m_ver;
};

// Two starts of one machine and login at once, in one second, each on a
// connection of its own: each takes a second of its own. The first stops
// between its read of the seconds taken and the insert of its row until the
// second has ended or stands at its first write of the table, where the
// table's lock holds it until the first commits; without that lock the
// second reads the same second free.
TEST_P(LoginCliente, TwoLogonsAtOnceInOneSecondTakeSecondsOfTheirOwn)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(programa.path()));
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"));
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 15, 20));
    auto preparar = [agora](ContextoCliente &c) {
        c.DefinirRelogio([agora] { return agora; });
        c.Sessao().Login = QStringLiteral("maria");
    };
    preparar(*contexto);

    struct Segunda
    {
        std::mutex trava;
        std::condition_variable mudou;
        bool naTabela = false;
        bool terminou = false;
        platform::database::ErroBanco erro;
        std::optional<MaquinaConectada> estacao;
    } segunda;
    const platform::database::ParametrosConexao parametros = m_banco->parametros();
    auto logonDaSegunda = [&] {
        platform::database::Conexao c;
        platform::database::ErroBanco erro = c.abrir(parametros);
        if (erro.ok()) {
            VeComandos vigia([&segunda](const QString &sql) {
                if (sql.startsWith(QLatin1String("SELECT"))
                    || !sql.contains(QLatin1String("MaquinasConectadas")))
                    return;
                const std::lock_guard l(segunda.trava);
                segunda.naTabela = true;
                segunda.mudou.notify_all();
            });
            c.definirObservador(&vigia);
            {
                ContextoCliente outro(c);
                preparar(outro);
                erro = modOperador::RegistrarEstacao(outro);
                segunda.estacao = outro.EstacaoRegistrada();
                if (erro.ok())
                    erro = modOperador::RemoverEstacao(outro);
            }
            c.definirObservador(nullptr);
        }
        const std::lock_guard l(segunda.trava);
        segunda.erro = erro;
        segunda.terminou = true;
        segunda.mudou.notify_all();
    };
    std::thread fio;
    bool esperou = false;
    VeComandos pausa([&](const QString &sql) {
        if (fio.joinable() || !sql.startsWith(QLatin1String("INSERT INTO MaquinasConectadas")))
            return;
        fio = std::thread(logonDaSegunda);
        std::unique_lock l(segunda.trava);
        esperou = segunda.mudou.wait_for(l, std::chrono::seconds(60),
            [&segunda] { return segunda.terminou || segunda.naTabela; });
    });
    conexao().definirObservador(&pausa);
    const platform::database::ErroBanco erro = modOperador::RegistrarEstacao(*contexto);
    conexao().definirObservador(nullptr);
    ASSERT_TRUE(fio.joinable()) << "the first logon wrote no row";
    fio.join();
    EXPECT_TRUE(esperou) << "the second logon neither ended nor reached the table";
    ASSERT_TRUE(erro.ok()) << erro.mensagem.toStdString();
    ASSERT_TRUE(segunda.erro.ok()) << segunda.erro.mensagem.toStdString();
    ASSERT_TRUE(segunda.estacao);
    const MaquinaConectada primeira = *contexto->EstacaoRegistrada();
    EXPECT_EQ(primeira.ultimoLogin, agora) << primeira.ultimoLogin.toString().toStdString();
    EXPECT_EQ(segunda.estacao->ultimoLogin, agora.addSecs(1))
        << "the second took " << segunda.estacao->ultimoLogin.toString().toStdString();
    // The second's close deleted its own row only.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE UltimoLogin = ?"),
            { agora }),
        1);
    ASSERT_TRUE(modOperador::RemoverEstacao(*contexto).ok());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
}

// A start while another connection holds the connected stations' table
// leaves the station out only while it holds it: it is noted once the
// table is free, without another start.
TEST_P(LoginCliente, AStationTheTableWasHeldFromAtTheStartIsNotedOnceItIsFree)
{
    platform::database::Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    ASSERT_TRUE(outra.iniciarTransacao().ok());
    ASSERT_TRUE(
        outra
            .executar(postgres()
                    ? QStringLiteral("LOCK TABLE MaquinasConectadas IN ACCESS EXCLUSIVE MODE")
                    : QStringLiteral("DELETE FROM MaquinasConectadas WHERE 1 = 0"))
            .ok());
    ASSERT_TRUE(login());
    EXPECT_FALSE(contexto->EstacaoRegistrada());
    const auto esperar = [this](bool ate) {
        const QDeadlineTimer limite(ate ? 30000 : 200);
        while (!contexto->EstacaoRegistrada() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };
    esperar(false);
    EXPECT_FALSE(contexto->EstacaoRegistrada());
    ASSERT_TRUE(outra.desfazer().ok());
    esperar(true);
    EXPECT_TRUE(contexto->EstacaoRegistrada());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Maquina = ?"),
                  { modOperador::NomeComputador() }),
        1);
    ASSERT_TRUE(modOperador::RemoverEstacao(*contexto).ok());
}

TEST_P(LoginCliente, LocationAndTimeZoneRightsFollowThePermissionTables)
{
    exec(QStringLiteral(
             "INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES ('Portaria', ?)"),
        { false });
    const qint32 local
        = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = 'Portaria'"))
              .toInt();
    // No employee of an administering level: every location.
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Segredo1"), 1);
    contexto->OperadorSessao.CodPessoa = 10;
    EXPECT_EQ(modOperador::OperadorPodeLiberarLocal(*contexto, local), std::optional<bool>(true));
    EXPECT_EQ(modOperador::OperadorPodeLiberarZonaDeTempo(*contexto, 7), std::optional<bool>(true));
    // With one, only those listed for the operator.
    exec(QStringLiteral("UPDATE Funcionarios SET NivelDeAcesso = 3"));
    EXPECT_EQ(modOperador::OperadorPodeLiberarLocal(*contexto, local), std::optional<bool>(false));
    exec(QStringLiteral(
             "INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES (?, 10)"),
        { local });
    EXPECT_EQ(modOperador::OperadorPodeLiberarLocal(*contexto, local), std::optional<bool>(true));
    EXPECT_EQ(
        modOperador::OperadorPodeLiberarZonaDeTempo(*contexto, 7), std::optional<bool>(false));
}

PORTARIS_AMBOS_MOTORES(LoginCliente);

} // namespace
