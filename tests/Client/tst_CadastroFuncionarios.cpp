// The employee register without a window, on both engines: a new employee,
// the encodings of the row the monitor and the login read, the operator
// columns with the cipher on and off, the operator's rights by level and
// the card search, each driven through the record bar.

#include "CaixaRoteiro.h"
#include "TesteCadastroFuncionarios.h"

#include "CCifrel.h"
#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Abas = CadastroFuncionarios::EstadoAbas;

// One row of the tab table: the level of the operator at the screen, the level of the employee
// shown, and the tabs that pair should leave enabled.
struct CasoAbas
{
    qint32 operador;
    // An invalid variant means the employee has no level, which is not the same as level 0:
    // operator 2 gets two tabs for the first and none for the second.
    QVariant funcionario;
    // The flags are positional. The third is the provisional cards tab, as the row for operator 7
    // shows, where only that one differs from the previous state.
    Abas esperadas;
};

// AbasPorNivel is called directly, with no form or database. Its third argument is the state
// before the call, which comes back unchanged for pairs without a rule of their own, such as 4 / 0
// and 6 / 1.
TEST(AbasFuncionario, FramesFollowTheLevelsOfOperatorAndEmployee)
{
    const Abas todas { true, true, true, true, true, true };
    const Abas nenhuma { false, false, false, false, false, false };
    const Abas portaria { true, false, true, false, false, false };
    // Matches none of the three fixed sets above, so a state that was passed through cannot be
    // mistaken for one the levels chose.
    const Abas anteriores { false, true, false, true, false, true };
    const QVariant nulo;
    // The pairs sit on both sides of each boundary. Operator 3 gets everything for an employee of
    // level 6 or of no level, but nothing for level 0 or for its own level 3. Operator 2 is closed
    // to level 6 yet open to 1 and 7.
    const CasoAbas casos[] = {
        { 0, 3, todas },
        { 1, nulo, nenhuma },
        { 2, nulo, portaria },
        { 2, 1, portaria },
        { 2, 7, portaria },
        { 2, 0, nenhuma },
        { 2, 6, nenhuma },
        { 5, 4, portaria },
        { 5, 3, nenhuma },
        { 3, 6, todas },
        { 3, nulo, todas },
        { 3, 0, nenhuma },
        { 3, 3, nenhuma },
        // level 7 opens the provisional cards and leaves the rest as it was
        { 7, 0, { false, true, true, true, false, true } },
        { 4, 0, anteriores },
        { 6, 1, anteriores },
    };
    for (const auto &c : casos) {
        // Names the pair in a failure, as in "5 / 3"; an employee without a level prints as
        // nothing after the slash.
        SCOPED_TRACE(
            testing::Message() << c.operador << " / " << c.funcionario.toString().toStdString());
        EXPECT_EQ(
            CadastroFuncionarios::AbasPorNivel(c.operador, c.funcionario, anteriores), c.esperadas);
    }
}

