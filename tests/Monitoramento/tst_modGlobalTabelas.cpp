/*
 * Loads the monitor's global tables from a prepared database into a ContextoMonitor and checks the
 * result field by field. Most tests change rows with SQL, run one loader and then look at the
 * context; others check functions that work on the connection alone. Two loaders stop at the first
 * bad value and keep what they had already set, so the tests also look at the entries before and
 * after the failure. Everything runs on both engines.
 */
#include "AmbienteMonitor.h"

#include "ContextoMonitor.h"
#include "comum/modGlobalTabelas.h"
#include "modRenomear.h"
#include "motor/CargaTabelas.h"
#include "terminal/PortaComunicacao.h"

#include <gtest/gtest.h>

namespace {

using namespace teste;

class TabelasGlobais : public TesteMonitor
{
protected:
    void SetUp() override
    {
        TesteMonitor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Made only here, because conexao() is usable only once the base SetUp has prepared the
        // database; hence the pointer member.
        contexto = std::make_unique<ContextoMonitor>(conexao());
    }

    std::unique_ptr<ContextoMonitor> contexto;
};

TEST_P(TabelasGlobais, EventTypesTakeTextColourListAndTheirRecordingBit)
{
    // The value is 1024 + 32 = 1056, with only bits 10 and 5 set. Types 1, 12 and 22 come out as
    // recorded, while type 3, whose bit is clear, does not.
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { (1 << 10) | (1 << 5) });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*contexto).ok);
    const auto &t = contexto->TiposEventos;
    EXPECT_EQ(t[1].Descricao, QStringLiteral("Porta esquecida aberta"));
    EXPECT_EQ(t[1].Imagem, 1);
    EXPECT_EQ(t[1].Cor, 255);
    EXPECT_EQ(t[1].Lista, 0);
    EXPECT_TRUE(t[1].Gravar);
    EXPECT_EQ(t[3].Cor, 16711680);
    EXPECT_FALSE(t[3].Gravar);
    // Types 12 and 22 share bit 5; 23 repeats the text of 9.
    EXPECT_TRUE(t[12].Gravar);
    EXPECT_TRUE(t[22].Gravar);
    EXPECT_EQ(t[23].Descricao, t[9].Descricao);
    EXPECT_EQ(
        t[28].Descricao, QStringLiteral("Urna de cartões cheia! Necessário esvaziar a urna. "));
    EXPECT_EQ(t[36].Descricao, QStringLiteral("Torniquete LIBERADO pelo Operador"));
    EXPECT_EQ(t[29].Lista, 0);
}

TEST_P(TabelasGlobais, RecordingFollowsEveryBitOrNone)
{
    // These types have no bit in the setting, so they stay unrecorded even when every bit is set.
    const int nunca[] = { 8, 10, 16, 17, 18, 19, 20, 25, 26, 27, 28, 35 };
    // (1 << 22) - 2 is 4194302, which sets bits 1 to 21 and leaves bit 0 clear.
    for (const qint32 bits : { 0, (1 << 22) - 2 }) {
        SCOPED_TRACE(bits);
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { bits });
        ASSERT_TRUE(modGlobal::CarregarTiposEventos(*contexto).ok);
        // Types count from 1 and kTiposEventos is itself a type, so the loop includes the upper
        // bound.
        for (int tipo = 1; tipo <= modGlobal::kTiposEventos; ++tipo) {
            const bool semBit
                = std::find(std::begin(nunca), std::end(nunca), tipo) != std::end(nunca);
            EXPECT_EQ(contexto->TiposEventos[tipo].Gravar, bits != 0 && !semBit) << "type " << tipo;
        }
    }
}

TEST_P(TabelasGlobais, ANullOrMissingSettingStopsTheEventTypesPartWay)
{
    for (const char *preparo :
        { "UPDATE Configuracoes SET GravaEventos = NULL", "DELETE FROM Configuracoes" }) {
        SCOPED_TRACE(preparo);
        // Cleared in each round, otherwise the entries of the round before would hide a loader
        // that set nothing.
        contexto->TiposEventos = {};
        exec(QLatin1String(preparo));
        const auto r = modGlobal::CarregarTiposEventos(*contexto);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.erro.isEmpty());
        // Type 1 has its fixed fields, not its bit; nothing after it is set.
        EXPECT_EQ(contexto->TiposEventos[1].Descricao, QStringLiteral("Porta esquecida aberta"));
        EXPECT_EQ(contexto->TiposEventos[1].Cor, 255);
        EXPECT_TRUE(contexto->TiposEventos[2].Descricao.isEmpty());
    }
}

