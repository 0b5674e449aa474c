// The settings the administration program loads at start, its event-type
// table and its link to the REP manager's database, on both engines.
#include "AmbienteCliente.h"

#include "CGerenciadorRepBD.h"
#include "modConfig.h"
#include "modEventos.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Checks what the start of the program reads from its database and the pure helpers around it. The
// loading tests change rows through exec, run CarregarConfiguracoes and compare the fields of the
// resulting Configuracao, so SQL is the input and the struct is the output. The event-type table
// and the path functions are checked without changing a row, and the REP link is followed through
// successive calls on one object that keeps its state between them.
class ConfigCliente : public teste::TesteCliente
{
protected:
    // Loads into a fresh struct, so nothing from an earlier load can hide a missed field. A failed
    // load is recorded but does not stop the test, since a function that returns a value cannot
    // use ASSERT; tests that expect a failure or need old values in the struct call
    // CarregarConfiguracoes themselves.
    modConfig::Configuracao carregar()
    {
        modConfig::Configuracao c;
        const modConfig::ResultadoCarga r = modConfig::CarregarConfiguracoes(conexao(), c);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        return c;
    }
};

TEST_P(ConfigCliente, ThePortFollowsTheCommunicationMode)
{
    // The two columns hold different numbers so the result tells which one was read: mode 0 takes
    // 3 from Porta, modes 1 and 2 take 3570 from PortaTCP.
    exec(QStringLiteral("UPDATE Configuracoes SET Porta = 3, PortaTCP = 3570"));
    for (auto [modo, porta] :
        { std::pair { 0, 3 }, std::pair { 1, 3570 }, std::pair { 2, 3570 } }) {
        exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?"), { modo });
        EXPECT_EQ(carregar().Porta, porta) << modo;
    }
}

TEST_P(ConfigCliente, RecordedEventKindsAreTheBitsOneToTwentyOne)
{
    struct Caso
    {
        // A QVariant, so that a case can also store NULL.
        QVariant bits;
        QList<int> ligados;
    };
    // Kind k is bit k of the stored number: 2 is bit 1 and switches on kind 1, while 1 is bit 0,
    // which belongs to no kind. NULL switches on nothing.
    const Caso casos[] = {
        { 2, { 1 } },
        { 1, {} },
        { QVariant(), {} },
        { (1 << 22) - 2,
            [] {
                // (1 << 22) - 2 is 4194302, with bits 1 to 21 set and bit 0 clear, so the whole
                // range is expected.
                QList<int> todos;
                for (int k = 1; k <= 21; ++k)
                    todos << k;
                return todos;
            }() },
        { (1 << 21) | (1 << 5), { 5, 21 } },
    };
    for (const Caso &c : casos) {
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { c.bits });
        const modConfig::Configuracao cfg = carregar();
        QList<int> ligados;
        // Kinds are gathered in ascending order and the lists are compared in order, so a case
        // must list its kinds ascending too, as { 5, 21 } does.
        for (int k = 1; k <= 21; ++k) {
            if (cfg.GravaEvento(k))
                ligados << k;
        }
        EXPECT_EQ(ligados, c.ligados) << c.bits.toString().toStdString();
    }
}

TEST_P(ConfigCliente, NullSmtpSettingsAndTheNoFingerListSizeTakeTheirDefaults)
{
    exec(
        QStringLiteral("UPDATE Configuracoes SET PortaServidorSMTP = NULL, IPServidorSMTP = NULL"));
    modConfig::Configuracao c = carregar();
    EXPECT_EQ(c.PortaServidorSMTP, 25);
    EXPECT_TRUE(c.IPServidorSMTP.isEmpty());
    // 2 and 3 are kept as sizes, while 7 falls back to 0.
    for (auto [valor, tamanho] :
        { std::pair { "2", 2 }, std::pair { "7", 0 }, std::pair { "3", 3 } }) {
        exec(QStringLiteral("UPDATE Parametros SET Valor = ? WHERE Nome = 'Utiliza500SemDigital'"),
            { QString::fromLatin1(valor) });
        EXPECT_EQ(carregar().TamanhoListaSemDigital, tamanho) << valor;
    }
    // With no parameter row at all the load must still succeed, and the size is 0.
    exec(QStringLiteral("DELETE FROM Parametros"));
    EXPECT_EQ(carregar().TamanhoListaSemDigital, 0);
}