// Runs each case once per engine. SetUp prepares the database and the message script, the test
// adds its own rows, and only then does abrir() open the register, so that the rows are there to
// be loaded. After that the tests act through the bar and Campos and read the result back with
// SQL.
class CadastroFuncionariosBanco : public teste::TesteCadastroFuncionarios
{
protected:
    void SetUp() override
    {
        TesteCadastroFuncionarios::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the lines below would go on with a fixture that was never finished.
        if (IsSkipped() || HasFatalFailure())
            return;
        modGlobal::DefinirCaixaMensagem(roteiro);
        // The tests that compare trilha() count on the audit of employee changes being on.
        exec(QStringLiteral("UPDATE Auditoria SET AltCadFunc = ?"), { true });
        departamento = departamentoDeTeste(empresa);
        // Returns the zone and takes perfil along; novo() uses both, so this has to come before
        // any new employee.
        zona = zonaEPerfilDeTeste(perfil);
    }
    // May be called again within a test, to reload rows changed by SQL or to open the register at
    // another level.
    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        // Set before the register opens, so the first row is already shown with the rights of this
        // level.
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        contexto->DefinirRelogio([this] { return agora; });
        // Both clocks read the member at each call instead of a copied time, so a test that moves
        // agora moves the time the open register sees.
        abrirCadastro([this] { return agora; });
    }

    // An administrator, so that other levels may be given.
    void administrador()
    {
        funcionario(90, QStringLiteral("Root"),
            { { QStringLiteral("NivelDeAcesso"), 0 },
                { QStringLiteral("Login"), QStringLiteral("root") },
                { QStringLiteral("Senha"), QStringLiteral("x") } });
    }
    // The barcode is the number with a B in front, so 312 gets B312 and a lookup that returned the
    // wrong one of the two columns would show.
    void cartao(const QString &numero, qint32 cod)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "DarBaixa, Offline) VALUES (?, ?, ?, ?, ?)"),
            { numero, QString(QStringLiteral("B") + numero), cod, false, false });
    }
    // Writes the policy straight to the table. One test calls it with the register already open
    // and expects the very next save to follow it.
    void cifrar(bool ligado)
    {
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"),
            { ligado });
    }

    // A new employee with the data a save needs, then what the case changes.
    void novo(const QString &nome)
    {
        // Comes first because Novo fills Campos with its defaults; values set earlier would be
        // lost to them.
        bar->Clicar(Ferramenta::Novo);
        auto &c = cadastro->Campos;
        c.nome = nome;
        c.codEmpresa = empresa;
        c.codDepartamento = departamento;
        c.codZt = zona;
        c.codPerfil = perfil;
    }
    // For saves that must succeed; a test that expects a refusal clicks Salvar itself. On failure
    // the output carries the messages shown, which tell why the save was refused. The assertion
    // leaves only this helper, so the calling test still runs on.
    void salvar()
    {
        bar->Clicar(Ferramenta::Salvar);
        ASSERT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    }
    // Finds the row by name, so names must be unique within a test and a renamed employee has to
    // be asked for by the new name. The column goes into the text because SQL cannot bind an
    // identifier; the name is bound.
    QVariant coluna(const QString &nome, const QString &col)
    {
        return valor(
            QStringLiteral("SELECT %1 FROM Funcionarios WHERE Nome = ?").arg(col), { nome });
    }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

    // The 41 seconds matter: they tell a value cut to the minute from one stored whole.
    QDateTime agora { QDate(2026, 3, 9), QTime(14, 25, 41) };
    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
};

TEST_P(CadastroFuncionariosBanco, ANewEmployeeStartsWithTheDefaultsAndGetsOnePessoasRow)
{
    // The row on screen before Novo holds the opposite of the expected defaults: no forced change,
    // a level and a user name. A value left over from it would fail the checks below.
    funcionario(5, QStringLiteral("Zé"),
        { { QStringLiteral("PrecisaAlterarSenha"), false }, { QStringLiteral("NivelDeAcesso"), 1 },
            { QStringLiteral("Login"), QStringLiteral("ze") },
            { QStringLiteral("Senha"), QStringLiteral("x") } });
    abrir();
    // Starts away from the data tab, so that the return to it is Novo's doing.
    cadastro->SelecionarAba(CadastroFuncionarios::AbaFotos);
    bar->Clicar(Ferramenta::Novo);
    ASSERT_TRUE(bar->Editando());
    const auto &c = cadastro->Campos;
    EXPECT_EQ(cadastro->AbaAtual, CadastroFuncionarios::AbaDados);
    EXPECT_FALSE(c.rota);
    EXPECT_TRUE(c.antipassback);
    EXPECT_TRUE(cadastro->AntipassbackHabilitado());
    EXPECT_TRUE(c.entradas);
    EXPECT_FALSE(c.bloqueado);
    EXPECT_FALSE(c.periodo);
    // The blocking period starts at the current minute without its seconds, 14:25:00 for a clock
    // at 14:25:41.
    const QDateTime minuto(agora.date(), QTime(14, 25));
    EXPECT_EQ(c.inicioBloqueio, minuto);
    EXPECT_EQ(c.fimBloqueio, minuto);
    EXPECT_TRUE(c.forcarTrocaSenha);
    EXPECT_FALSE(c.nivel.isValid());
    EXPECT_TRUE(c.nomeUsuario.isEmpty());

    // The first save is refused by the database (no such department): the
    // person it created goes with it; the second is stored with one.
    cadastro->Campos.nome = QStringLiteral("Ana");
    cadastro->Campos.codEmpresa = empresa;
    cadastro->Campos.codZt = zona;
    cadastro->Campos.codPerfil = perfil;
    cadastro->Campos.codDepartamento = 9999;
    bar->Clicar(Ferramenta::Salvar);
    // The refused save leaves the edit open with its fields, so only the department has to be
    // corrected before the second try.
    ASSERT_TRUE(bar->Editando());
    // The one row left belongs to Zé; a 2 here would mean that the refused save left a person
    // without an employee.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")), 1);
    cadastro->Campos.codDepartamento = departamento;
    salvar();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")), 2);
    const QVariant cod = coluna(QStringLiteral("Ana"), QStringLiteral("COD_PESSOA"));
    // The query yields Tipo itself and not a count: 0 is the type stored for an employee.
    EXPECT_EQ(contar(QStringLiteral("SELECT Tipo FROM Pessoas WHERE COD_PESSOA = ?"), { cod }), 0);
    // Exactly one entry, so the refused save left no trace in the trail either.
    EXPECT_EQ(trilha(), (QStringList { QStringLiteral("INC/ALT FUNCIONARIO:") + cod.toString() }));
}