TEST_P(TabelasGlobais, FunctionKeysTakeTheirRowsWithLinesOfSixteen)
{
    // The flags and the first text are bound as parameters, so each engine receives them in its
    // own form.
    exec(QStringLiteral("UPDATE Funcoes SET Habilitada = ?, Linha1 = ?, Linha2 = NULL, Tempo = 7, "
                        "LiberaCatraca = 2, "
                        "FazVerificacaoBiometrica = ? WHERE COD_FUNCAO = 3"),
        { true, QStringLiteral("ENTRADA"), true });
    exec(QStringLiteral("DELETE FROM Funcoes WHERE COD_FUNCAO = 9"));
    ASSERT_TRUE(modGlobal::CarregarFuncoes(*contexto).ok);
    const auto &f = contexto->Funcoes[3];
    EXPECT_TRUE(f.Habilitada);
    // "ENTRADA" has 7 letters and gets 9 blanks to reach 16. A Null line becomes 16 blanks, which
    // differs from the 16 NUL characters of a key that has no row.
    EXPECT_EQ(f.Linha1, QStringLiteral("ENTRADA         "));
    EXPECT_EQ(f.Linha2, QString(16, QLatin1Char(' ')));
    EXPECT_EQ(f.Tempo, 7);
    EXPECT_EQ(f.LiberaCatraca, 2);
    EXPECT_TRUE(f.FazVerificacaoBiometrica);
    EXPECT_FALSE(f.PermitirVisitantes);
    // No row for key 9: it keeps false, zero and NUL characters.
    EXPECT_EQ(contexto->Funcoes[9].Linha1, QString(16, QChar(0)));
}

TEST_P(TabelasGlobais, ABadFunctionRowStopsTheLoaderWithTheEarlierRowsTaken)
{
    // Key 2 is changed before key 1, yet the result expected below follows the order of the keys:
    // 1 complete, 2 up to the failing Tempo, 3 untouched.
    exec(QStringLiteral("UPDATE Funcoes SET Linha1 = 'UM', Tempo = NULL WHERE COD_FUNCAO = 2"));
    exec(QStringLiteral("UPDATE Funcoes SET Linha1 = 'DOIS' WHERE COD_FUNCAO = 1"));
    exec(QStringLiteral("UPDATE Funcoes SET Linha1 = 'TRES' WHERE COD_FUNCAO = 3"));
    const auto r = modGlobal::CarregarFuncoes(*contexto);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Tempo")));
    EXPECT_EQ(contexto->Funcoes[1].Linha1.trimmed(), QStringLiteral("DOIS"));
    EXPECT_EQ(contexto->Funcoes[2].Linha1.trimmed(), QStringLiteral("UM"))
        << "fields before the failure are set";
    EXPECT_EQ(contexto->Funcoes[3].Linha1, QString(16, QChar(0)));

    contexto->Funcoes = {};
    // Takes away the Null that stopped the first load, so that the key 12 written next is the only
    // thing left to fail.
    exec(QStringLiteral("UPDATE Funcoes SET Tempo = 0"));
    exec(QStringLiteral("UPDATE Funcoes SET COD_FUNCAO = 12 WHERE COD_FUNCAO = 0"));
    EXPECT_FALSE(modGlobal::CarregarFuncoes(*contexto).ok) << "a key outside 0 to 9";
}

TEST_P(TabelasGlobais, SmtpSettingsWithNullsGiveEmptyAndZero)
{
    // The prepared database holds Null in both fields. For these settings that is not an error,
    // unlike the Null in GravaEventos.
    ASSERT_TRUE(modGlobal::CarregarConfiguracaoSMTP(*contexto).ok);
    EXPECT_EQ(contexto->IPServidorSMTP, QString());
    EXPECT_EQ(contexto->PortaServidorSMTP, 0);
    exec(QStringLiteral(
        "UPDATE Configuracoes SET IPServidorSMTP = 'smtp.exemplo', PortaServidorSMTP = 587"));
    ASSERT_TRUE(modGlobal::CarregarConfiguracaoSMTP(*contexto).ok);
    EXPECT_EQ(contexto->IPServidorSMTP, QStringLiteral("smtp.exemplo"));
    EXPECT_EQ(contexto->PortaServidorSMTP, 587);
}