TEST_P(ConfigCliente, FunctionKeysWithoutARowAreDisabledAndBlank)
{
    exec(QStringLiteral("DELETE FROM Funcoes WHERE COD_FUNCAO NOT IN (0, 3)"));
    exec(QStringLiteral("UPDATE Funcoes SET Habilitada = ?, Linha1 = 'ENTRADA', Tempo = 5, "
                        "LiberaCatraca = 2 WHERE COD_FUNCAO = 3"),
        { true });
    // Key 5 has no row but holds old values before the load. They must come out cleared, which a
    // struct fresh from carregar() could not show.
    modConfig::Configuracao c;
    c.Funcoes[5].Habilitada = true;
    c.Funcoes[5].Linha1 = QStringLiteral("antigo");
    ASSERT_TRUE(modConfig::CarregarConfiguracoes(conexao(), c).ok);
    EXPECT_TRUE(c.Funcoes[3].Habilitada);
    EXPECT_EQ(c.Funcoes[3].Linha1, QStringLiteral("ENTRADA"));
    EXPECT_EQ(c.Funcoes[3].Tempo, 5);
    EXPECT_EQ(c.Funcoes[3].LiberaCatraca, 2);
    for (int i : { 1, 2, 4, 5, 9 }) {
        EXPECT_FALSE(c.Funcoes[i].Habilitada) << i;
        EXPECT_TRUE(c.Funcoes[i].Linha1.isEmpty()) << i;
        EXPECT_EQ(c.Funcoes[i].Tempo, 0) << i;
    }
}

TEST_P(ConfigCliente, AValueOutsideItsTypeStopsTheLoadWithItsColumn)
{
    struct Caso
    {
        QString preparo;
        QString desfazer;
        const char *coluna;
    };
    // 300 is too large for the digit count, and key 12 lies outside the function keys. NULL is
    // refused in these two columns, although the SMTP settings accept it.
    const Caso casos[] = {
        { QStringLiteral("UPDATE Configuracoes SET NumDigitos = 300"),
            QStringLiteral("UPDATE Configuracoes SET NumDigitos = 14"),
            "Configuracoes.NumDigitos" },
        { QStringLiteral("UPDATE Configuracoes SET EtiqLinhas = NULL"),
            QStringLiteral("UPDATE Configuracoes SET EtiqLinhas = 5"), "Configuracoes.EtiqLinhas" },
        { QStringLiteral("UPDATE Auditoria SET Logoff = NULL"),
            QStringLiteral("UPDATE Auditoria SET Logoff = Login"), "Auditoria.Logoff" },
        { QStringLiteral("UPDATE Funcoes SET COD_FUNCAO = 12 WHERE COD_FUNCAO = 9"),
            QStringLiteral("UPDATE Funcoes SET COD_FUNCAO = 9 WHERE COD_FUNCAO = 12"),
            "COD_FUNCAO" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        exec(c.preparo);
        modConfig::Configuracao cfg;
        const modConfig::ResultadoCarga r = modConfig::CarregarConfiguracoes(conexao(), cfg);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.contains(QLatin1String(c.coluna))) << r.erro.toStdString();
        // The row is mended before the next case, which could otherwise stop at this column
        // instead of its own. The load that follows proves the repair and that a struct left by a
        // failed load can be used again.
        exec(c.desfazer);
        EXPECT_TRUE(modConfig::CarregarConfiguracoes(conexao(), cfg).ok);
    }
}