// One case for the column encodings: what is changed in the controls of a new employee, and what
// the named columns must then hold.
struct CasoCodificacao
{
    const char *nome;
    std::function<void(CadastroFuncionarios::Controles &)> preencher;
    QList<std::pair<const char *, QVariant>> esperadas; // invalid value: Null expected
};

// The register is opened once and each case adds its own employee, so every case starts from the
// defaults of Novo and not from the values of the one before.
TEST_P(CadastroFuncionariosBanco, ControlsAreWrittenWithTheEncodingsTheMonitorReads)
{
    administrador();
    abrir();
    const QVariant nulo;
    const CasoCodificacao casos[] = {
        { "route ticked forces anti-passback",
            [](auto &c) {
                // The boxes say "apply" and the columns say "ignore", so each is stored inverted:
                // rota true gives IgnorarRota false, and entradas false gives IgnorarEntradas
                // true. Anti-passback is unticked here and still stored as not ignored, because
                // the route overrides its box.
                c.rota = true;
                c.antipassback = false;
                c.entradas = false;
            },
            { { "IgnorarRota", false }, { "IgnorarAntiPassback", false },
                { "IgnorarEntradas", true } } },
        { "route unticked keeps anti-passback's box", [](auto &c) { c.antipassback = false; },
            { { "IgnorarRota", true }, { "IgnorarAntiPassback", true } } },
        { "keypad password trimmed", [](auto &c) { c.senhaAcesso = QStringLiteral(" 12 "); },
            { { "SenhaAcesso", QStringLiteral("12") } } },
        { "keypad password of blanks", [](auto &c) { c.senhaAcesso = QStringLiteral("   "); },
            { { "SenhaAcesso", nulo } } },
        { "export id of blanks", [](auto &c) { c.idExportacao = QStringLiteral("   "); },
            { { "IDExportacao", nulo }, { "Matricula", QString() } } },
        { "export id keeps its blank", [](auto &c) { c.idExportacao = QStringLiteral(" 12"); },
            { { "IDExportacao", QStringLiteral(" 12") } } },
        { "user name of blanks without a password",
            [](auto &c) {
                // The blanks are trimmed away and Login becomes an empty text, not NULL. Without a
                // user name the level 1 chosen below is dropped as well.
                c.nomeUsuario = QStringLiteral("   ");
                c.nivel = 1;
            },
            { { "Login", QString() }, { "Senha", nulo }, { "NivelDeAcesso", nulo } } },
        { "an operator",
            [](auto &c) {
                // The user name loses its outer blanks, while the password keeps every one, since
                // they are part of what was typed.
                c.nomeUsuario = QStringLiteral(" bia ");
                c.senha = QStringLiteral(" s 1 ");
                // The lambda sees only the controls, so it marks the password as typed by itself
                // instead of going through DigitarSenha.
                c.senhaDigitada = true;
                c.nivel = 3;
                // With the box unticked DtUltimaAlteracaoSenha stays NULL; the password test below
                // leaves it ticked and expects the current time there.
                c.forcarTrocaSenha = false;
            },
            { { "Login", QStringLiteral("bia") }, { "Senha", QStringLiteral(" s 1 ") },
                { "NivelDeAcesso", 3 }, { "PrecisaAlterarSenha", false },
                { "CountSenhaInvalida", 0 }, { "DtUltimaAlteracaoSenha", nulo },
                { "CriptedData", false } } },
        { "not blocked with a period",
            [this](auto &c) {
                // The period is stored even though the employee is not blocked, and with its
                // seconds, unlike the default dates.
                c.periodo = true;
                c.inicioBloqueio = agora.addDays(-1);
                c.fimBloqueio = agora.addDays(1);
            },
            { { "Bloqueado", false }, { "InicioBloqueio", agora.addDays(-1) },
                { "FimBloqueio", agora.addDays(1) } } },
    };
    int n = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh name for each case, since coluna() looks the row up by name.
        const QString nome = QStringLiteral("Pessoa %1").arg(++n);
        novo(nome);
        caso.preencher(cadastro->Campos);
        salvar();
        for (const auto &[col, esperado] : caso.esperadas) {
            const QVariant v = coluna(nome, QString::fromLatin1(col));
            // The engines may hand back a switch or a date in different types, so both sides are
            // converted to the expected type before comparing. In the last branch an expected
            // QString() stands for a stored empty text, which is why NULL is ruled out first.
            if (!esperado.isValid())
                EXPECT_TRUE(v.isNull()) << col << " = " << v.toString().toStdString();
            else if (esperado.typeId() == QMetaType::Bool)
                EXPECT_EQ(v.toBool(), esperado.toBool()) << col;
            else if (esperado.typeId() == QMetaType::QDateTime)
                EXPECT_EQ(v.toDateTime(), esperado.toDateTime()) << col;
            else {
                EXPECT_FALSE(v.isNull()) << col;
                EXPECT_EQ(v.toString(), esperado.toString()) << col;
            }
        }
    }
}

