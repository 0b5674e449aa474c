// A start while another connection holds the database's write lock, and the
// card reads a terminal kept or the engine reached long after they were
// made: the doors are served while the lock lasts, the last run's rows are
// emptied once it ends without a decision taking them for this run's, and
// no door opens for a read older than anyone still waits for its answer;
// under a lock that keeps even readers out, the doors are served and a card
// is refused with the reason the operator reads. Against the simulator
// program over the event library, on databases of both engines.

#include "../RegistroCapturado.h"
#include "SiteModo2.h"

#include "EnlaceCortado.h"
#include "decisao/LeituraLimitada.h"
#include "motor/GravadorRegistros.h"
#include "motor/LimpezaEstacao.h"
#include "motor/LinhasRastro.h"
#include "motor/PrazoLeitura.h"
#include "terminal/PrazoCartao.h"
#include "transport/RelogioZarvo.h"

#include <QElapsedTimer>
#include <Transacao.h>
#include <modInternacional.h>

namespace {

using platform::database::TipoErro;

// The system's clock, moved on at will: the engine reaching a read later
// than the terminal made it, without the test waiting for it.
class RelogioAdiantado final : public IRelogioZarvo
{
public:
    qint64 adianteMs = 0;

    qint64 tick() override { return m_sistema->tick() + adianteMs; }
    QDateTime agora() override { return m_sistema->agora().addMSecs(adianteMs); }
    void aguardar(int ms) override { m_sistema->aguardar(ms); }
    void processarEventos() override { m_sistema->processarEventos(); }

private:
    std::shared_ptr<IRelogioZarvo> m_sistema = modRelogioZarvo::RelogioSistema();
};

QStringList bloqueioEscrita(bool postgres)
{
    if (postgres)
        return { QStringLiteral("BEGIN"),
            QStringLiteral("LOCK TABLE Bilhetes, Eventos, BilhetesTemp, InformacaoZarvoOnline IN "
                           "EXCLUSIVE MODE") };
    return { QStringLiteral("BEGIN IMMEDIATE") };
}

// PostgreSQL's ACCESS EXCLUSIVE (LOCK TABLE's default, VACUUM FULL's): no
// connection keeps the readers of a SQLite database in WAL mode out.
QStringList bloqueioLeitura(const QString &tabelas)
{
    return { QStringLiteral("BEGIN"),
        QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tabelas) };
}

class InicioSobBloqueio : public SiteModo2
{
protected:
    // The site of one terminal (or as many as asked) with the engine not
    // started. A clock to decide by is given before the decision is made,
    // which keeps it. The engine opens its session again as the program's
    // does: a call that outlives a card's time gives its session up, which
    // on a busy machine happens to a card of a queue, and the next card is
    // then answered while the session is opened again instead of ending the
    // engine.
    void preparar(std::shared_ptr<IRelogioZarvo> relogio = nullptr, int terminais = 1)
    {
        ASSERT_NO_FATAL_FAILURE(prepararSite(terminais));
        if (relogio)
            ambiente->contexto->DefinirRelogio(std::move(relogio));
        identificacao();
        ambiente->contexto->DefinirReabreConexao(true);
    }
    // Another station's connection holding the database for writing, as an
    // office does: on SQLite the whole file, on the server the tables the
    // start and the passages write.
    void travar() { ASSERT_NO_FATAL_FAILURE(travarCom(outra, bloqueioEscrita(postgres()))); }
    // Another connection keeping even the readers out of the tables given.
    void travarLeitura(const QString &tabelas)
    {
        ASSERT_NO_FATAL_FAILURE(travarCom(outra, bloqueioLeitura(tabelas)));
    }
    void travarCom(platform::database::Conexao &c, const QStringList &comandos)
    {
        ASSERT_TRUE(c.abrir(m_banco->parametros()).ok());
        for (const QString &sql : comandos) {
            const platform::database::ErroBanco e = c.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    }
    void destravar()
    {
        const platform::database::ErroBanco e = outra.executar(QStringLiteral("COMMIT")).erro;
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        outra.fechar();
    }
    // The lock is still held: a write of the engine's connection is not
    // had.
    bool aindaTravado()
    {
        platform::database::Transacao t(conexao());
        if (!t.ativa() || !conexao().limitarEsperaNaTransacao(50).ok())
            return false;
        return conexao()
                   .executar(QStringLiteral("DELETE FROM Bilhetes WHERE COD_PESSOA = -1"))
                   .erro.tipo
            == TipoErro::TempoEsgotado;
    }
    // The clock commands the terminal received (with or without seconds).
    int acertosNoTerminal()
    {
        int n = 0;
        for (const QString &quadro :
            sim->controle(QStringLiteral("log 1")).mid(3).split(QLatin1Char(' ')))
            if (quadro.startsWith(QLatin1String("command:101:"))
                || quadro.startsWith(QLatin1String("command:117:")))
                ++n;
        return n;
    }
    // How far the terminal's clock is from the computer's now, in seconds.
    qint64 desvioDoTerminal()
    {
        const QString estado = sim->controle(QStringLiteral("state 1"));
        const qsizetype i = estado.indexOf(QLatin1String("clock="));
        const QDateTime relogio = QDateTime::fromString(estado.mid(i + 6, 19), Qt::ISODate);
        return QDateTime::currentDateTime().secsTo(relogio);
    }
    void relogioFora(const QString &antes, const QString &depois, bool mantem);
    void guardadasAntigas(const QString &relogio);
    int contar(const QString &sql) { return valor(sql).toInt(); }
};

// The station starts while an office holds the lock: the start's clean-up
// of the last run's rows waits no longer than the records do, the doors are
// served (Ana's card granted and its door opened while the lock is still
// held, her passage kept in the journal), her pending turn of the last run
// refuses her nothing, and once the lock ends the last run's rows go and the
// passage is stored.
TEST_P(InicioSobBloqueio, AStartUnderALongLockServesItsDoorsAndEmptiesTheLastRunsRowsAfter)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    exec(QStringLiteral("INSERT INTO InformacaoZarvoOnline (NumeroZarvo, VersaoFirmware) "
                        "VALUES (1, 'anterior')"));
    // Ana's turn the last run left pending, today, at this station's terminal.
    const QDateTime giro = QDateTime::currentDateTime().addSecs(-1);
    exec(QStringLiteral(
             "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, 1, ?)"),
        { Ana, giro });
    ASSERT_NO_FATAL_FAILURE(travar());