TEST_P(TabelasGlobais, OperatorsExistWhenSomeoneHasBothLoginAndPassword)
{
    EXPECT_FALSE(modGlobal::ExistemOperadores(conexao()));
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
    exec(QStringLiteral(
        "INSERT INTO Funcionarios (COD_PESSOA, Nome, Login) VALUES (1, 'Ana', 'ana')"));
    // The login is set but the password is still Null, so this person does not count as an
    // operator.
    EXPECT_FALSE(modGlobal::ExistemOperadores(conexao()));
    exec(QStringLiteral("UPDATE Funcionarios SET Login = '', Senha = ''"));
    EXPECT_TRUE(modGlobal::ExistemOperadores(conexao())) << "empty texts are not Null";
}

TEST_P(TabelasGlobais, PendingPassagesAreDeletedByTerminalFirstThenPerson)
{
    struct Caso
    {
        qint32 pessoa;
        qint16 zarvo;
        int restantes;
    } casos[] = { { 0, 0, 0 }, { 55, 3, 2 }, { 55, 0, 2 } };
    // The three rows are person 55 at terminal 1, 56 at 3 and 57 at 4. Zeros for both delete
    // everything; 55 with 3 deletes only the row of terminal 3; 55 with 0 deletes the row of
    // person 55. The last two each leave 2 rows.
    for (const Caso &c : casos) {
        // Joins both numbers into one for the trace: person 55 with terminal 3 shows as 55003.
        SCOPED_TRACE(c.pessoa * 1000 + c.zarvo);
        exec(QStringLiteral("DELETE FROM BilhetesTemp"));
        const QDateTime quando(QDate(2024, 3, 5), QTime(7, 4, 9));
        for (const auto &[pessoa, zarvo] :
            { std::pair { 55, 1 }, std::pair { 56, 3 }, std::pair { 57, 4 } })
            exec(QStringLiteral(
                     "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)"),
                { pessoa, zarvo, quando });
        ASSERT_TRUE(modGlobal::LimparBilhetesTemp(conexao(), c.pessoa, c.zarvo).ok());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")).toInt(), c.restantes);
        // A count of 2 would also result from deleting by person, so this checks that the row of
        // person 55 is still there and the terminal took precedence.
        if (c.zarvo == 3) {
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE COD_PESSOA = 55"))
                    .toInt(),
                1);
        }
    }
}

TEST_P(TabelasGlobais, OpeningTheTransportReadsTheTcpPortOutsideSerialMode)
{
    exec(QStringLiteral("UPDATE Configuracoes SET Porta = 3, PortaTCP = 3001"));
    // A mode no library serves: the port is read, the transport stays shut.
    contexto->DefinirLinha({ .Comunicacao = 7 });
    EXPECT_FALSE(modGlobal::AbrirPortaComunicacao(*contexto));
    EXPECT_EQ(contexto->Estado().PortaAberta().TCPIP, 3001);
    // Porta holds 3 in the table, yet the serial port stays 0, as this mode does not take it.
    EXPECT_EQ(contexto->Estado().PortaAberta().Serial, 0);
    EXPECT_EQ(contexto->Estado().PortaAberta().VelocidadeSerial, 9600);
    exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = NULL"));
    EXPECT_FALSE(modGlobal::AbrirPortaComunicacao(*contexto));
}

TEST_P(TabelasGlobais, RenamingIsLoadedFromTheDatabase)
{
    exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES ('Porta', 'Entrada')"));
    exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES (NULL, 'x')"));
    exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES ('Zarvo', 'Leitor')"));
    // Only the first pair counts: the second has a Null word and the third is never reached.
    EXPECT_EQ(modRenomear::CarregarRenomear(conexao()), 1) << "loading stops at the Null word";
    EXPECT_EQ(modRenomear::RenomearTexto(QStringLiteral("Porta fechada")),
        QStringLiteral("Entrada fechada"));
    // The word list is not part of the context and would outlive this test, so an empty list is
    // loaded to keep later tests from getting renamed texts.
    modRenomear::CarregarRenomear(QList<modRenomear::LinhaRenomear> {});
}

PORTARIS_AMBOS_MOTORES(TabelasGlobais);

} // namespace
