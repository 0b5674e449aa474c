// The settings save with its change audit, on both engines: the entries and
// their order, the columns written, the event bits, the counter reset, the
// credentials, the function keys taken from the terminals, and the rollback
// of everything when a step fails.
#include "AmbienteCliente.h"

#include "CCifrel.h"
#include "modConfig.h"

#include <gtest/gtest.h>

namespace {

// Each test edits a copy of carregada and saves it with salvar(), which treats carregada as the
// state before the change. Another station is imitated by an UPDATE sent between the load and the
// save.
class SalvarConfiguracoes : public teste::TesteCliente
{
protected:
    // GoogleTest does not leave this function when the base SetUp skips or fails. The early return
    // keeps the code below from using a context or connection that may not be ready.
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // This name ends up in the NOME column of the audit entries, so it is set before a test
        // can save.
        contexto->OperadorSessao.Nome = QStringLiteral("Admin");
        contexto->OperadorSessao.CodPessoa = 1;
        carregada = carregar();
    }

    // A failed load marks the test as failed but still returns the structure, since a fatal
    // assertion cannot be used in a function that returns a value.
    modConfig::Configuracao carregar()
    {
        modConfig::Configuracao c;
        const modConfig::ResultadoCarga r = modConfig::CarregarConfiguracoes(conexao(), c);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        return c;
    }

    // After a save the new configuration becomes the base of the next one without being read
    // again, so changes by another station stay unseen until carregar() is called. When the save
    // fails, the assertion leaves this function before carregada moves on.
    void salvar(const modConfig::Configuracao &nova)
    {
        const auto e
            = modConfig::SalvarConfiguracoes(conexao(), contexto->Politica(), carregada, nova);
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        carregada = nova;
    }

    // Returns the texts in the order written, from all saves since the trail was last emptied;
    // tests with several saves look at last() or clear the table first.
    QStringList entradas()
    {
        QStringList d;
        auto r = conexao().consultar(QStringLiteral("SELECT DescAlt, TpEvento, Login FROM "
                                                    "TrilhaAuditoria ORDER BY IDAUDITORIA"));
        EXPECT_TRUE(r.ok());
        for (; !r.eof(); r.proximo()) {
            EXPECT_EQ(r.texto(QStringLiteral("TpEvento")), QStringLiteral("CONFIGURACOES"));
            d << r.texto(QStringLiteral("DescAlt"));
        }
        return d;
    }

    // funcoes is a variant so that a terminal can be stored with NULL. The eleven placeholders
    // take the number, the functions and nine times false; a column added as a placeholder needs
    // that 9 raised too.
    void terminal(int numero, const QVariant &funcoes)
    {
        exec(QStringLiteral("INSERT INTO Zarvos (Numero, FuncoesHabilitadas, ExibirFoto, "
                            "Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional, "
                            "ReleSirene, DuracaoSirene, Leitor1BaixaAutomatica, "
                            "Leitor2BaixaAutomatica, BalcaoBidirecional, UsaBiometria, "
                            "EquipamentoBiometria, HabMsgVerLeitor2) "
                            "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 1, ?)"),
            QVariantList { numero, funcoes } + QVariantList(9, false));
    }

    modConfig::Configuracao carregada;
};