    // The start's clean-up, as the start sequence runs it.
    LimpezaEstacao &limpeza = ambiente->contexto->Gravador().Limpeza();
    for (const auto &[tabela, coluna] :
        { std::pair { QStringLiteral("InformacaoZarvoOnline"), QStringLiteral("NumeroZarvo") },
            std::pair { QStringLiteral("BilhetesTemp"), QStringLiteral("NumZarvo") } })
        EXPECT_EQ(limpeza.Limpar(tabela, coluna, { 1 }, GravadorRegistros::EsperaBloqueioMs).tipo,
            TipoErro::TempoEsgotado)
            << tabela.toStdString();
    EXPECT_TRUE(limpeza.Pendente());
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());

    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && passagensNoTerminal() == 1 && ambiente->contexto->Gravador().Pendentes() > 0;
        },
        30000))
        << "refused " << gravadora.negados(1).size() << "\n"
        << rastro().toStdString();
    EXPECT_TRUE(gravadora.negados(1).empty());
    EXPECT_TRUE(aindaTravado());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")), 1);

    ASSERT_NO_FATAL_FAILURE(destravar());
    ASSERT_TRUE(esperar(
        [&] {
            return !limpeza.Pendente()
                && valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? "
                                        "AND NumZarvo = 1"),
                       { Ana })
                       .toInt()
                == 1;
        },
        30000))
        << rastro().toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline WHERE "
                                    "VersaoFirmware = 'anterior'")),
        0);
}

// A card read the terminal kept while no monitor ran, ten minutes before
// the start, is not decided (the trace says so in the form the soak's ledger
// reads); the door opens for the card read after the start only.
TEST_P(InicioSobBloqueio, ACardReadTheTerminalKeptFromLongBeforeTheStartOpensNoDoor)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    ASSERT_EQ(sim->controle(QStringLiteral("clockskew 1 -600")).left(2), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    const QString linha = QStringLiteral(
        "(IniciaPolling) (Zarvo: 1) 1 card reads the terminal kept while it was not served were "
        "older than 5 s: not decided");
    ASSERT_TRUE(esperar([&] { return rastro().contains(linha); }, 30000)) << rastro().toStdString();
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));

    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && passagensNoTerminal() == 1 && zarvo(1).EstadoAtual() == estEsperaCartao
                && bilhetes(1, 10) + bilhetes(1, 11) == 1;
        },
        30000))
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao, 1), 1);
}

// A backlog of reads the terminal kept from long before the start, longer
// than its configuration takes to hand over, opens no door either, on a
// clock that keeps its setting or one that lags again: only the card
// presented after the start is decided.
void InicioSobBloqueio::guardadasAntigas(const QString &relogio)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    constexpr int kGuardadas = 40;
    ASSERT_EQ(sim->controle(QStringLiteral("clockskew 1 -600")).left(2), QStringLiteral("OK"));
    for (int i = 0; i < kGuardadas; ++i)
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(QStringLiteral("clockskew 1 600")).left(2), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(relogio).left(2), QStringLiteral("OK"));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    ASSERT_TRUE(
        esperar([&] { return rastro().count(QStringLiteral("not decided")) == kGuardadas; }, 60000))
        << rastro().toStdString();
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(
        esperar([&] { return gravadora.contar(EventosZarvo::PassouCartao, 1) == 1; }, 30000))
        << rastro().toStdString();
    EXPECT_EQ(rastro().count(QStringLiteral("not decided")), kGuardadas);
}

TEST_P(InicioSobBloqueio, ABacklogOfOldReadsKeptFromBeforeTheStartOpensNoDoor)
{
    guardadasAntigas(QStringLiteral("clockskew 1 0"));
}

TEST_P(InicioSobBloqueio, ABacklogOfOldReadsAtALaggingClockOpensNoDoor)
{
    guardadasAntigas(QStringLiteral("clockskew 1 -90 keep"));
}