// Follows one operator through five saves: created with the cipher on, renamed, rewritten with the
// cipher off, given a new password, and stripped of the user name.
TEST_P(CadastroFuncionariosBanco, TheStoredPasswordIsNeverShownAndKeptUntilANewOneIsTyped)
{
    cifrar(true);
    administrador();
    abrir();
    // Expected values are enciphered with the context's own cipher; comparing them as text works
    // because equal input gives equal output.
    const CCifrel &cifra = contexto->Cifrel();
    novo(QStringLiteral("Ana"));
    auto &c = cadastro->Campos;
    c.nomeUsuario = QStringLiteral("ana");
    cadastro->DigitarSenha(QStringLiteral("Segredo1"));
    c.nivel = 1;
    salvar();
    const QString nome = QStringLiteral("Ana");
    EXPECT_EQ(
        coluna(nome, QStringLiteral("Login")).toString(), cifra.CriptText(QStringLiteral("ana")));
    EXPECT_EQ(coluna(nome, QStringLiteral("Senha")).toString(),
        cifra.CriptText(QStringLiteral("Segredo1")));
    EXPECT_TRUE(coluna(nome, QStringLiteral("CriptedData")).toBool());
    EXPECT_EQ(coluna(nome, QStringLiteral("DtUltimaAlteracaoSenha")).toDateTime(), agora);
    // Kept now because the employee is renamed below, while the trail goes on naming this code.
    const QString cod = coluna(nome, QStringLiteral("COD_PESSOA")).toString();

    // Shown again: the user name deciphered, the password box empty; the
    // checks still read the stored password.
    EXPECT_EQ(c.nomeUsuario, QStringLiteral("ana"));
    EXPECT_TRUE(c.senha.isEmpty());
    EXPECT_EQ(cadastro->SenhaEfetiva(), QStringLiteral("Segredo1"));

    // Saved untouched while the box stays ticked: stamped again, the failed
    // logins cleared, no marker for the login or the password.
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 2"));
    // Reopened so that the counter just set by SQL is loaded. From here on the fields are reached
    // through cadastro again and not through c, which was taken from the earlier opening.
    abrir();
    // Three days on, so the new stamp cannot be confused with the one from the first save.
    agora = agora.addDays(3);
    bar->Clicar(Ferramenta::Editar);
    cadastro->Campos.nome = QStringLiteral("Ana Maria");
    salvar();
    const QString nova = QStringLiteral("Ana Maria");
    EXPECT_EQ(coluna(nova, QStringLiteral("Senha")).toString(),
        cifra.CriptText(QStringLiteral("Segredo1")));
    EXPECT_EQ(coluna(nova, QStringLiteral("DtUltimaAlteracaoSenha")).toDateTime(), agora);
    EXPECT_EQ(coluna(nova, QStringLiteral("CountSenhaInvalida")).toInt(), 0);

    // The switch off: the next save stores both plain, still untouched.
    cifrar(false);
    // The row is still enciphered at this point. The save has to decipher both values before it
    // writes them plain, and clear CriptedData so that later readers know which form they find.
    bar->Clicar(Ferramenta::Editar);
    EXPECT_TRUE(cadastro->Campos.senha.isEmpty());
    salvar();
    EXPECT_EQ(coluna(nova, QStringLiteral("Login")).toString(), QStringLiteral("ana"));
    EXPECT_EQ(coluna(nova, QStringLiteral("Senha")).toString(), QStringLiteral("Segredo1"));
    EXPECT_FALSE(coluna(nova, QStringLiteral("CriptedData")).toBool());
    EXPECT_TRUE(cadastro->Campos.senha.isEmpty());

    // A new password typed is a change; an emptied user name takes the
    // password and the level away.
    bar->Clicar(Ferramenta::Editar);
    cadastro->DigitarSenha(QStringLiteral("Outra2"));
    salvar();
    EXPECT_EQ(coluna(nova, QStringLiteral("Senha")).toString(), QStringLiteral("Outra2"));
    bar->Clicar(Ferramenta::Editar);
    cadastro->Campos.nomeUsuario.clear();
    salvar();
    // An emptied user name on an existing row ends as NULL, whereas the blanks typed for a new
    // employee above ended as an empty text.
    EXPECT_TRUE(coluna(nova, QStringLiteral("Login")).isNull());
    EXPECT_TRUE(coluna(nova, QStringLiteral("Senha")).isNull());
    EXPECT_TRUE(coluna(nova, QStringLiteral("NivelDeAcesso")).isNull());

    const QString base = QStringLiteral("INC/ALT FUNCIONARIO:") + cod;
    // Six entries for five saves: the creation, the rename, the change to plain storage without a
    // marker, the new password, and two for the last save, which took away both login and
    // password. The lost level gets no marker.
    EXPECT_EQ(trilha(),
        (QStringList { base, base + QStringLiteral(" - (Nome)"), base,
            base + QStringLiteral(" - (Senha)"), base + QStringLiteral(" - (Login)"),
            base + QStringLiteral(" - (Senha)") }));
}