TEST_P(SalvarConfiguracoes, AnUnchangedConfigurationWritesNothing)
{
    // Another station's change after this run loaded stays, unrecorded.
    exec(QStringLiteral("UPDATE Configuracoes SET EtiqLinhas = 9"));
    // Both sides of the comparison are the loaded configuration, so nothing differs, although the
    // table now holds 9. Writing all columns back would have undone the other station's change.
    salvar(carregada);
    EXPECT_TRUE(entradas().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT EtiqLinhas FROM Configuracoes")).toInt(), 9);
}

TEST_P(SalvarConfiguracoes, ChangedSettingsAreEnteredInTableOrder)
{
    // Known values are stored and loaded first, so that the changes made below differ from them.
    exec(QStringLiteral("UPDATE Configuracoes SET EtiqLinhas = 9"));
    exec(QStringLiteral("UPDATE Funcoes SET Linha1 = 'A', Linha2 = 'B' WHERE COD_FUNCAO = 3"));
    carregada = carregar();
    modConfig::Configuracao nova = carregada;
    // The fields are assigned in an order unlike that of the expected entries, the second display
    // line before the first. The order must come from the save and not from the caller.
    nova.Funcoes[3].Linha2 = QStringLiteral("saida");
    nova.Funcoes[3].Linha1 = QStringLiteral("Entrada");
    nova.AuditoriaLogin = !nova.AuditoriaLogin;
    nova.EtiqMargemSuperior = 1.25f;
    nova.EtiqColunas = 3;
    nova.ListaOffline = 2;
    nova.CompMinDigitSenha = 6;
    nova.TempoEsperaAutorizacao = 7;
    // Changed by the operator, but another station stored the same value
    // meanwhile: written, without an entry.
    nova.EtiqLinhas = 7;
    // Three values meet here: 9 as loaded, 7 from the operator and 7 already stored. An entry
    // depends on the stored value changing, and it does not.
    exec(QStringLiteral("UPDATE Configuracoes SET EtiqLinhas = 7"));
    salvar(nova);
    // Nine fields were changed and eight entries are expected: the number of label rows is the one
    // without.
    EXPECT_EQ(entradas(),
        (QStringList { QStringLiteral("Zarvos: Lista Offline"),
            QStringLiteral("Crachás: Margem Superior"),
            QStringLiteral("Crachás: Colunas por Folha"),
            QStringLiteral("Avançadas: Tempo espera da autorização"),
            QStringLiteral("Segurança: Tamanho mínimo da senha"),
            QStringLiteral("Segurança: Auditoria - Login"),
            QStringLiteral("Funções: Função 3 - Display Linha 1"),
            QStringLiteral("Funções: Função 3 - Display Linha 2") }));
    // Read back through the normal load, which checks that the columns written are the ones read.
    const modConfig::Configuracao lida = carregar();
    EXPECT_EQ(lida.Funcoes[3].Linha1, QStringLiteral("Entrada"));
    EXPECT_EQ(lida.Funcoes[3].Linha2, QStringLiteral("saida"));
    EXPECT_FLOAT_EQ(lida.EtiqMargemSuperior, 1.25f);
    EXPECT_EQ(lida.EtiqColunas, 3);
    EXPECT_EQ(lida.ListaOffline, 2);
    EXPECT_EQ(lida.CompMinDigitSenha, 6);
    EXPECT_EQ(lida.TempoEsperaAutorizacao, 7);
    EXPECT_EQ(lida.AuditoriaLogin, nova.AuditoriaLogin);
    // The entry names the operator.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE NOME = 'Admin'")).toInt(),
        8);
    // A letter case of its own is a change of a text.
    nova.Funcoes[3].Linha2 = QStringLiteral("Saida");
    salvar(nova);
    // The two texts differ only in the case of the first letter, so the comparison must be exact.
    EXPECT_EQ(entradas().last(), QStringLiteral("Funções: Função 3 - Display Linha 2"));
}