// A card read the engine reaches later after the terminal made it than a
// queue behind the terminal's accesses explains (the engine held up
// meanwhile) is not decided either.
TEST_P(InicioSobBloqueio, ACardReadReachedLongAfterItWasMadeOpensNoDoor)
{
    auto relogio = std::make_shared<RelogioAdiantado>();
    ASSERT_NO_FATAL_FAILURE(preparar(relogio));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    // The card arrives; before the engine's step reads it, the engine's
    // clock moves on past the wait.
    const COLZarvo::Passo esperaCartao = colecao->PassoDe(estEsperaCartao);
    auto atrasada = std::make_shared<bool>(false);
    colecao->DefinirPasso(estEsperaCartao, [relogio, atrasada, esperaCartao](CZarvo &t) {
        if (!*atrasada && COLZarvo::LeiturasNaoDecididas(t) > 0) {
            relogio->adianteMs += 2 * PrazoLeitura::kEsperaNaFilaMs;
            *atrasada = true;
        }
        esperaCartao(t);
    });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return rastro().contains(QStringLiteral("not decided")); }, 30000))
        << rastro().toStdString();
    EXPECT_TRUE(rastro().contains(QStringLiteral("(EsperaCartao) (Zarvo: 1) the card read at")))
        << rastro().toStdString();
    EXPECT_TRUE(*atrasada);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao, 1), 0);
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);
    EXPECT_EQ(passagensNoTerminal(), 0);
}

// A read made while the monitor runs waits its turn behind the accesses
// its terminal serves, its person in that queue: reached seconds after it
// was made, within its time, it is decided and its door opens.
TEST_P(InicioSobBloqueio, ACardReadThatWaitedItsTurnWithinItsTimeIsDecided)
{
    auto relogio = std::make_shared<RelogioAdiantado>();
    ASSERT_NO_FATAL_FAILURE(preparar(relogio));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    constexpr qint64 kNaFilaMs = 3000;
    static_assert(kNaFilaMs < PrazoLeitura::kEsperaNaFilaMs);
    const COLZarvo::Passo esperaCartao = colecao->PassoDe(estEsperaCartao);
    auto atrasada = std::make_shared<bool>(false);
    colecao->DefinirPasso(estEsperaCartao, [relogio, atrasada, esperaCartao](CZarvo &t) {
        if (!*atrasada && COLZarvo::LeiturasNaoDecididas(t) > 0) {
            relogio->adianteMs += kNaFilaMs;
            *atrasada = true;
        }
        esperaCartao(t);
    });
    ASSERT_NO_FATAL_FAILURE(passarAnaNoTerminal());
    EXPECT_TRUE(*atrasada);
    EXPECT_FALSE(rastro().contains(QStringLiteral("not decided"))) << rastro().toStdString();
}

// Another connection keeps even the readers out of the record tables while
// the station starts, and the terminal holds a record it stored while no
// monitor ran: the start waits on neither, the record stays with the
// terminal, and the door is served. A card there is refused at once, with
// the reason the operator reads in the trace and in the refusal's event
// (stored once the lock ends), not left without an answer. A lock at that
// grain is PostgreSQL's: SQLite's lets the readers in (the first test).
TEST_P(InicioSobBloqueio, UnderALockThatKeepsReadersOutTheDoorIsServedAndACardRefusedWithItsReason)
{
    if (!postgres())
        GTEST_SKIP() << "a lock that keeps readers out of some tables only";
    ASSERT_NO_FATAL_FAILURE(preparar());
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    ASSERT_EQ(sim->controle(QStringLiteral("offline 1 10 1001")), QStringLiteral("OK"));
    ASSERT_NO_FATAL_FAILURE(travarLeitura(QStringLiteral("Bilhetes, Eventos")));
    LimpezaEstacao &limpeza = ambiente->contexto->Gravador().Limpeza();
    for (const auto &[tabela, coluna] :
        { std::pair { QStringLiteral("InformacaoZarvoOnline"), QStringLiteral("NumeroZarvo") },
            std::pair { QStringLiteral("BilhetesTemp"), QStringLiteral("NumZarvo") } })
        EXPECT_TRUE(limpeza.Limpar(tabela, coluna, { 1 }, GravadorRegistros::EsperaBloqueioMs).ok())
            << tabela.toStdString();
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    EXPECT_TRUE(rastro().contains(QStringLiteral("another connection holds the database")))
        << rastro().toStdString();

    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.negados(1).size() == 1 && zarvo(1).EstadoAtual() == estEsperaCartao;
        },
        30000))
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);
    EXPECT_EQ(passagensNoTerminal(), 0);
    const QString motivo = modInternacional::CarregarTexto(2923);
    EXPECT_TRUE(rastro().contains(
        QStringLiteral("(PassouCartao) (Zarvo: 1) %1 Cartão: [1001]").arg(motivo)))
        << rastro().toStdString();
    EXPECT_TRUE(aindaTravado());

    ASSERT_NO_FATAL_FAILURE(destravar());
    const QString razao = modInternacional::CarregarTexto(2924);
    ASSERT_TRUE(esperar(
        [&] {
            return valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = 1 AND Tipo = "
                                        "? AND Observacao = ?"),
                       { 12, razao })
                       .toInt()
                == 1;
        },
        30000))
        << eventosGravados() << rastro().toStdString();
}

