/*
 * Checks that the demo site is created, restarted and summed up correctly in a test database, and
 * that the simulator can read the scenario generated for it. The fixture creates the site before
 * each database test, at a fixed moment late in the evening and with an export path in a temporary
 * directory. The tests then query the tables directly, restart the site at a later moment, or add
 * records and read the summary. The scenario test needs no database: it writes the generated text
 * to a file, has SimCenario parse it and compares the result with the script it came from.
 */
#include <EsquemaAtual.h>
#include <SiteDemo.h>

#include "../database/BancoDeTeste.h"
#include "SimCenario.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class SiteDemoTeste : public teste::TesteBanco
{
protected:
    // The base class may skip the test or fail in its own SetUp, and that only returns from the
    // base function. The check stops this one from going on to use a connection that may not be
    // there.
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        opcoes.arquivoExportacao = pasta.filePath(QStringLiteral("export.txt"));
        opcoes.portaTcp = 3599;
        const platform::database::ErroBanco e = SiteDemo::Criar(conexao(), inicio, opcoes);
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }

    // Reads a single number, be it a count or an integer column. A null or non-numeric value
    // becomes 0, so comparing with 0 cannot tell the two apart.
    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }

    QTemporaryDir pasta;
    // Kept as a member because Reiniciar and LerResumo must be given the same export path that
    // Criar received.
    SiteDemo::Opcoes opcoes;
    // Half past eleven at night: business hours run on past midnight.
    const QDateTime inicio { QDate(2026, 3, 14), QTime(23, 30, 0) };
};