TEST_P(ConfigCliente, EventKindsCarryTheirTextsAndTheEmptyCodesStayBlank)
{
    modEventos::TabelaTiposEventos t;
    modEventos::CarregarTiposEventos(t);
    EXPECT_EQ(t[1].Descricao, QStringLiteral("Porta esquecida aberta"));
    EXPECT_EQ(t[1].Lista, 0);
    EXPECT_EQ(t[4].Cor, 32768);
    EXPECT_EQ(t[31].Descricao, QStringLiteral("Zarvo Acesso 2 fechado"));
    EXPECT_EQ(t[32].Cor, 255);
    for (int codigo : { 23, 25, 26, 27, 28, 35, 36 }) {
        EXPECT_TRUE(t[codigo].Descricao.isEmpty()) << codigo;
        EXPECT_EQ(t[codigo].Icone + t[codigo].Cor + t[codigo].Lista, 0) << codigo;
    }
    // Valid codes run from 1 to 36; both neighbours of that range and a negative code throw.
    for (int codigo : { 0, 37, -1 })
        EXPECT_THROW((void)t[codigo], std::out_of_range) << codigo;
    // The table is filled again after the text offset changes, and kind 1 must then carry the text
    // now found under 6601.
    modInternacional::DefinirDeslocamento(35000);
    modEventos::CarregarTiposEventos(t);
    EXPECT_EQ(t[1].Descricao, modInternacional::CarregarTexto(6601));
    EXPECT_NE(t[1].Descricao, QStringLiteral("Porta esquecida aberta"));
}

TEST(ConfigPastas, PathsSplitAtTheirLastSeparator)
{
    // The separator stays with the directory, so directory and name joined give the path back.
    EXPECT_EQ(modConfig::ObterDiretorio(QStringLiteral("C:\\Dados\\saida.txt")),
        QStringLiteral("C:\\Dados\\"));
    EXPECT_EQ(modConfig::ObterNomeArquivo(QStringLiteral("C:\\Dados\\saida.txt")),
        QStringLiteral("saida.txt"));
    // Without a slash, the drive's colon is the separator.
    EXPECT_EQ(modConfig::ObterDiretorio(QStringLiteral("A:saida.txt")), QStringLiteral("A:"));
    EXPECT_EQ(
        modConfig::ObterNomeArquivo(QStringLiteral("A:saida.txt")), QStringLiteral("saida.txt"));
    EXPECT_EQ(modConfig::ObterDiretorio(QStringLiteral("/srv/export/a.txt")),
        QStringLiteral("/srv/export/"));
    EXPECT_TRUE(modConfig::ObterNomeArquivo(QString()).isEmpty());
    // An empty path has no name, yet its directory is not empty: it still ends in a slash.
    EXPECT_TRUE(modConfig::ObterDiretorio(QString()).endsWith(QLatin1Char('/')));
}

TEST_P(ConfigCliente, TheRepLinkIsOnOnlyWhenEnabledAndReachable)
{
    // One object serves the whole test, because the flag it keeps after a failed connection is
    // part of what is checked. Comparing with a filled optional also makes an empty answer fail.
    CGerenciadorRepBD rep;
    // The row of a new installation: off, and no connection is tried.
    EXPECT_EQ(rep.GetServidor(conexao(), contexto->Cifrel(), true), std::optional<bool>(false));
    EXPECT_EQ(rep.Connection(), nullptr);
    EXPECT_EQ(rep.GetHabilitada(), QStringLiteral("False"));

    // Enabled, on a file database that is not there: the message, and off
    // for the run while the row still says enabled.
    QTemporaryDir pasta;
    // The folder exists but the file in it was never created, so the connection has to fail.
    exec(QStringLiteral("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = NULL, "
                        "CaminhoBD = ?"),
        { true, pasta.filePath(QStringLiteral("falta.db")) });
    EXPECT_EQ(rep.GetServidor(conexao(), contexto->Cifrel(), true), std::optional<bool>(false));
    // With the engine's details after the text.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_TRUE(caixa->pedidos[0].texto.startsWith(modInternacional::CarregarTexto(13660)));
    EXPECT_TRUE(caixa->pedidos[0].texto.contains(QStringLiteral("falta.db")));
    EXPECT_EQ(rep.GetHabilitada(), QStringLiteral("False"));
    EXPECT_EQ(rep.GetDBRepTipo(), QStringLiteral("False"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesIntegracao WHERE "
                                    "Habilitada = ?"),
                  { true }),
        1);

    // Without the start's test the stored flag answers.
    EXPECT_EQ(rep.GetServidor(conexao(), contexto->Cifrel(), false), std::optional<bool>(true));
    // Closing twice must do no harm, and no connection may remain.
    rep.FechaConexao();
    rep.FechaConexao();
    EXPECT_EQ(rep.Connection(), nullptr);
}

// Runs the TEST_P cases above once for each engine; without it they would not run. The path test
// is a plain TEST and does not depend on it.
PORTARIS_AMBOS_MOTORES(ConfigCliente);

} // namespace
