// The monitor program's start while an office holds the security policy's
// table (a long save on a PostgreSQL server): a policy that cannot be read
// is read again for a while, and a start that never could ends with a
// status its service unit starts again, saying why; it is never taken for a
// policy that asks for a logon nobody can type.

#include "../CaminhoConstruido.h"
#include "../PortaLivre.h"
#include "SiteLivre.h"
#include "TesteDosProgramas.h"

#include <EstacaoMonitor.h>
#include <Monitoramento/modProcesso.h>
#include <SiteDemo.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::database::Motor;
using platform::database::ParametrosConexao;

class PoliticaNoInicio : public teste::TesteDosProgramas
{
protected:
    PoliticaNoInicio()
        : TesteDosProgramas("tst_PoliticaNoInicio")
    { }

    void SetUp() override
    {
        teste::TesteDosProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const quint16 porta = teste::portaLivre();
        ASSERT_NE(porta, 0);
        ASSERT_NO_FATAL_FAILURE(
            teste::CriarSiteLivre(conexao(), pasta.filePath(QStringLiteral("export.txt")), porta));
        // An operator exists and the policy asks for no logon: a station
        // under its service starts serving.
        exec(QStringLiteral("UPDATE Funcionarios SET Login = 'porteiro', Senha = 'segredo' "
                            "WHERE COD_PESSOA = (SELECT MIN(COD_PESSOA) FROM Funcionarios)"));
        parametros = bancoDosProgramas();
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(teste::RegistrarSite(parametros));
        QList<int> todos;
        for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados())
            todos << t.numero;
        estacao = std::make_unique<EstacaoMonitor>(
            EstacaoMonitor::Opcoes { portaris::teste::CaminhoConstruido(PORTARIS_MON),
                pasta.filePath(QStringLiteral("estacao")),
                pasta.filePath(QStringLiteral("site/registry.ini")), todos,
                QStringLiteral("127.0.0.1") });
    }
    void TearDown() override
    {
        if (estacao)
            estacao->matar();
        estacao.reset();
        if (escritorio.aberta())
            escritorio.fechar();
        teste::TesteDosProgramas::TearDown();
    }

    void travarPolitica()
    {
        ASSERT_TRUE(escritorio.abrir(parametros).ok());
        for (const char *sql :
            { "BEGIN", "LOCK TABLE PoliticaSeguranca IN ACCESS EXCLUSIVE MODE" }) {
            const platform::database::ErroBanco e
                = escritorio.executar(QString::fromLatin1(sql)).erro;
            ASSERT_TRUE(e.ok()) << sql << ": " << e.mensagem.toStdString();
        }
    }

    ParametrosConexao parametros;
    platform::database::Conexao escritorio;
    std::unique_ptr<EstacaoMonitor> estacao;
};

// The lock holds through the whole start: the start reads the policy again
// until its bound, then ends as failed (the status the unit restarts),
// naming the policy and why; nothing says the setting asks for a logon.
TEST_P(PoliticaNoInicio, APolicyLockedThroughTheStartEndsWithAStatusTheUnitRestarts)
{
    ASSERT_NO_FATAL_FAILURE(travarPolitica());
    QString erro;
    ASSERT_TRUE(estacao->comecar(&erro)) << erro.toStdString();
    ASSERT_TRUE(esperarCondicao([&] { return !estacao->rodando(); }, 120000))
        << estacao->saida().toStdString();
    const std::string saida = estacao->saida().toStdString();
    EXPECT_NE(saida.find("the security policy cannot be read now (try 1)"), std::string::npos)
        << saida;
    EXPECT_NE(saida.find("the security policy could not be read"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("PedirSenhaLoginMon = 1"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("main window open"), std::string::npos) << saida;
    EXPECT_EQ(estacao->codigoSaida(), modProcesso::SaidaFalha) << saida;
    EXPECT_NE(estacao->codigoSaida(), modProcesso::SaidaConfiguracao) << saida;
}

// The lock ends while the start reads the policy again: the station serves,
// no logon asked for.
TEST_P(PoliticaNoInicio, APolicyLockThatEndsDuringTheStartLetsTheStationServe)
{
    ASSERT_NO_FATAL_FAILURE(travarPolitica());
    QString erro;
    ASSERT_TRUE(estacao->comecar(&erro)) << erro.toStdString();
    ASSERT_TRUE(esperarCondicao(
        [&] {
            return !estacao->rodando()
                || estacao->saida().contains("the security policy cannot be read now");
        },
        120000))
        << estacao->saida().toStdString();
    ASSERT_TRUE(escritorio.executar(QStringLiteral("COMMIT")).erro.ok());
    ASSERT_TRUE(esperarCondicao([&] { return !estacao->rodando() || estacao->aberta(); }, 120000))
        << estacao->saida().toStdString();
    const std::string saida = estacao->saida().toStdString();
    EXPECT_TRUE(estacao->aberta()) << saida;
    EXPECT_NE(saida.find("no logon required"), std::string::npos) << saida;
    EXPECT_TRUE(estacao->parar()) << estacao->saida().toStdString();
}

// A lock on the policy's table is the server's: a SQLite file's readers are
// not held by a writer.
INSTANTIATE_TEST_SUITE_P(
    Motores, PoliticaNoInicio, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