// With even the readers kept out of the pending turns and what the terminals
// reported, a person is refused with the reason the operator reads: in the
// trace and in the refusal's event row, stored at once.
TEST_P(InicioSobBloqueio, ARefusalForFactsNotReadInTimeCarriesItsReason)
{
    if (!postgres())
        GTEST_SKIP() << "a lock that keeps readers out of some tables only";
    ASSERT_NO_FATAL_FAILURE(preparar());
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    ASSERT_NO_FATAL_FAILURE(travarLeitura(QStringLiteral("BilhetesTemp, InformacaoZarvoOnline")));
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    const QString razao = modInternacional::CarregarTexto(2924);
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.negados(1).size() == 1
                && valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = 1 AND Tipo "
                                        "= ? AND Observacao = ?"),
                       { 12, QString(razao + QStringLiteral(" - Ana")) })
                       .toInt()
                == 1;
        },
        30000))
        << gravadora.negados(1).size() << "\n"
        << eventosGravados() << rastro().toStdString();
    EXPECT_TRUE(rastro().contains(QStringLiteral("(ValidaAcesso) (Zarvo: 1) %1 Cartão: [1001]")
                                      .arg(modInternacional::CarregarTexto(2923))))
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);
    ASSERT_NO_FATAL_FAILURE(destravar());
}

// The decision's reads wait for another connection's lock no longer than
// their own short bound, whatever the station's connection is set to wait
// and to let a statement run (a minute each here, as a site may set them):
// while the lock lasts a card at one door is refused with its reason and the
// card at the other door is answered too, each decision within the
// decision's own bound, not the connection's wait per read.
TEST_P(InicioSobBloqueio,
    ADecisionUnderALockWaitsItsOwnBoundNotTheConnectionsAndTheOtherDoorIsAnswered)
{
    if (!postgres())
        GTEST_SKIP() << "a lock that keeps readers out of some tables only";
    platform::database::ParametrosConexao parametros = m_banco->parametros();
    parametros.esperaBloqueioMs = 60000;
    parametros.limiteComandoMs = 60000;
    conexao().fechar();
    ASSERT_TRUE(conexao().abrir(parametros).ok());
    ASSERT_NO_FATAL_FAILURE(preparar(nullptr, 2));
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    // How long the engine stayed in each decision's steps, the longest.
    auto maisLongo = std::make_shared<qint64>(0);
    for (const qint32 estado : { estPassouCartao, estValidaAcesso }) {
        const COLZarvo::Passo passo = colecao->PassoDe(estado);
        colecao->DefinirPasso(estado, [maisLongo, passo](CZarvo &t) {
            QElapsedTimer relogio;
            relogio.start();
            passo(t);
            *maisLongo = std::max(*maisLongo, relogio.elapsed());
        });
    }
    ASSERT_NO_FATAL_FAILURE(travarLeitura(QStringLiteral("BilhetesTemp, InformacaoZarvoOnline")));
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_EQ(sim->controle(QStringLiteral("card 2 1 1001 1")), QStringLiteral("OK"));
    // Well within the connection's wait for one read; a decision that took
    // that wait would keep the other door past it.
    ASSERT_TRUE(esperar(
        [&] { return gravadora.negados(1).size() == 1 && gravadora.negados(2).size() == 1; },
        parametros.esperaBloqueioMs / 2))
        << gravadora.negados(1).size() << " " << gravadora.negados(2).size() << "\n"
        << rastro().toStdString();
    const QString motivo = modInternacional::CarregarTexto(2923);
    for (const int n : { 1, 2 })
        EXPECT_TRUE(
            rastro().contains(QStringLiteral("(Zarvo: %1) %2 Cartão: [1001]").arg(n).arg(motivo)))
            << n << "\n"
            << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado), 0);
    EXPECT_LT(*maisLongo, LeituraLimitada::LimiteComandoMs)
        << "a decision waited past its own bound";
    ASSERT_NO_FATAL_FAILURE(destravar());
}

// A card's time is one from its read to its release: each step of its
// decision well within 5 s on its own, the whole past it, the card is
// refused with its reason and its door never opens.
TEST_P(InicioSobBloqueio, ADecisionWhoseStepsTogetherTakeMoreThanTheCardsTimeReleasesNothing)
{
    auto relogio = std::make_shared<RelogioAdiantado>();
    ASSERT_NO_FATAL_FAILURE(preparar(relogio));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    constexpr qint64 kPorPassoMs = 3000;
    // A person waits 5 s for the answer to a card.
    constexpr qint64 kCincoSegundosMs = 5000;
    static_assert(kPorPassoMs < kCincoSegundosMs && 2 * kPorPassoMs > kCincoSegundosMs);
    for (const qint32 estado : { estPassouCartao, estValidaAcesso }) {
        const COLZarvo::Passo passo = colecao->PassoDe(estado);
        auto feito = std::make_shared<bool>(false);
        colecao->DefinirPasso(estado, [relogio, passo, feito](CZarvo &t) {
            // The step is slow once: its reads behind a slow server.
            if (!*feito) {
                relogio->adianteMs += kPorPassoMs;
                *feito = true;
            }
            passo(t);
        });
    }
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return gravadora.negados(1).size() == 1; }, 30000))
        << rastro().toStdString();
    EXPECT_TRUE(rastro().contains(QStringLiteral("ran out"))) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);
    EXPECT_EQ(passagensNoTerminal(), 0);
}

