/*
 * Exercises the object that holds the settings row in memory, against a real database. A
 * connection is handed over first, then the row is read, values are changed in memory, and a
 * separate call writes them back. Getters return an optional value, so a missing row or a Null
 * column can be told apart from a real false or zero.
 */
#include "AmbienteMonitor.h"

#include "comum/CConfiguracoesBD.h"

#include <gtest/gtest.h>

namespace {

using namespace teste;

using ConfiguracoesBD = TesteBanco;

TEST_P(ConfiguracoesBD, ReadsChangesAndWritesTheSettingsRow)
{
    exec(QStringLiteral(
             "UPDATE Configuracoes SET DesabilitaWebServer = ?, IntervaloBuscaTemplate = 10"),
        { false });
    CConfiguracoesBD c;
    ASSERT_TRUE(c.SetConexao(&conexao()));
    ASSERT_TRUE(c.LerConfiguracoes());
    EXPECT_EQ(c.GetDesabilitaWebServer(), false);
    EXPECT_EQ(c.GetIntervaloBuscaTemplate(), 10);
    EXPECT_EQ(c.GetTempoEsperaAutorizacao(), 15);
    c.SetDesabilitaWebServer(true);
    c.SetTempoEsperaAutorizacao(200);
    EXPECT_EQ(c.GetDesabilitaWebServer(), true);
    EXPECT_FALSE(valor(QStringLiteral("SELECT DesabilitaWebServer FROM Configuracoes")).toBool())
        << "nothing is written before AtualizarConfiguracoes";
    ASSERT_TRUE(c.AtualizarConfiguracoes());
    EXPECT_TRUE(valor(QStringLiteral("SELECT DesabilitaWebServer FROM Configuracoes")).toBool());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT TempoEsperaAutorizacao FROM Configuracoes")).toInt(), 200);
    // A second object has nothing in memory, so the values it gives must have come from the stored
    // row.
    CConfiguracoesBD outro;
    ASSERT_TRUE(outro.SetConexao(&conexao()));
    ASSERT_TRUE(outro.LerConfiguracoes());
    EXPECT_EQ(outro.GetDesabilitaWebServer(), true) << "a stored yes reads as yes";
    EXPECT_EQ(outro.GetTempoEsperaAutorizacao(), 200);
}

TEST_P(ConfiguracoesBD, NullsAndClosedConnectionsAreFailures)
{
    exec(QStringLiteral("UPDATE Configuracoes SET DesabilitaWebServer = NULL"));
    CConfiguracoesBD c;
    EXPECT_FALSE(c.LerConfiguracoes()) << "no connection yet";
    platform::database::Conexao fechada;
    EXPECT_FALSE(c.SetConexao(&fechada));
    EXPECT_FALSE(c.SetConexao(nullptr));
    ASSERT_TRUE(c.SetConexao(&conexao()));
    // A refused connection does not replace the accepted one, so the read that follows still
    // works.
    EXPECT_FALSE(c.SetConexao(&fechada));
    ASSERT_TRUE(c.LerConfiguracoes()) << "the connection kept before is used";
    EXPECT_FALSE(c.GetDesabilitaWebServer().has_value());
    // The Null does not make the read fail. It surfaces in the getter, which gives no value and
    // leaves an error behind.
    EXPECT_FALSE(c.Erro().ok());
    exec(QStringLiteral("DELETE FROM Configuracoes"));
    // Reading an empty table succeeds too; only the getters show that there was no row.
    ASSERT_TRUE(c.LerConfiguracoes());
    EXPECT_FALSE(c.GetHabilitarRelogioSegundos().has_value()) << "no row";
}

PORTARIS_AMBOS_MOTORES(ConfiguracoesBD);

} // namespace