TEST_P(SalvarConfiguracoes, RecordedEventsAreBitsOneToTwentyOne)
{
    // armazenado is the mask in the table before the load and esperado the one after the save.
    struct Caso
    {
        const char *nome;
        qint64 armazenado;
        QList<int> ligados; // the new flags, from all set at load
        qint64 esperado;
        int entradas;
    };
    // 2 to the power of 22, less 2, sets bits 1 to 21 and leaves bits 0 and 22 clear.
    const qint64 todos = (qint64(1) << 22) - 2;
    // Flag 1 is bit 1, so it alone gives a mask of 2, and unticking the other twenty gives 20
    // entries. In the last case bits 0 and 22 disappear as well, but the entries remain 21.
    const Caso casos[] = {
        { "all unticked", todos, {}, 0, 21 },
        { "only card passage", todos, { 1 }, 2, 20 },
        { "bits 0 and 22 dropped", todos | 1 | (qint64(1) << 22), QList<int> {}, 0, 21 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Needed in each round, because the number of entries is compared with this case alone.
        exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { c.armazenado });
        carregada = carregar();
        modConfig::Configuracao nova = carregada;
        nova.GravaEventos.fill(false);
        // The flags are numbered from 1 like their bits, while the array starts at 0.
        for (int k : c.ligados)
            nova.GravaEventos[std::size_t(k - 1)] = true;
        salvar(nova);
        EXPECT_EQ(valor(QStringLiteral("SELECT GravaEventos FROM Configuracoes")).toLongLong(),
            c.esperado);
        EXPECT_EQ(entradas().size(), c.entradas);
    }
    // Unused bits go at the next save without an entry, and a bit another
    // station set meanwhile stays while the operator's own change is made.
    exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
    exec(
        QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 1 | 4 | (qint64(1) << 22) });
    carregada = carregar();
    // Adds bit 5 after the load, so the loaded flags do not know of it.
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"),
        { 1 | 4 | 32 | (qint64(1) << 22) });
    modConfig::Configuracao nova = carregada;
    nova.GravaEventos[0] = true;
    salvar(nova);
    // Of the stored bits, 1 and the one at 22 are unused and go. 4 stays, 32 is kept from the
    // other station and 2 is the operator's change, which makes 38. Writing the mask from the
    // loaded flags would have lost the 32.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT GravaEventos FROM Configuracoes")).toLongLong(), 2 | 4 | 32);
    EXPECT_EQ(
        entradas(), QStringList { QStringLiteral("Banco de Dados: Eventos - Passagem de Cartão") });
}