// Cards at one door (no sensor) faster than its cycle: a queue forms. No
// release goes out more than 5 s after its card was read, on the monitor's
// own clock, and every read past that is said, in the trace and on the
// display.
TEST_P(InicioSobBloqueio, CardsFasterThanTheDoorsCycleOpenNoDoorPastTheirTime)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    IRelogioZarvo &relogio = ambiente->contexto->Relogio();
    auto atrasos = std::make_shared<std::vector<qint64>>();
    const COLZarvo::Passo libera = colecao->PassoDe(estLiberaAcesso);
    colecao->DefinirPasso(estLiberaAcesso, [&relogio, atrasos, libera](CZarvo &t) {
        const PrazoCartao prazo = t.Leitura().Prazo;
        libera(t);
        if (t.EstadoAtual() != estEnviaBipLongoAcessoNegado && prazo.temPrazo())
            atrasos->push_back(relogio.tick() - prazo.leitura());
    });
    constexpr int kCartoes = 20;
    constexpr qint64 kIntervaloMs = 500;
    const qint64 inicio = relogio.tick();
    for (int i = 0; i < kCartoes; ++i) {
        ASSERT_TRUE(esperar([&] { return relogio.tick() >= inicio + i * kIntervaloMs; }, 30000));
        ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    }
    const auto ditas = [&] {
        return int(rastro().count(QStringLiteral("more than 5 s: not decided"))
            + rastro().count(QStringLiteral("ran out")));
    };
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) + gravadora.negados(1).size()
                + ditas()
                >= kCartoes;
        },
        120000))
        << rastro().toStdString();
    ASSERT_TRUE(esperar([&] { return zarvo(1).EstadoAtual() == estEsperaCartao; }, 30000));
    EXPECT_GT(ditas(), 0) << "the cards did not come faster than the door's cycle";
    EXPECT_FALSE(atrasos->empty());
    // A person waits 5 s for the answer to a card; the step's own work
    // after the check, with a margin.
    constexpr qint64 kCincoSegundosMs = 5000;
    constexpr qint64 kMargemMs = 300;
    for (const qint64 atraso : *atrasos)
        EXPECT_LE(atraso, kCincoSegundosMs + kMargemMs);
}

// The client's own bound on a card's reads: a server that stops answering
// (its answers thrown away, its link open) costs the card its 5 s and no
// more, whatever the connection's own bounds, and the card refused.
TEST_P(InicioSobBloqueio, ACardsReadsEndWithinItsTimeWhenTheServerStopsAnswering)
{
    if (!postgres())
        GTEST_SKIP() << "an SQLite file answers inside the process";
    const int portaServidor = m_banco->parametros().local.section(QLatin1Char(':'), -1).toInt();
    ASSERT_GT(portaServidor, 0);
    EnlaceCortado enlace(portaServidor);
    ASSERT_GT(enlace.porta(), 0);
    platform::database::ParametrosConexao p = m_banco->parametros();
    p.local = QStringLiteral("127.0.0.1:%1").arg(enlace.porta());
    p.modoTls = QStringLiteral("disable");
    // Bounds of its own far looser than a card's.
    p.limiteComandoMs = 60000;
    p.limiteRespostaMs = 60000;
    platform::database::Conexao c;
    ASSERT_TRUE(c.abrir(p).ok());
    auto relogio = modRelogioZarvo::RelogioSistema();
    struct Caso
    {
        const char *nome;
        qint64 jaPassouMs; // of the card's time, before its reads
    };
    for (const Caso caso : { Caso { "a card just read", 0 }, Caso { "a card 3 s old", 3000 } }) {
        SCOPED_TRACE(caso.nome);
        if (!c.aberta()) {
            ASSERT_TRUE(c.abrir(p).ok());
        }
        const PrazoCartao prazo(*relogio, relogio->tick() - caso.jaPassouMs);
        enlace.calar(true);
        QElapsedTimer tempo;
        tempo.start();
        platform::database::ErroBanco erro;
        {
            const LeituraLimitada limite(c, prazo);
            erro = limite.erro();
            if (erro.ok())
                erro = c.consultar(QStringLiteral("SELECT 1")).erro();
        }
        const qint64 levou = tempo.elapsed();
        enlace.calar(false);
        EXPECT_FALSE(erro.ok());
        // A person waits 5 s for the answer to a card, not more; the
        // watch's thread wakes at the deadline, a small margin for it.
        constexpr qint64 kCincoSegundosMs = 5000;
        constexpr qint64 kMargemMs = 700;
        EXPECT_LE(levou, kCincoSegundosMs - caso.jaPassouMs + kMargemMs)
            << erro.mensagem.toStdString();
        EXPECT_GE(levou, kCincoSegundosMs - caso.jaPassouMs - kMargemMs)
            << erro.mensagem.toStdString();
    }
}