TEST_P(CadastroFuncionariosBanco, NullSwitchesShowAsNeverThePreviousRow)
{
    // A has every switch set, and 99 failed logins against a limit of 3 show the password as
    // blocked. B leaves those columns unset, so anything still ticked after moving on would come
    // from A.
    funcionario(1, QStringLiteral("A"),
        { { QStringLiteral("PrecisaAlterarSenha"), true },
            { QStringLiteral("Login"), QStringLiteral("a") },
            { QStringLiteral("Senha"), QStringLiteral("x") },
            { QStringLiteral("NivelDeAcesso"), 1 }, { QStringLiteral("CountSenhaInvalida"), 99 } });
    funcionario(2, QStringLiteral("B"), { { QStringLiteral("IgnorarRota"), false } });
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    abrir();
    EXPECT_TRUE(cadastro->Campos.forcarTrocaSenha);
    EXPECT_TRUE(cadastro->Campos.senhaBloqueada);
    EXPECT_TRUE(cadastro->Campos.nivel.isValid());
    bar->Clicar(Ferramenta::Proximo);
    const auto &c = cadastro->Campos;
    EXPECT_FALSE(c.forcarTrocaSenha);
    EXPECT_FALSE(c.senhaBloqueada);
    EXPECT_FALSE(c.nivel.isValid());
    // Route applied: anti-passback ticked and locked whatever is stored.
    EXPECT_TRUE(c.rota);
    // B stores nothing for anti-passback; the tick follows from IgnorarRota being false.
    EXPECT_TRUE(c.antipassback);
    EXPECT_FALSE(cadastro->AntipassbackHabilitado());
    EXPECT_EQ(c.codEmpresa.toInt(), empresa);
}