TEST_P(SalvarConfiguracoes, ANewThresholdResetsEveryFailedLogonCount)
{
    // The last arguments are the failed logon counts, 2 and 3, which add up to the 5 checked
    // below.
    operador(10, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x1"), 1, false, 2);
    operador(11, QStringLiteral("Rui"), QStringLiteral("rui"), QStringLiteral("x2"), 1, false, 3);
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    carregada = carregar();
    const auto falhas = [this] {
        return contar(QStringLiteral("SELECT SUM(CountSenhaInvalida) FROM Funcionarios"));
    };
    modConfig::Configuracao nova = carregada;
    // Another setting of the same policy is changed first, to show that the counts react to the
    // threshold only.
    nova.CompMinDigitSenha = 4;
    salvar(nova);
    EXPECT_EQ(falhas(), 5);
    // From 3 to 5. The new limit clears the counts of both operators, not only of those who had
    // reached the old one.
    nova.BloqueioAposNMalSucedidas = 5;
    salvar(nova);
    EXPECT_EQ(falhas(), 0);
    EXPECT_EQ(
        entradas().last(), QStringLiteral("Segurança: Bloqueio de conta após quantas tentativas"));
}

TEST_P(SalvarConfiguracoes, DisabledKeysLeaveEveryTerminalAndTheOtherBitsStay)
{
    // Function 3 has the value 16 in these masks. The terminals cover it together with another
    // bit, alone, absent, and with no mask at all.
    terminal(1, 16 | 4);
    terminal(2, 16);
    terminal(3, 4 | 2048);
    terminal(4, QVariant());
    // Done before the load, so that disabling function 3 below is a real change.
    exec(QStringLiteral("UPDATE Funcoes SET Habilitada = ? WHERE COD_FUNCAO IN (1, 3, 9)"),
        { true });
    carregada = carregar();
    modConfig::Configuracao nova = carregada;
    nova.Funcoes[3].Habilitada = false;
    salvar(nova);
    const auto funcoes = [this](int numero) {
        return valor(
            QStringLiteral("SELECT FuncoesHabilitadas FROM Zarvos WHERE Numero = ?"), { numero });
    };
    // 20 becomes 4 and 16 becomes 0, while 2052 has no such bit and stays. Only the bit of the
    // disabled function may be cleared.
    EXPECT_EQ(funcoes(1).toLongLong(), 4);
    EXPECT_EQ(funcoes(2).toLongLong(), 0);
    EXPECT_EQ(funcoes(3).toLongLong(), 4 | 2048);
    // A terminal without a mask keeps NULL and is not turned into 0.
    EXPECT_TRUE(funcoes(4).isNull());
    // Removing the key from the terminals adds no entry of its own.
    EXPECT_EQ(
        entradas(), QStringList { QStringLiteral("Funções: Função 3 - Habilitada/Desabilitada") });
}

TEST_P(SalvarConfiguracoes, ComplexityIsStoredInTheFormItsColumnTakes)
{
    // Both states are saved in turn, each checked in the column, in the policy's own answer and in
    // a new load.
    for (bool ligada : { true, false }) {
        SCOPED_TRACE(ligada);
        modConfig::Configuracao nova = carregada;
        nova.HabComplexidadeSenha = ligada;
        salvar(nova);
        const QVariant v
            = valor(QStringLiteral("SELECT HabComplexidadeSenha FROM PoliticaSeguranca"));
        // On PostgreSQL the column holds text, so the exact form matters there: 1 or 0, not a
        // word.
        if (postgres()) {
            EXPECT_EQ(v.toString(), ligada ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // The monitor's policy and this program's load read it alike.
        EXPECT_EQ(contexto->Politica().VerifyPasswordStrength(QStringLiteral("abcdef")),
            std::optional<bool>(!ligada));
        EXPECT_EQ(carregar().HabComplexidadeSenha, ligada);
    }
    // A stored word counts by its meaning: no change, no entry.
    exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
    if (postgres()) {
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabComplexidadeSenha = 'True'"));
        carregada = carregar();
        modConfig::Configuracao nova = carregada;
        nova.HabComplexidadeSenha = false;
        // Loaded as True, changed to false by the operator, and meanwhile stored as False by
        // another station. The stored word already means the new value, so nothing is recorded.
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabComplexidadeSenha = 'False'"));
        salvar(nova);
        EXPECT_TRUE(entradas().isEmpty());
    }
}

TEST_P(SalvarConfiguracoes, CredentialsFollowThePolicyOnceEach)
{
    operador(10, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    // Marks the credentials as stored in plain form, so that the first save has something to
    // encipher.
    exec(QStringLiteral("UPDATE Funcionarios SET CriptedData = ?"), { false });
    const CCifrel &cifrel = contexto->Cifrel();
    modConfig::Configuracao nova = carregada;
    nova.HabilitarCriptoSenhaLogin = true;
    salvar(nova);
    const auto login = [this] {
        return valor(QStringLiteral("SELECT Login FROM Funcionarios WHERE COD_PESSOA = 10"))
            .toString();
    };
    // Comparing with a fresh encipherment works only because CriptText gives the same result for
    // the same text.
    EXPECT_EQ(login(), cifrel.CriptText(QStringLiteral("ana")));
    EXPECT_EQ(entradas(),
        QStringList { QStringLiteral("Segurança: Armazenar senhas com criptografia Senha/Login") });
    // Saved again with the setting still on: nothing enciphered twice.
    nova.EtiqFoto = !nova.EtiqFoto;
    // An unrelated change makes this a save with something to write while the setting stays on. It
    // accounts for the second entry counted below.
    salvar(nova);
    EXPECT_EQ(login(), cifrel.CriptText(QStringLiteral("ana")));
    EXPECT_EQ(entradas().size(), 2);
    // Switching the setting off must restore the plain login and password exactly, so the way back
    // is tested on the same row.
    nova.HabilitarCriptoSenhaLogin = false;
    salvar(nova);
    EXPECT_EQ(login(), QStringLiteral("ana"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 10")).toString(),
        QStringLiteral("Segredo1"));
}

TEST_P(SalvarConfiguracoes, MissingRowsAreAddedAndThePortFollowsTheMode)
{
    exec(QStringLiteral("DELETE FROM Funcoes WHERE COD_FUNCAO = 6"));
    exec(QStringLiteral("DELETE FROM Parametros"));
    // The table keeps two ports: Porta for mode 0 and PortaTCP for mode 1. The configuration has a
    // single Porta field, whose column depends on the mode.
    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = 0, Porta = 2, PortaTCP = 3570"));
    carregada = carregar();
    modConfig::Configuracao nova = carregada;
    nova.TamanhoListaSemDigital = 2;
    nova.Comunicacao = 1;
    // Equal to the stored PortaTCP, so changing the mode does not count as changing the port and
    // only the mode gets an entry.
    nova.Porta = 3570;
    salvar(nova);
    EXPECT_EQ(entradas(),
        (QStringList { QStringLiteral("Zarvos: Forma de Comunicação"),
            QStringLiteral("Avançadas: Habilitar lista estendida sem digitais cadastradas") }));
    // The missing function row is created by the save even though no field of that function was
    // edited.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcoes WHERE COD_FUNCAO = 6")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"),
                  { QStringLiteral("Utiliza500SemDigital") })
                  .toString(),
        QStringLiteral("2"));
    // The port of the mode that was left keeps its 2 and is not overwritten with 3570.
    EXPECT_EQ(valor(QStringLiteral("SELECT Porta FROM Configuracoes")).toInt(), 2);
    nova.Porta = 4000;
    salvar(nova);
    EXPECT_EQ(entradas().last(), QStringLiteral("Zarvos: Porta de Comunicação"));
    EXPECT_EQ(valor(QStringLiteral("SELECT PortaTCP FROM Configuracoes")).toInt(), 4000);
    // The new port went to the column of the current mode only.
    EXPECT_EQ(valor(QStringLiteral("SELECT Porta FROM Configuracoes")).toInt(), 2);
}

TEST_P(SalvarConfiguracoes, AFailingStepUndoesEverything)
{
    operador(10, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x1"), 1, false, 2);
    terminal(1, 16);
    // The changes reach several tables: the settings, the policy, the failed logon counts, the
    // terminals and the functions. A rollback that covered only some of them would show below.
    modConfig::Configuracao nova = carregada;
    nova.EtiqLinhas = 8;
    nova.BloqueioAposNMalSucedidas = 4;
    nova.Funcoes[3].Habilitada = false;
    // Longer than the display line's column: refused by the database.
    nova.Funcoes[9].Linha1 = QStringLiteral("x").repeated(40);
    // Called directly, because salvar() asserts success. carregada stays as it was before the
    // failed attempt.
    const auto e = modConfig::SalvarConfiguracoes(conexao(), contexto->Politica(), carregada, nova);
    EXPECT_FALSE(e.ok());
    // The audit entries belong to the same transaction, so a refused change leaves no trace of
    // having been made.
    EXPECT_TRUE(entradas().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT EtiqLinhas FROM Configuracoes")).toInt(),
        carregada.EtiqLinhas);
    // The new threshold would have set this count to 0, and the disabled key would have cleared
    // the 16 below.
    EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT FuncoesHabilitadas FROM Zarvos")), 16);
    // The connection is fit for the next save.
    nova.Funcoes[9].Linha1.clear();
    // The base is still the state before the failure, so the same changes are found and written
    // again, now without the text that was too long.
    salvar(nova);
    EXPECT_EQ(valor(QStringLiteral("SELECT EtiqLinhas FROM Configuracoes")).toInt(), 8);
}

PORTARIS_AMBOS_MOTORES(SalvarConfiguracoes);

} // namespace