TEST_P(SiteDemoTeste, MakesTheSiteOfTheDemo)
{
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios")), 6);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes")), 2);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE ZarvoInativo = ?"), { false }), 6);
    // The accented letter also shows that text outside ASCII comes back from the engine unchanged.
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE COD_LOCAL = ?"),
                  { SiteDemo::Laboratorio })
                  .toString(),
        QStringLiteral("Laboratório"));
    // The interlock joins door 1 of T1 and of T5.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IntertravamentosDados "
                                    "WHERE NumZarvo IN (?, ?) AND Porta = 1"),
                  { SiteDemo::T1, SiteDemo::T5 }),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT Caminho FROM Arquivos WHERE Automatico = 1")).toString(),
        opcoes.arquivoExportacao);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ?"),
            { SiteDemo::Laboratorio }),
        2);
    // Mode 2 on the port given; no mail server.
    EXPECT_EQ(contar(QStringLiteral("SELECT Comunicacao FROM Configuracoes")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT PortaTCP FROM Configuracoes")), 3599);
    EXPECT_TRUE(valor(QStringLiteral("SELECT IPServidorSMTP FROM Configuracoes")).isNull());
    // The result has two layers: ok() tells that the check could be made, the value tells its
    // answer.
    const auto atual = SiteDemo::SiteAtual(conexao());
    ASSERT_TRUE(atual.ok());
    EXPECT_TRUE(*atual);
}

TEST_P(SiteDemoTeste, TheTimeZonesFollowTheStartOfTheRun)
{
    // Returns the start and end of a zone as text. The row count is checked first, because valor()
    // yields one value and a second interval of the same zone would go unnoticed. It uses EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    const auto intervalo = [this](const char *zona) {
        const QString sql = QStringLiteral(
            "SELECT %1 FROM ZonasDeTempoDados INNER JOIN ZonasDeTempo "
            "ON ZonasDeTempo.COD_ZT = ZonasDeTempoDados.COD_ZT WHERE Descricao = ?");
        const QString nome = QString::fromLatin1(zona);
        EXPECT_EQ(contar(sql.arg(QStringLiteral("COUNT(*)")), { nome }), 1) << zona;
        return std::pair { valor(sql.arg(QStringLiteral("Inicio")), { nome }).toString(),
            valor(sql.arg(QStringLiteral("Fim")), { nome }).toString() };
    };
    // Made at 23:30: business hours from 22:30 to 02:30, across midnight.
    EXPECT_EQ(
        intervalo("Comercial"), std::pair(QStringLiteral("22:30:00"), QStringLiteral("02:30:00")));
    // The night zone runs from six to eight hours after the start: 23:30 plus 6 h is 05:30 on the
    // next day, and plus 8 h is 07:30.
    EXPECT_EQ(
        intervalo("Noturno"), std::pair(QStringLiteral("05:30:00"), QStringLiteral("07:30:00")));

    // A later run at 10:15 on another day, with a holiday on its date and a
    // yearly one on the day before, and the records of the first run.
    exec(QStringLiteral(
             "INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?), (?, ?, ?), "
             "(?, ?, ?)"),
        { QStringLiteral("Hoje"), QDateTime(QDate(2026, 5, 1), QTime(0, 0)), false,
            QStringLiteral("Todo ano"), QDateTime(QDate(2001, 4, 30), QTime(0, 0)), true,
            QStringLiteral("Outro dia"), QDateTime(QDate(2026, 5, 3), QTime(0, 0)), false });
    exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, nZarvo) VALUES (?, ?, ?)"),
        { 4, inicio, 1 });
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?)"),
        { 1, 10, 1, inicio });
    // Takes the card away from Gil, so that the restart has something to give back.
    exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL, DarBaixa = ? WHERE NUM_CARTAO = ?"),
        { true, QString::fromLatin1(SiteDemo::CartaoGil) });
    {
        // The inner block closes the file, which writes out its buffer, before the restart has to
        // remove it.
        QFile exportacao(opcoes.arquivoExportacao);
        ASSERT_TRUE(exportacao.open(QIODevice::WriteOnly));
        exportacao.write("010 14/03/26 23:31 0000000000000001 001\r\n");
    }
    // The odd 20 seconds show that the zones are shifted by the exact time and not rounded to the
    // minute: one hour before 10:15:20 is 09:15:20.
    const QDateTime depois(QDate(2026, 5, 1), QTime(10, 15, 20));
    const platform::database::ErroBanco e = SiteDemo::Reiniciar(conexao(), depois, opcoes);
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    EXPECT_EQ(
        intervalo("Comercial"), std::pair(QStringLiteral("09:15:20"), QStringLiteral("13:15:20")));
    EXPECT_EQ(
        intervalo("Noturno"), std::pair(QStringLiteral("16:15:20"), QStringLiteral("18:15:20")));
    // The yearly holiday is stored with the year 2001, so it can only match 30 April 2026 by day
    // and month. The one on 3 May, two days after the run, has to survive. This query reads one
    // description, and the count that follows proves that no other row is left.
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM Feriados")).toString(),
        QStringLiteral("Outro dia"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Feriados")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 0);
    EXPECT_FALSE(QFile::exists(opcoes.arquivoExportacao));
    // Gil holds his card again and has one visit, around the new run.
    EXPECT_FALSE(valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ?"),
        { QString::fromLatin1(SiteDemo::CartaoGil) })
                     .isNull());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE VALIDADE_INICIO <= ? "
                                    "AND VALIDADE_FIM >= ?"),
                  { depois, depois }),
        1);
    // Together with the count above, this shows that the visit of the first run was replaced and
    // not kept beside the new one.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas")), 1);
    // Bruno's blocked period covers the new run.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Bloqueado = ? "
                                    "AND InicioBloqueio <= ? AND FimBloqueio >= ?"),
                  { true, depois, depois }),
        1);
}