// Reopens the register for each level and tries Novo on the same single employee.
TEST_P(CadastroFuncionariosBanco, LevelsLimitTheBarWhateverTriggersIt)
{
    funcionario(1, QStringLiteral("A"));
    for (qint32 nivel : { 0, 1, 2, 3, 4, 5, 6, 7 }) {
        SCOPED_TRACE(nivel);
        // Without this the message level 5 gets would still be found when levels 6 and 7 are
        // checked.
        roteiro->pedidos.clear();
        abrir(nivel);
        // Level 5 is missing here on purpose: its bar is not read-only, yet Novo is refused below,
        // and it alone is told so with message 1290.
        EXPECT_EQ(bar->SomenteConsulta(), nivel == 2 || nivel == 4 || nivel == 7);
        bar->Clicar(Ferramenta::Novo);
        const bool recusado = nivel == 2 || nivel == 5 || nivel == 7 || nivel == 4;
        EXPECT_EQ(bar->Editando(), !recusado);
        EXPECT_EQ(roteiro->textos().contains(texto(1290)), nivel == 5);
        if (bar->Editando())
            bar->CancelaEdicao();
        // Novo by itself stores nothing, so the count holds for the levels that were let in too.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios")), 1);
    }
}

TEST_P(CadastroFuncionariosBanco, LevelSevenEditsOnlyOnTheProvisionalCardsTab)
{
    funcionario(1, QStringLiteral("A"));
    abrir(7);
    bar->Clicar(Ferramenta::Editar);
    EXPECT_FALSE(bar->Editando());
    cadastro->SelecionarAba(CadastroFuncionarios::AbaCartoesProvisorios);
    EXPECT_TRUE(bar->Habilitada(Ferramenta::Editar));
    bar->Clicar(Ferramenta::Editar);
    ASSERT_TRUE(bar->Editando());
    EXPECT_TRUE(cadastro->EditandoProvisorios);
    cadastro->Campos.nome = QStringLiteral("Mudado");
    cadastro->SelecionarAba(CadastroFuncionarios::AbaMensagens);
    // Leaving the tab ends the edit, puts the bar back to read-only and drops the typed name, so
    // the field shows the stored A again.
    EXPECT_FALSE(bar->Editando());
    EXPECT_FALSE(cadastro->EditandoProvisorios);
    EXPECT_TRUE(bar->SomenteConsulta());
    EXPECT_FALSE(bar->Habilitada(Ferramenta::Editar));
    EXPECT_EQ(cadastro->Campos.nome, QStringLiteral("A"));

    // Even an edit it may start cannot change the data tab's columns.
    cadastro->SelecionarAba(CadastroFuncionarios::AbaCartoesProvisorios);
    bar->Clicar(Ferramenta::Editar);
    cadastro->Campos.nome = QStringLiteral("Mudado");
    bar->Clicar(Ferramenta::Salvar);
    // Looking the row up under its old name is the check: had the rename been stored, no row would
    // be called A and the code would not be 1.
    EXPECT_EQ(coluna(QStringLiteral("A"), QStringLiteral("COD_PESSOA")).toInt(), 1);
}

TEST_P(CadastroFuncionariosBanco, TheSaveRefusesColumnsOfATabTheLevelDisables)
{
    // Level 4 opens the first and third tabs to operator 5, while level 0 on B closes them all, so
    // one opening covers both situations.
    funcionario(1, QStringLiteral("A"),
        { { QStringLiteral("Login"), QStringLiteral("a") },
            { QStringLiteral("Senha"), QStringLiteral("x") },
            { QStringLiteral("NivelDeAcesso"), 4 } });
    funcionario(2, QStringLiteral("B"),
        { { QStringLiteral("NivelDeAcesso"), 0 }, { QStringLiteral("Login"), QStringLiteral("b") },
            { QStringLiteral("Senha"), QStringLiteral("y") } });
    abrir(5);
    EXPECT_EQ(cadastro->Abas, (Abas { true, false, true, false, false, false }));
    // Driven past the disabled tab: a level for A is refused, nothing stored.
    bar->Clicar(Ferramenta::Editar);
    cadastro->Campos.nivel = 0;
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_TRUE(roteiro->textos().contains(texto(1285)));
    // The message alone would not prove the refusal, so the stored level is read back as well.
    EXPECT_EQ(coluna(QStringLiteral("A"), QStringLiteral("NivelDeAcesso")).toInt(), 4);
    // The data tab is its to change.
    cadastro->Campos.nivel = 4;
    // The refused edit is still open. With the level back at its stored 4, the only difference
    // left is a column of the data tab, which this level may change.
    cadastro->Campos.matricula = QStringLiteral("77");
    salvar();
    EXPECT_EQ(
        coluna(QStringLiteral("A"), QStringLiteral("Matricula")).toString(), QStringLiteral("77"));
    // The administrator B is closed to it altogether.
    bar->Clicar(Ferramenta::Proximo);
    EXPECT_EQ(cadastro->Abas, (Abas { false, false, false, false, false, false }));
    bar->Clicar(Ferramenta::Editar);
    cadastro->Campos.matricula = QStringLiteral("88");
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    // The same column was accepted for A, so the refusal here comes from the level of the employee
    // shown and not from the column.
    EXPECT_TRUE(coluna(QStringLiteral("B"), QStringLiteral("Matricula")).isNull());
}

