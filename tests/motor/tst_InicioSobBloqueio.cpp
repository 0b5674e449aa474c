// A start while another connection holds the database's write lock, and the
// card reads a terminal kept or the engine reached long after they were
// made: the doors are served while the lock lasts, the last run's rows are
// emptied once it ends without a decision taking them for this run's, and
// no door opens for a read older than anyone still waits for its answer;
// under a lock that keeps even readers out, the doors are served and a card
// is refused with the reason the operator reads. Against the simulator
// program over the event library, on databases of both engines.

#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"

#include "motor/GravadorRegistros.h"
#include "motor/LimpezaEstacao.h"
#include "transport/RelogioZarvo.h"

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

class InicioSobBloqueio : public Acesso
{
protected:
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        colecao.reset();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        sim.reset();
        if (outra.aberta())
            outra.fechar();
        Acesso::TearDown();
    }
    // Terminal 1 of the simulator over the event library, door 1 without a
    // sensor on relay 1 (opened half a second after its relay, closed half
    // a second later), in the database; the engine not started. A clock to
    // decide by is given before the decision is made, which keeps it.
    void preparar(std::shared_ptr<IRelogioZarvo> relogio = nullptr)
    {
        sim = std::make_unique<SimProcesso>();
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), *sim,
            terminalTcp(QStringLiteral("wire 1 1 1 0;walk 1 1 open 500 close 500"))));
        inserirZarvo(1,
            porta({ { QStringLiteral("Sensor1"), 0 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } }));
        if (relogio)
            ambiente->contexto->DefinirRelogio(std::move(relogio));
        identificacao();
    }
    void iniciarMotor()
    {
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao)) << rastro().toStdString();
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
    int passagensNoTerminal()
    {
        const QString r = sim->controle(QStringLiteral("passages 1"));
        return r.startsWith(QLatin1String("OK ")) ? r.mid(3).toInt() : -1;
    }
    int contar(const QString &sql) { return valor(sql).toInt(); }
    // The Eventos rows, for a failure's message.
    std::string eventosGravados()
    {
        QString r;
        platform::database::Registros l
            = conexao().consultar(QStringLiteral("SELECT Tipo, nZarvo, Observacao FROM Eventos"));
        for (; l.ok() && !l.eof(); l.proximo())
            r += QStringLiteral("%1 %2 [%3]\n")
                     .arg(l.inteiro(QStringLiteral("Tipo")))
                     .arg(l.inteiro(QStringLiteral("nZarvo")))
                     .arg(l.texto(QStringLiteral("Observacao")));
        return r.toStdString();
    }
    QString rastro() const { return gravadora.debug.join(QLatin1Char('\n')); }

    std::unique_ptr<SimProcesso> sim;
    platform::database::Conexao outra;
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
        "(IniciaPolling) (Zarvo: 1) 1 card reads the terminal kept from before the start were "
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
            relogio->adianteMs += 2 * COLZarvo::kEsperaNaFilaMs;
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
// was made, longer than a read kept from before a start may be, it is
// decided and its door opens.
TEST_P(InicioSobBloqueio, ACardReadThatWaitedItsTurnBehindADoorIsDecided)
{
    auto relogio = std::make_shared<RelogioAdiantado>();
    ASSERT_NO_FATAL_FAILURE(preparar(relogio));
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    constexpr qint64 kNaFilaMs = 12000;
    static_assert(
        kNaFilaMs > COLZarvo::kEsperaRespostaCartaoMs && kNaFilaMs < COLZarvo::kEsperaNaFilaMs);
    const COLZarvo::Passo esperaCartao = colecao->PassoDe(estEsperaCartao);
    auto atrasada = std::make_shared<bool>(false);
    colecao->DefinirPasso(estEsperaCartao, [relogio, atrasada, esperaCartao](CZarvo &t) {
        if (!*atrasada && COLZarvo::LeiturasNaoDecididas(t) > 0) {
            relogio->adianteMs += kNaFilaMs;
            *atrasada = true;
        }
        esperaCartao(t);
    });
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && passagensNoTerminal() == 1;
        },
        30000))
        << rastro().toStdString();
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

PORTARIS_AMBOS_MOTORES(InicioSobBloqueio);

// The least age of a read as it arrives, by its stamp and what this run
// knows of the terminal's clock.
TEST(IdadeDaLeitura, TheStampGivesTheLeastAgeTheClockAllows)
{
    const QDateTime agora(QDate(2026, 12, 17), QTime(10, 0, 30));
    const QDateTime acertado(QDate(2026, 12, 17), QTime(9, 59, 0)); // set to the minute
    const QDateTime noMinimo = agora.addSecs(-31); // the clock may lag 31 s now
    struct Caso
    {
        const char *nome;
        QDateTime carimbo, acertadoPara, relogioNoMinimo;
        qint64 atraso, idade;
    };
    const Caso casos[] = {
        { "no stamp", {}, acertado, noMinimo, 61000, 0 },
        { "before any setting: the stamp against the computer's clock", agora.addSecs(-600), {}, {},
            61000, 600000 },
        { "before any setting, a clock ahead", agora.addSecs(7), {}, {}, 61000, 7000 },
        { "after the setting, fresh on a lagging clock", agora.addSecs(-31), acertado, noMinimo,
            61000, 0 },
        { "after the setting, 8 s behind the clock's least reading", agora.addSecs(-39), acertado,
            noMinimo, 61000, 7000 },
        { "before the setting, a minute clock", agora.addSecs(-600), acertado, noMinimo, 61000,
            600000 - 62000 },
        { "before the setting, recent on a minute clock", agora.addSecs(-40), acertado.addSecs(60),
            noMinimo, 61000, 0 },
        { "before the setting, a clock with seconds", agora.addSecs(-60), acertado.addSecs(60),
            noMinimo, 2000, 57000 },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(COLZarvo::IdadeNaChegadaMs(
                      c.carimbo, agora, c.relogioNoMinimo, c.acertadoPara, c.atraso),
            c.idade)
            << c.nome;
}

} // namespace