// A terminal's link drops for some seconds. A card presented at it right
// after the drop waits in the terminal past what a person waits: when the
// link is back it is not decided, and the output says it was kept through a
// link loss, not from before a start. A card presented as the link comes back
// is decided at once and its door opens, before the terminal has handed over
// the record it stored meanwhile (nothing but seconds of silence tell the
// end of that); the record is collected after the passage.
TEST_P(InicioSobBloqueio, ACardPresentedAsTheLinkComesBackIsAnsweredBeforeTheRecordsAreCollected)
{
    teste::RegistroCapturado saida;
    ASSERT_NO_FATAL_FAILURE(preparar());
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    const QDateTime guardado = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime minuto(
        guardado.date(), QTime(guardado.time().hour(), guardado.time().minute()));
    const auto coletado = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1 AND "
                                    "DataHora = ?"),
            { minuto })
            .toInt();
    };
    bool fora = false;
    bool apresentado = false;
    const COLZarvo::Passo configurar = colecao->PassoDe(estEnviaConfiguracao);
    colecao->DefinirPasso(estEnviaConfiguracao, [&, configurar](CZarvo &t) {
        if (fora && !apresentado && t.ZarvoConectado())
            apresentado = sim->controle(QStringLiteral("card 1 1 1001 1")) == QStringLiteral("OK");
        configurar(t);
    });
    ASSERT_EQ(sim->controle(QStringLiteral("disconnect 1 8000")).left(2), QStringLiteral("OK"));
    fora = true;
    for (const QString &comando : { QStringLiteral("card 1 1 1001 1"),
             QStringLiteral("offline 1 10 1001 %1")
                 .arg(minuto.toString(QStringLiteral("yyyy-MM-ddTHH:mm"))) })
        ASSERT_EQ(sim->controle(comando).left(2), QStringLiteral("OK")) << comando.toStdString();

    ASSERT_TRUE(esperar(
        [&] {
            return apresentado && gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && passagensNoTerminal() == 1;
        },
        30000))
        << rastro().toStdString();
    // On a loaded machine the terminal may hand its stored record over a
    // moment before the card's read reaches it; the card then cuts the
    // collection short rather than waiting for its end.
    EXPECT_TRUE(coletado() == 0
        || rastro().contains(QLatin1String("a card read waits for its answer: the collection")))
        << "the card waited for the collection\n"
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao, 1), 1);
    // The card at the door goes first: the kept read's turn comes after its
    // access.
    const QString queda = LinhasRastro::LeiturasAntigasNaQueda(1, 5);
    EXPECT_TRUE(esperar(
        [&] { return rastro().contains(QStringLiteral("(EsperaCartao) (Zarvo: 1) ") + queda); },
        30000))
        << rastro().toStdString();
    EXPECT_EQ(rastro().count(QStringLiteral("(EsperaCartao) (Zarvo: 1) ") + queda), 1)
        << rastro().toStdString();
    EXPECT_FALSE(rastro().contains(QLatin1String(LinhasRastro::MarcaLeiturasAntigasNoInicio)))
        << rastro().toStdString();
    EXPECT_TRUE(saida.linhas.join(QLatin1Char('\n')).contains(queda))
        << saida.linhas.join(QLatin1Char('\n')).toStdString();

    // The collection after the passage, once the terminal rests.
    ASSERT_TRUE(
        esperar([&] { return coletado() == 1; }, COLZarvo::kRetomarColetaAposLeiturasMs + 30000))
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::PassouCartao, 1), 1);
}

// A terminal comes back on a slow line, each answer late: its configuration
// takes longer than a person waits. The card presented as its link came
// back is judged as a read taken while served, by when the monitor took it
// (not as a kept read by its stamp): past its 5 s it opens no door, its
// person asked to present it again.
TEST_P(InicioSobBloqueio, ACardPresentedAsASlowLinkComesBackIsJudgedFromItsTake)
{
    ASSERT_NO_FATAL_FAILURE(preparar());
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    bool fora = false;
    std::optional<qint64> apresentado;
    const COLZarvo::Passo configurar = colecao->PassoDe(estEnviaConfiguracao);
    colecao->DefinirPasso(estEnviaConfiguracao, [&, configurar](CZarvo &t) {
        if (fora && !apresentado && t.ZarvoConectado()
            && sim->controle(QStringLiteral("card 1 1 1001 1")) == QStringLiteral("OK"))
            apresentado = ambiente->contexto->Relogio().tick();
        configurar(t);
    });
    ASSERT_EQ(sim->controle(QStringLiteral("disconnect 1 1000")).left(2), QStringLiteral("OK"));
    fora = true;
    ASSERT_EQ(sim->controle(QStringLiteral("ack 1 delay 600")).left(2), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return (gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                       && passagensNoTerminal() == 1)
                || rastro().contains(QStringLiteral("not decided"));
        },
        60000))
        << rastro().toStdString();
    ASSERT_TRUE(apresentado);
    EXPECT_GT(
        ambiente->contexto->Relogio().tick() - *apresentado, PrazoLeitura::kEsperaRespostaCartaoMs)
        << "the line was not slow enough to show the fault";
    EXPECT_TRUE(rastro().contains(QStringLiteral("ms after the monitor took it, more than 5 s: "
                                                 "not decided")))
        << rastro().toStdString();
    EXPECT_FALSE(rastro().contains(QLatin1String(LinhasRastro::MarcaLeiturasAntigasNoInicio)))
        << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);
    ASSERT_EQ(sim->controle(QStringLiteral("ack 1 normal")).left(2), QStringLiteral("OK"));
}