// The text 12 lies in the middle of 5123, at the start of 1200 and at the end of 312, but not in
// 999. The holders B, A and C must therefore come up as A, B, C, by name and not by code or card
// number.
TEST_P(CadastroFuncionariosBanco, TheCardSearchShowsEachHolderInNameOrderThenSaysNoMore)
{
    funcionario(1, QStringLiteral("B"));
    funcionario(2, QStringLiteral("A"));
    funcionario(3, QStringLiteral("C"));
    funcionario(4, QStringLiteral("D"));
    cartao(QStringLiteral("5123"), 1);
    cartao(QStringLiteral("1200"), 2);
    cartao(QStringLiteral("312"), 3);
    cartao(QStringLiteral("999"), 4);
    abrir();
    // Starts on D, the last row, so the first search has to go back to A instead of looking only
    // further on.
    bar->Clicar(Ferramenta::Ultimo);
    const QString cartaoTexto = texto(1304);
    // The search field is picked by its caption, so the test does not depend on its position in
    // the list.
    bar->SelecionarProcura(static_cast<int>(bar->Procuras().indexOf(cartaoTexto)));
    bar->DefinirTextoProcura(QStringLiteral("12"));
    QStringList vistos;
    // One search more than there are matches: the fourth stays on C and raises the only message,
    // 1289.
    for (int i = 0; i < 4; ++i) {
        bar->Clicar(Ferramenta::Procurar);
        vistos << bar->Campo(QStringLiteral("Nome")).toString();
    }
    EXPECT_EQ(vistos,
        (QStringList {
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("C") }));
    EXPECT_EQ(roteiro->textos(), QStringList { texto(1289) });
    EXPECT_EQ(roteiro->pedidos.first().titulo, texto(1));

    // Moves from C to D; the next search begins again at A instead of going on from D.
    bar->Clicar(Ferramenta::Proximo);
    bar->Clicar(Ferramenta::Procurar);
    EXPECT_EQ(bar->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("A"));
    // Another text starts at its own first match.
    bar->Clicar(Ferramenta::Procurar);
    // The search for 12 has just gone on from A, so the text changes in the middle of a series,
    // and 99 must still find 999.
    bar->DefinirTextoProcura(QStringLiteral("99"));
    bar->Clicar(Ferramenta::Procurar);
    EXPECT_EQ(bar->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("D"));

    // Drops the earlier 1289, so that the comparison below sees only what the other search mode
    // says.
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::ModoProcura);
    bar->DefinirTextoProcura(QStringLiteral("12"));
    bar->Clicar(Ferramenta::Procurar);
    EXPECT_EQ(roteiro->textos(), QStringList { texto(1288) });
    // The search ended with message 1288 and did not narrow the records: all four employees are
    // still there.
    EXPECT_EQ(bar->Registros().contagem(), 4);

    QString codigo;
    ASSERT_TRUE(CadastroFuncionarios::GetCodigoDeBarras(conexao(), 3, codigo).ok());
    EXPECT_EQ(codigo, QStringLiteral("B312"));
    // Person 9 has no card. That is not an error, but the output must be emptied, and codigo still
    // holds B312 from the call before.
    ASSERT_TRUE(CadastroFuncionarios::GetCartao(conexao(), 9, codigo).ok());
    EXPECT_TRUE(codigo.isEmpty());
}

// Runs every TEST_P above on both engines, with the engine's name in the test name; the plain TEST
// on the tabs runs once.
INSTANTIATE_TEST_SUITE_P(Motores, CadastroFuncionariosBanco,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