TEST_P(SiteDemoTeste, TheSummaryCountsTheRunsRecords)
{
    // The rows add up to 3 + 1 + 1 + 2 + 1 + 5 + 1 = 14 events. The 3 accesses allowed and 5
    // denied expected below equal the rows of type 4 and of type 3.
    for (const auto &[tipo, n] : { std::pair { 4, 3 }, std::pair { 7, 1 }, std::pair { 11, 1 },
             std::pair { 12, 2 }, std::pair { 22, 1 }, std::pair { 3, 5 }, std::pair { 2, 1 } })
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, nZarvo) VALUES (?, ?, ?)"),
                { tipo, inicio, 1 });
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora) "
                            "VALUES (?, ?, ?, ?)"),
            { 1, 10, 1, inicio.addSecs(i) });
    // An export file that does not exist yet counts as 0 lines and is not an error.
    const auto semArquivo = SiteDemo::LerResumo(conexao(), opcoes.arquivoExportacao);
    ASSERT_TRUE(semArquivo.ok());
    // The values stand in the order that TextoResumo prints: allowed, denied, Bilhetes rows,
    // Eventos rows, export lines.
    EXPECT_EQ(*semArquivo, (SiteDemo::Resumo { 3, 5, 3, 14, 0 }));
    {
        QFile exportacao(opcoes.arquivoExportacao);
        ASSERT_TRUE(exportacao.open(QIODevice::WriteOnly));
        exportacao.write("010 14/03/26 23:31 0000000000000001 001\r\n"
                         "011 14/03/26 23:33 0000000000000001 001\r\n");
    }
    const auto r = SiteDemo::LerResumo(conexao(), opcoes.arquivoExportacao);
    ASSERT_TRUE(r.ok());
    // Both lines end in CR LF, and the last line end must not count as a third line.
    EXPECT_EQ(r->linhasExportacao, 2);
    EXPECT_EQ(SiteDemo::TextoResumo(*r),
        QStringLiteral("accesses allowed: 3\naccesses denied: 5\nBilhetes rows: 3\n"
                       "Eventos rows: 14\nexport lines: 2\n"));
}

// The TEST_P bodies above run only once the fixture is instantiated with its parameters.
PORTARIS_AMBOS_MOTORES(SiteDemoTeste);

// The simulator takes the generated scenario as it is, with the script in
// time order, every terminal of the site on the link asked for.
TEST(CenarioDemo, TheSimulatorReadsTheScenario)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const bool serial : { false, true }) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        SiteDemo::OpcoesCenario o;
        o.portaTcp = 3599;
        o.controle = pasta.filePath(QStringLiteral("sim.sock"));
        if (serial)
            o.serial = pasta.filePath(QStringLiteral("ttyZ1"));
        const QString arquivo = pasta.filePath(QStringLiteral("demo.ini"));
        {
            // The block closes the file, so that the whole text is on disk before the simulator's
            // parser opens it.
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(SiteDemo::Cenario(o).toUtf8());
        }
        SimCenario cenario;
        QString erro;
        ASSERT_TRUE(cenario.ler(arquivo, erro)) << erro.toStdString();
        ASSERT_EQ(cenario.terminais.size(), 6U);
        for (const SimCenario::Terminal &t : cenario.terminais)
            EXPECT_EQ(t.link, serial ? QStringLiteral("serial") : QStringLiteral("tcp"))
                << t.numero;
        // The port is set in the options on both passes, yet a serial scenario must leave it out,
        // which the parser reports as 0.
        EXPECT_EQ(cenario.tcpPorta, serial ? 0 : 3599);
        const std::vector<SiteDemo::Passo> &roteiro = SiteDemo::Roteiro();
        // An assertion and not an expectation, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(cenario.roteiro.size(), roteiro.size());
        for (std::size_t i = 0; i < roteiro.size(); ++i) {
            EXPECT_EQ(cenario.roteiro[i].aposMs, roteiro[i].ms);
            EXPECT_EQ(cenario.roteiro[i].comando, roteiro[i].comando);
            if (i > 0) {
                // Strictly greater: two commands at the same millisecond would have no defined
                // order in the script's timing.
                EXPECT_GT(roteiro[i].ms, roteiro[i - 1].ms);
            }
            EXPECT_LT(roteiro[i].ms, SiteDemo::FimDoRoteiroMs);
        }
        // Steps 1 to 11, each at least once, in order.
        std::vector<int> etapas;
        // Collapses runs of the same step: 1, 1, 2, 3, 3 becomes 1, 2, 3. A step that is missing,
        // or that comes back after a later one, makes the list differ from 1 to 11.
        for (const SiteDemo::Passo &p : roteiro)
            if (etapas.empty() || etapas.back() != p.etapa)
                etapas.push_back(p.etapa);
        EXPECT_EQ(etapas, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));

        // Without the script the scenario must still parse. The end-to-end fixture relies on this,
        // as it plays the commands itself.
        o.comRoteiro = false;
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(SiteDemo::Cenario(o).toUtf8());
        }
        SimCenario semRoteiro;
        ASSERT_TRUE(semRoteiro.ler(arquivo, erro)) << erro.toStdString();
        EXPECT_TRUE(semRoteiro.roteiro.empty());
    }
}

} // namespace