// A terminal whose clock runs minutes off the computer's, from before the
// start (a clock that does not keep its setting) or by a jump while the
// monitor runs: every card presented while the monitor serves it is
// decided, its clock is set again and the monitor's output says so, a
// clock that does not keep the setting is not flooded with settings, and a
// read it kept from ten minutes before the start still opens no door.
void InicioSobBloqueio::relogioFora(const QString &antes, const QString &depois, bool mantem)
{
    teste::RegistroCapturado saida;
    ASSERT_NO_FATAL_FAILURE(preparar());
    for (const QString &comando : { QStringLiteral("clockskew 1 -600"),
             QStringLiteral("card 1 1 1001 1"), QStringLiteral("clockskew 1 600") })
        ASSERT_EQ(sim->controle(comando).left(2), QStringLiteral("OK")) << comando.toStdString();
    if (!antes.isEmpty()) {
        ASSERT_EQ(sim->controle(antes).left(2), QStringLiteral("OK"));
    }
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    ASSERT_TRUE(esperar(
        [&] {
            return rastro().contains(QLatin1String(LinhasRastro::MarcaLeiturasAntigasNoInicio));
        },
        30000))
        << rastro().toStdString();
    const int acertosNoInicio = acertosNoTerminal();
    if (!depois.isEmpty()) {
        ASSERT_EQ(sim->controle(depois).left(2), QStringLiteral("OK"));
    }

    const auto apresentar = [&](int vezes) {
        const int decididas = gravadora.contar(EventosZarvo::PassouCartao, 1);
        for (int i = 1; i <= vezes; ++i) {
            ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));
            ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
            ASSERT_TRUE(esperar(
                [&] {
                    return gravadora.contar(EventosZarvo::PassouCartao, 1) == decididas + i
                        && zarvo(1).EstadoAtual() == estEsperaCartao;
                },
                30000))
                << "card " << i << "\n"
                << rastro().toStdString();
        }
    };
    ASSERT_NO_FATAL_FAILURE(apresentar(3));
    EXPECT_EQ(rastro().count(QStringLiteral("not decided")), 1) << rastro().toStdString();
    EXPECT_EQ(passagensNoTerminal(), gravadora.contar(EventosZarvo::AcessoLiberado, 1));
    // Stored at the moment they were made, not at the clock's.
    ASSERT_TRUE(esperar([&] { return bilhetes(1, 10) + bilhetes(1, 11) > 0; }, 30000));
    const QDateTime passagem
        = valor(QStringLiteral("SELECT MAX(DataHora) FROM Bilhetes WHERE NumZarvo = 1"))
              .toDateTime();
    EXPECT_LE(qAbs(passagem.secsTo(QDateTime::currentDateTime())), 20)
        << passagem.toString(Qt::ISODate).toStdString();
    const QString linhas = saida.linhas.join(QLatin1Char('\n'));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Zarvo 1: its clock runs"))) << linhas.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("kept while it was not served were older than 5 s")))
        << linhas.toStdString();
    if (!mantem) {
        // Set once, and it holds: to the minute, the clock lags a minute at
        // most.
        EXPECT_EQ(acertosNoTerminal(), acertosNoInicio + 1);
        EXPECT_GE(desvioDoTerminal(), -61);
        EXPECT_LE(desvioDoTerminal(), 3);
        return;
    }
    // Set again once; the settings that follow wait a minute and more.
    const int acertos = acertosNoTerminal();
    ASSERT_NO_FATAL_FAILURE(apresentar(3));
    EXPECT_EQ(acertosNoTerminal(), acertos);
}

TEST_P(InicioSobBloqueio, ATerminal90SecondsBehindAnswersEveryCardPresentedWhileServed)
{
    relogioFora(QStringLiteral("clockskew 1 -90 keep"), {}, true);
}

TEST_P(InicioSobBloqueio, ATerminal3MinutesBehindAnswersEveryCardPresentedWhileServed)
{
    relogioFora(QStringLiteral("clockskew 1 -180 keep"), {}, true);
}

TEST_P(InicioSobBloqueio, ATerminal3MinutesAheadAnswersEveryCardPresentedWhileServed)
{
    relogioFora(QStringLiteral("clockskew 1 180 keep"), {}, true);
}

TEST_P(InicioSobBloqueio, ATerminalWhoseClockJumps70SecondsBackAnswersEveryCardAndIsSetAgain)
{
    relogioFora({}, QStringLiteral("clockskew 1 -70"), false);
}

PORTARIS_AMBOS_MOTORES(InicioSobBloqueio);

// The verdict on a read when its turn comes: one taken while its terminal
// was served by how long it waited since, one the terminal kept by its stamp.
TEST(PrazoDaLeitura, AReadIsJudgedByWhenTheMonitorTookItUnlessItsTerminalKeptIt)
{
    using PrazoLeitura::Veredito;
    const qint64 tomada = 1'000'000;
    struct Caso
    {
        const char *nome;
        bool guardada;
        qint64 idadePeloCarimbo, esperou;
        Veredito veredito;
    };
    const Caso casos[] = {
        { "taken while served, decided at once", false, 0, 0, Veredito::Decidir },
        { "taken while served, its stamp 3 min old: the stamp counts for nothing", false, 180000,
            100, Veredito::Decidir },
        { "taken while served, 5 s in the queue", false, 0, 5000, Veredito::Decidir },
        { "taken while served, past its 5 s in the queue", false, 0, 5001,
            Veredito::EsperouDemais },
        { "kept, made just before", true, 1000, 500, Veredito::Decidir },
        { "kept, 5 s by its stamp", true, 4000, 1000, Veredito::Decidir },
        { "kept, older than a person waits", true, 4000, 1001, Veredito::GuardadaAntiga },
        { "kept ten minutes", true, 600000, 0, Veredito::GuardadaAntiga },
    };
    for (const Caso &c : casos) {
        const PrazoLeitura::Julgamento j
            = PrazoLeitura::Julgar({ tomada, c.guardada, c.idadePeloCarimbo }, tomada + c.esperou);
        EXPECT_EQ(j.veredito, c.veredito) << c.nome;
    }
}

// A kept read's age by its stamp, read on the terminal's clock as last seen.
TEST(PrazoDaLeitura, AKeptReadsStampIsReadOnItsTerminalsClockAsLastSeen)
{
    const QDateTime agora(QDate(2026, 12, 17), QTime(10, 0, 30));
    struct Caso
    {
        const char *nome;
        QDateTime carimbo;
        std::optional<qint64> desvio;
        qint64 idade;
    };
    const Caso casos[] = {
        { "no stamp", {}, std::nullopt, 0 },
        { "a clock not seen: the stamp as it is", agora.addSecs(-600), std::nullopt, 600000 },
        { "a clock not seen, ahead: as old as it is off", agora.addSecs(90), std::nullopt, 90000 },
        { "a clock not seen, within its second", agora.addSecs(1), std::nullopt, 0 },
        { "a clock seen 90 s behind, made 3 s ago", agora.addSecs(-93), -90000, 3000 },
        { "a clock seen 3 min ahead, made 2 s ago", agora.addSecs(178), 180000, 2000 },
        { "a clock seen 90 s behind, made 10 min ago", agora.addSecs(-690), -90000, 600000 },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PrazoLeitura::IdadePeloCarimboMs(c.carimbo, agora, c.desvio), c.idade) << c.nome;
}

// A read the terminal kept since this run set its clock (a terminal
// configured again after its silence hands over the card presented
// meanwhile) is read on that clock as it runs from the setting: set to the
// minute, it lags the computer's by the seconds of the setting, and a card
// made a moment ago is a moment old, not those seconds.
TEST(PrazoDaLeitura, AReadStampedSinceThisRunsSettingIsReadOnTheClockAsSet)
{
    // Set at 10:00:40 to 10:00 (no seconds): 6 s later it reads 10:00:06 at
    // the earliest.
    const QDateTime noMinimo(QDate(2026, 12, 17), QTime(10, 0, 6));
    struct Caso
    {
        const char *nome;
        QDateTime carimbo;
        qint64 idade;
    };
    const Caso casos[] = {
        { "made now", noMinimo, 0 },
        { "made within its second", noMinimo.addSecs(-1), 0 },
        { "made 4 s ago", noMinimo.addSecs(-4), 3000 },
        { "made 20 s ago, while its link was down", noMinimo.addSecs(-20), 19000 },
        { "ahead within what the clock may run", noMinimo.addSecs(2), 0 },
        { "a minute ahead of the clock as set: nothing tells when", noMinimo.addSecs(60), 61000 },
        { "no stamp", QDateTime(), 0 },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PrazoLeitura::IdadeDesdeOAcertoMs(c.carimbo, noMinimo), c.idade) << c.nome;
}

// Whether a read that arrived before its terminal was served again was made
// once the terminal was back on line, by its age at arrival.
TEST(PrazoDaLeitura, AReadMadeOnceItsTerminalWasBackIsToldFromOneKeptThroughTheLoss)
{
    const qint64 volta = 1'000'000;
    struct Caso
    {
        const char *nome;
        qint64 chegada, idade;
        bool depois;
    };
    const Caso casos[] = {
        { "presented as the link came back", volta + 300, 0, true },
        { "within the stamp's second before it", volta + 300, 1200, true },
        { "presented while the monitor configured the terminal", volta + 4000, 1000, true },
        { "made two seconds before the link came back", volta + 300, 2300, false },
        { "kept through a loss of a minute", volta + 200, 60000, false },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PrazoLeitura::FeitaDepoisDaVolta(c.chegada, c.idade, volta), c.depois) << c.nome;
}

// When a read taken while served sets its terminal's clock again, and how
// often a clock that does not keep its setting is set.
TEST(PrazoDaLeitura, AClockFarFromTheComputersIsSetAgainAtABoundedPace)
{
    struct Caso
    {
        qint64 desvio;
        bool comSegundos, fora;
    };
    const Caso casos[] = {
        { 0, false, false },
        { -59000, false, false }, // set to the minute: its seconds restart at 0
        { -70000, false, true },
        { -90000, false, true },
        { -180000, true, true },
        { -2500, true, false },
        { -5000, true, true },
        { 2000, false, false },
        { 180000, false, true },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PrazoLeitura::RelogioFora(c.desvio, c.comSegundos), c.fora)
            << c.desvio << " " << c.comSegundos;
    EXPECT_EQ(PrazoLeitura::PausaAntesDoAcertoMs(0), 0);
    EXPECT_EQ(PrazoLeitura::PausaAntesDoAcertoMs(1), 60000);
    EXPECT_EQ(PrazoLeitura::PausaAntesDoAcertoMs(2), 120000);
    EXPECT_EQ(PrazoLeitura::PausaAntesDoAcertoMs(3), 240000);
    EXPECT_EQ(PrazoLeitura::PausaAntesDoAcertoMs(40), PrazoLeitura::kMaiorPausaAcertoMs);
}

} // namespace
