// The checks before an employee is saved, without a window, on both
// engines: each refusal in its order with its message, its tab and the
// control that takes the focus, nothing stored; what the checks write into
// the controls; a lookup that fails ends the attempt.

#include "AmbienteFuncionarios.h"

#include "COLCartaoProvisorio.h"
#include "VerificacoesFuncionario.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Campos = CadastroFuncionarios::Controles;

// Fixture for the parameterised tests below, which take the database engine as their parameter. It
// adds the provisional-card rows, the employee count and the press of save to what the shared
// fixture offers.
class VerificacoesFuncionarioBanco : public teste::TesteFuncionarios
{
public:
    // The loan runs from a day before to an hour after the test clock, so it is in force at
    // `agora`. The rows for cards 700 and 850 depend on that.
    void provisorioDe(qint32 pessoa, const QString &numero)
    {
        // The bound values follow the column list, number first, although the method takes the
        // person first.
        exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { numero, pessoa, agora.addDays(-1), agora.addSecs(3600) });
    }
    qint64 funcionarios() { return contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios")); }
    // The save pressed on the tab given: refused or not.
    bool salvarNaAba(int aba)
    {
        // The tab is chosen before the click, so a test can tell a refusal that moves to another
        // tab from one that stays where the save was pressed.
        cadastro->SelecionarAba(aba);
        bar->Clicar(Ferramenta::Salvar);
        // A bar still editing means the save did not go through. That covers a failed lookup as
        // well as a refusal, so callers also look at `UltimaRecusa` to tell the two apart.
        return bar->Editando();
    }

    // Kept in the fixture because a table row hands its address to `Gravacao().Provisorios`, and
    // the collection must still exist when save is clicked afterwards.
    COLCartaoProvisorio provisorios;
};

// One row of the refusal table. Rows are filled by position, so the fields with defaults stand
// last and a field inserted in the middle would shift the values of the existing rows.
struct CasoRecusa
{
    const char *nome;
    // Rows and the operator, before the register opens.
    std::function<void(VerificacoesFuncionarioBanco &)> banco;
    // The controls, on a new employee (or the one edited) that passes.
    std::function<void(VerificacoesFuncionarioBanco &, Campos &)> campos;
    // Compared with the step in `UltimaRecusa`. The text alone would not identify the check: 1273
    // serves steps 3 and 19, 1284 steps 15 and 23, 1316 steps 16 and 21.
    qint32 passo;
    qint32 texto;
    // The tab in front afterwards; -1: the one the save was pressed on.
    int aba;
    // The expected name in `ControleFoco`; an empty string means that no control is named.
    const char *foco;
    // What replaces "|1"; the plain box's title text (0: the register's box).
    const char *numero = "";
    qint32 tituloSimples = 0;
    // The code of the employee to edit, whom `banco` must have stored; 0 starts a new employee
    // named Ana.
    qint32 editado = 0;
    // The card the refusal names after its text, so that the operator knows
    // which number to look for in the card register.
    const char *cartao = nullptr;
};

// Each row starts from an employee who would pass, spoils one thing and presses save, then
// compares step, message, title, tab, focus and row count.
TEST_P(VerificacoesFuncionarioBanco, EachCheckRefusesInItsOrderWithMessageTabAndFocus)
{
    using T = VerificacoesFuncionarioBanco;
    const auto nada = [](T &) {
    };
    // Fills the three access fields together. The level is a QVariant so that an empty one can
    // stand for no level chosen, as the step 10 row needs.
    const auto login = [](T &t, Campos &c, const QVariant &nivel) {
        c.nomeUsuario = QStringLiteral("novo");
        t.cadastro->DigitarSenha(QStringLiteral("s3nha"));
        c.nivel = nivel;
    };
    // Builds the `campos` function for rows that change nothing but the card. The name hides the
    // fixture's own `cartao` inside this test, which is why rows that store a card call
    // `t.cartao`.
    const auto cartao = [](const char *n) {
        return [n](T &, Campos &c) {
            c.cartao = QString::fromLatin1(n);
        };
    };
    // Stores a level 0 employee, so that the rows about the operator's own level do not also lack
    // an administrator, which is what step 18 refuses.
    const auto comAdministrador = [](T &t) {
        t.operadorGuardado(80, QStringLiteral("Root"), 0);
    };
    const int dados = CadastroFuncionarios::AbaDados;
    const int permissoes = CadastroFuncionarios::AbaPermissoes;
    // The rows stand in the order of their steps. After the two functions come step, text, tab and
    // focus, then where needed the number for "|1", the plain title, the edited employee and the
    // card named in the message.
    const CasoRecusa casos[] = {
        { "empty name", nada, [](T &, Campos &c) { c.nome.clear(); }, 1, 1271, dados, "txtNome" },
        { "no company", nada, [](T &, Campos &c) { c.codEmpresa = {}; }, 2, 1272, dados,
            "cboEmpresa" },
        { "no department", nada, [](T &, Campos &c) { c.codDepartamento = {}; }, 3, 1273, dados,
            "cboDepartamento" },
        { "no time zone", nada, [](T &, Campos &c) { c.codZt = {}; }, 4, 1261, dados,
            "cboZonaPerfil" },
        { "no profile", nada, [](T &, Campos &c) { c.codPerfil = {}; }, 5, 1274, dados,
            "cboPerfil" },
        { "period ending at its start", nada,
            [](T &t, Campos &c) {
                // Start and end are the same instant, the boundary case: a period of no length is
                // refused, not just one that ends before it starts.
                c.periodo = true;
                c.inicioBloqueio = c.fimBloqueio = t.agora;
            },
            6, 1275, dados, "dtpBloqueadoInicio" },
        { "keypad password not a number", nada,
            [](T &, Campos &c) { c.senhaAcesso = QStringLiteral("12a"); }, 7, 1276, dados,
            "txtSenhaAcesso" },
        { "export identification not a number", nada,
            [](T &, Campos &c) { c.idExportacao = QStringLiteral("x7"); }, 8, 1277, dados,
            "txtIDExportacao" },
        { "login and password without a level", nada,
            [&](T &t, Campos &c) { login(t, c, QVariant()); }, 10, 1282, permissoes, "cboNivel" },
        { "login without a password", nada,
            [](T &, Campos &c) { c.nomeUsuario = QStringLiteral("novo"); }, 11, 1279, permissoes,
            "txtSenha" },
        { "login of another employee",
            [](T &t) { t.operadorGuardado(80, QStringLiteral("Novo"), 0); },
            [&](T &t, Campos &c) { login(t, c, 0); }, 12, 1280, permissoes, "txtNomeUsuario" },
        { "password with a login of blanks", nada,
            [](T &t, Campos &c) {
                // A login of blanks counts as no login here, whereas a name of blanks passes, as a
                // later test shows.
                c.nomeUsuario = QStringLiteral("   ");
                t.cadastro->DigitarSenha(QStringLiteral("s3nha"));
            },
            13, 1281, permissoes, "txtNomeUsuario" },
        { "the only administrator loses login and password",
            [](T &t) { t.operadorGuardado(57, QStringLiteral("Dora"), 0); },
            [](T &t, Campos &c) {
                // Employee 57 is the one stored at level 0, and the row edits him. Taking away
                // both login and password would leave no administrator.
                c.nomeUsuario.clear();
                t.cadastro->DigitarSenha(QString());
            },
            14, 1283, -1, "", "", 0, 57 },
        { "card of another person",
            [](T &t) {
                // The card already belongs to Bruno when the new employee claims it.
                t.funcionario(41, QStringLiteral("Bruno"));
                t.cartao(QStringLiteral("500"), 41);
            },
            cartao("500"), 15, 1284, dados, "txtCartao", "", 0, 0, "500" },
        { "card nobody has", nada, cartao("999"), 15, 1284, dados, "txtCartao", "", 0, 0, "999" },
        { "free card kept for offline use", [](T &t) { t.cartao(QStringLiteral("600"), {}, true); },
            cartao("600"), 15, 1353, dados, "txtCartao", "", 0, 0, "600" },
        { "card lent as a provisional card until later",
            [](T &t) {
                // The card has no holder, so it gets past step 15; Bruno's loan, which ends an
                // hour after `agora`, is what step 16 refuses.
                t.cartao(QStringLiteral("700"));
                t.funcionario(41, QStringLiteral("Bruno"));
                t.provisorioDe(41, QStringLiteral("700"));
            },
            cartao("700"), 16, 1316, dados, "txtCartao", "700" },
        { "level 1 operator grants any level",
            [&](T &t) {
                // This row and the next two cover the operator's level: 1 may not grant 4, 3 may
                // not grant 3, and 6 may not grant 6.
                comAdministrador(t);
                t.operadorLogado(1);
            },
            [&](T &t, Campos &c) { login(t, c, 4); }, 17, 1285, -1, "" },
        { "level 3 operator grants level 3",
            [&](T &t) {
                comAdministrador(t);
                t.operadorLogado(3);
            },
            [&](T &t, Campos &c) { login(t, c, 3); }, 17, 1285, -1, "" },
        { "level 6 operator grants level 6",
            [&](T &t) {
                // The operator is logged on with `departamento`, while the step 19 row uses
                // `outroDepartamento` to bring about the department refusal.
                comAdministrador(t);
                t.operadorLogado(6, 0, t.departamento);
            },
            [&](T &t, Campos &c) { login(t, c, 6); }, 17, 1285, -1, "" },
        { "a level without any administrator", nada, [&](T &t, Campos &c) { login(t, c, 1); }, 18,
            1286, -1, "" },
        { "level 6 operator and another department",
            [](T &t) { t.operadorLogado(6, 0, t.outroDepartamento); }, [](T &, Campos &) {}, 19,
            1273, -1, "cboDepartamento" },
        { "level 3 operator without the time zone",
            [](T &t) {
                // The operator is stored and logged on under the same code, 90, but gets no row in
                // `ZonasDeTempoPermissoes`, so the time zone half of step 20 refuses.
                t.operadorGuardado(90, QStringLiteral("Chefe"), 3);
                t.operadorLogado(3, 90);
            },
            [](T &, Campos &) {}, 20, 1306, dados, "cboZonaPerfil" },
        { "level 3 operator without a location of the profile",
            [](T &t) {
                t.operadorGuardado(90, QStringLiteral("Chefe"), 3);
                t.operadorLogado(3, 90);
                // With the zone granted to operator 90, the first half of step 20 passes and the
                // location half refuses: text 1287 at the profile instead of 1306 at the time
                // zone.
                t.exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) "
                                      "VALUES (?, ?)"),
                    { t.zona, 90 });
            },
            [](T &, Campos &) {}, 20, 1287, dados, "cboPerfil" },
        { "provisional card meeting another person's",
            [](T &t) {
                // Bruno's loan of 850 ends an hour after `agora` and the new one starts at
                // `agora`, so the two overlap for that hour.
                t.funcionario(41, QStringLiteral("Bruno"));
                t.provisorioDe(41, QStringLiteral("850"));
            },
            [](T &t, Campos &) {
                auto c = std::make_shared<CCartaoProvisorio>();
                c->NumeroCartao = QStringLiteral("850");
                c->Inicio = t.agora;
                c->Fim = t.agora.addDays(1);
                c->Estado = CCartaoProvisorio::EstadoNovo;
                // A failed ASSERT leaves this function but not the test: the loop would still go
                // on to press save for this row.
                ASSERT_TRUE(t.provisorios.AdicionarItem(c, QStringLiteral("n1")));
                t.cadastro->Gravacao().Provisorios = &t.provisorios;
            },
            21, 1316, CadastroFuncionarios::AbaCartoesProvisorios, "", "850", 1201 },
        { "keypad password of zeros", nada,
            [](T &, Campos &c) { c.senhaAcesso = QStringLiteral("000"); }, 22, 13552, dados, "", "",
            1279 },
        { "card that is a terminal's master card", [](T &t) { t.cartao(QStringLiteral("4321")); },
            cartao("4321"), 23, 1284, dados, "txtCartao", "", 0, 0, "4321" },
    };
    // No row expects this tab, so staying on it (-1) cannot be mistaken for a move to the tab a
    // check chooses.
    const int abaDoSalvar = CadastroFuncionarios::AbaFotos;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // gtest sets up once per test, not per row. Tearing down first and setting up again gives
        // each row a fresh environment and leaves the final TearDown with one to undo.
        TearDown();
        SetUp();
        // The collection is this class's own member, so it is replaced here to drop the card an
        // earlier row added, then tied to the new connection.
        provisorios = COLCartaoProvisorio();
        provisorios.CreateCadastroFuncionarios(conexao());
        // The collection reads the test clock instead of the real one, so the periods in the rows
        // keep their meaning whenever the test runs.
        provisorios.DefinirRelogio([this] { return agora; });
        // Rows and operator come before the register opens, and the control changes after `novo`
        // or `editar`, so that they spoil a form already filled in.
        caso.banco(*this);
        abrir();
        if (caso.editado != 0)
            editar(caso.editado);
        else
            novo(QStringLiteral("Ana"));
        caso.campos(*this, cadastro->Campos);
        // Counted after the row's own inserts, so the comparison at the end sees what the save did
        // and nothing else.
        const qint64 antes = funcionarios();
        // Drops any messages from opening the register, so that the count of one below belongs to
        // the save.
        roteiro->pedidos.clear();

        ASSERT_TRUE(salvarNaAba(abaDoSalvar));
        const auto &recusa = cadastro->Gravacao().UltimaRecusa;
        // Tells a refusal from a lookup that failed, which also leaves the bar editing. On failure
        // the messages shown are printed.
        ASSERT_TRUE(recusa.has_value()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(recusa->passo, caso.passo);
        // Exactly one box: the first check to refuse ends the attempt, and later ones add no
        // message of their own.
        ASSERT_EQ(roteiro->pedidos.size(), 1);
        const PedidoMensagem &p = roteiro->pedidos.first();
        QString esperado
            = texto(caso.texto).replace(QStringLiteral("|1"), QString::fromLatin1(caso.numero));
        // For card 500 the message is the refusal text, two carriage returns, text 202, a space
        // and "500". This is separate from "|1", which is replaced inside the text itself.
        if (caso.cartao)
            esperado += QStringLiteral("\r\r") + texto(202) + QLatin1Char(' ')
                + QString::fromLatin1(caso.cartao);
        EXPECT_EQ(p.texto, esperado);
        if (caso.tituloSimples != 0)
            EXPECT_EQ(p.titulo, texto(caso.tituloSimples));
        else
            EXPECT_TRUE(p.titulo.endsWith(texto(1201))) << p.titulo.toStdString();
        EXPECT_EQ(cadastro->AbaAtual, caso.aba < 0 ? abaDoSalvar : caso.aba);
        EXPECT_EQ(cadastro->Gravacao().ControleFoco, QString::fromLatin1(caso.foco));
        EXPECT_EQ(funcionarios(), antes);
    }
}

TEST_P(VerificacoesFuncionarioBanco, IconsFollowEachCheck)
{
    // Warnings where the operator chose what he may not; errors elsewhere.
    operadorLogado(6, 0, outroDepartamento);
    abrir();
    novo(QStringLiteral("Ana"));
    ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
    // The mask keeps the icon bits of the message box flags and drops those for the buttons.
    // Equality is needed because vbExclamation (48) contains the bit of vbCritical (16).
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x70, modGlobal::vbExclamation);
    // The same unsaved employee is tried again under a level 0 operator; now the empty name is
    // refused, at step 1.
    operadorLogado(0);
    cadastro->Campos.nome.clear();
    ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x70, modGlobal::vbCritical);
}

TEST_P(VerificacoesFuncionarioBanco, WhatPassesAndWhatTheChecksWriteIntoTheControls)
{
    funcionario(41, QStringLiteral("Bruno"));
    cartao(QStringLiteral("123"));
    cartao(QStringLiteral("500"), 41);
    abrir();

    // Digits only, and the card as export identification, even when a later
    // check refuses.
    novo(QStringLiteral("Ana"));
    // Reduced to its digits this is 999, a card nobody has. Step 15 refuses it, but by then both
    // controls have been rewritten.
    cadastro->Campos.cartao = QStringLiteral("9-9.9");
    ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
    EXPECT_EQ(cadastro->Gravacao().UltimaRecusa->passo, 15);
    EXPECT_EQ(cadastro->Campos.cartao, QStringLiteral("999"));
    EXPECT_EQ(cadastro->Campos.idExportacao, QStringLiteral("999"));

    // A name of blanks, an empty keypad password, a free card and the first
    // administrator pass.
    cadastro->Campos.nome = QStringLiteral("   ");
    cadastro->Campos.cartao = QStringLiteral("123");
    // Emptied so that the new card can fill it: the stored row is expected to hold 123, not the
    // 999 left by the refused attempt.
    cadastro->Campos.idExportacao.clear();
    cadastro->Campos.nomeUsuario = QStringLiteral("adm");
    cadastro->DigitarSenha(QStringLiteral("s3nha"));
    // No administrator exists yet. Level 0 is accepted here, while step 18 refuses level 1 in the
    // same situation.
    cadastro->Campos.nivel = 0;
    EXPECT_FALSE(salvarNaAba(CadastroFuncionarios::AbaDados))
        << roteiro->textos().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(cadastro->Gravacao().UltimaRecusa.has_value());
    EXPECT_EQ(valor(QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE Login = ?"),
                  { QStringLiteral("adm") }),
        QStringLiteral("123"));

    // The stored employee keeps his own card and login: his row is never
    // counted against him. With the site keeping export identifications
    // empty, none is filled.
    contexto->Config.IDExportacaoVazio = true;
    editar(41);
    cadastro->Campos.cartao = QStringLiteral("500");
    cadastro->Campos.idExportacao.clear();
    EXPECT_FALSE(salvarNaAba(CadastroFuncionarios::AbaDados))
        << roteiro->textos().join(QLatin1Char('|')).toStdString();
    // The column must be NULL: no card number was filled in, and the empty control was not stored
    // as an empty string.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE COD_PESSOA = ?"), { 41 })
            .isNull());
}

// The identification taken from a card the save then refused follows the
// card the operator corrects it to; one he typed himself stays.
TEST_P(VerificacoesFuncionarioBanco, TheExportIdentificationFollowsTheCardFinallySaved)
{
    cartao(QStringLiteral("5006"));
    cartao(QStringLiteral("5007"));
    abrir();
    // Finds the row by name, which works because each case saves a different one.
    const auto idGuardado = [this](const QString &nome) {
        return valor(
            QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE Nome = ?"), { nome });
    };
    const struct
    {
        const char *nome;
        const char *cartao;
        // Typed by the operator after the refusal; null: left as filled.
        const char *digitado;
        const char *guardado;
    } casos[] = {
        { "Ana", "5006", nullptr, "5006" },
        { "Bia", "5007", "4242", "4242" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        novo(QString::fromLatin1(c.nome));
        auto &campos = cadastro->Campos;
        // No such card is stored, so step 15 refuses it after the identification has been copied
        // from it.
        campos.cartao = QStringLiteral("9999999999999999");
        ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
        EXPECT_EQ(cadastro->Gravacao().UltimaRecusa->passo, 15);
        EXPECT_EQ(campos.idExportacao, QStringLiteral("9999999999999999"));
        // Refused once more, with another card: still the card's.
        campos.cartao = QStringLiteral("8888");
        // The identification already holds the first card's number, yet it is replaced, because it
        // came from a card and not from the operator.
        ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
        EXPECT_EQ(campos.idExportacao, QStringLiteral("8888"));
        // Ana keeps the filled 8888, which then follows the card to 5006. Bia's typed 4242
        // replaces 8888 and stays, although her card becomes 5007.
        if (c.digitado)
            campos.idExportacao = QString::fromLatin1(c.digitado);
        campos.cartao = QString::fromLatin1(c.cartao);
        ASSERT_FALSE(salvarNaAba(CadastroFuncionarios::AbaDados))
            << roteiro->textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(
            idGuardado(QString::fromLatin1(c.nome)).toString(), QString::fromLatin1(c.guardado));
    }
}

// A card stored with leading zeros is shown as stored and is the employee's
// own: a save that changes something else keeps it.
TEST_P(VerificacoesFuncionarioBanco, ACardStoredWithLeadingZerosStaysHis)
{
    // Cards 0100 and 100 differ only by the leading zero. If the save dropped it, Bruno would end
    // up with the other, free card.
    funcionario(41, QStringLiteral("Bruno"));
    cartao(QStringLiteral("0100"), 41);
    cartao(QStringLiteral("100"));
    abrir();
    editar(41);
    EXPECT_EQ(cadastro->Campos.cartao, QStringLiteral("0100"));
    cadastro->Campos.observacao = QStringLiteral("Turno da noite");
    ASSERT_FALSE(salvarNaAba(CadastroFuncionarios::AbaDados))
        << roteiro->textos().join(QLatin1Char('|')).toStdString();
    // Both cards are checked, since a wrong save could release the first, take the second, or do
    // both.
    EXPECT_EQ(titular(QStringLiteral("0100")).toInt(), 41);
    EXPECT_TRUE(titular(QStringLiteral("100")).isNull());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Observacao FROM Funcionarios WHERE COD_PESSOA = ?"), { 41 })
            .toString(),
        QStringLiteral("Turno da noite"));
}

TEST_P(VerificacoesFuncionarioBanco, TheOnlyAdministratorMayLoseTheLevelOnceThereIsAnother)
{
    operadorGuardado(57, QStringLiteral("Dora"), 0);
    abrir();
    editar(57);
    // Login and password stay; lowering the level from 0 to 3 is enough to be refused with the
    // text of step 14.
    cadastro->Campos.nivel = 3;
    ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaPermissoes));
    EXPECT_EQ(cadastro->Gravacao().UltimaRecusa->texto, 1283);
    // Leaves the refused edit before the second administrator is stored, so that the next `editar`
    // starts anew.
    bar->Clicar(Ferramenta::Cancelar);
    // With Eva also at level 0, the same change to Dora leaves an administrator behind and is
    // accepted.
    operadorGuardado(58, QStringLiteral("Eva"), 0);
    editar(57);
    cadastro->Campos.nivel = 3;
    EXPECT_FALSE(salvarNaAba(CadastroFuncionarios::AbaPermissoes))
        << roteiro->textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT NivelDeAcesso FROM Funcionarios WHERE COD_PESSOA = ?"), { 57 })
            .toInt(),
        3);
}

TEST_P(VerificacoesFuncionarioBanco, ALookupThatFailsEndsTheAttemptWithTheErrorShown)
{
    // Each lookup in turn: the provisional cards, the operator's locations.
    const std::pair<const char *, std::function<void()>> casos[] = {
        { "CartoesProvisorios",
            [] {
            } },
        { "PerfisDeAcessoDados",
            [this] {
                // A level 3 operator who holds the time zone passes the first half of step 20, so
                // the attempt reaches the lookup of locations in the dropped table.
                operadorGuardado(90, QStringLiteral("Chefe"), 3);
                exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) "
                                    "VALUES (?, ?)"),
                    { zona, 90 });
                operadorLogado(3, 90);
            } },
    };
    for (const auto &[tabela, preparar] : casos) {
        SCOPED_TRACE(tabela);
        TearDown();
        SetUp();
        cartao(QStringLiteral("123"));
        preparar();
        // The name is put into the text because SQL cannot bind a table name as a parameter. The
        // next case gets its tables back through the SetUp above.
        exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(tabela)));
        abrir();
        novo(QStringLiteral("Ana"));
        // A free card takes the attempt past step 15, on to the lookup of provisional cards.
        cadastro->Campos.cartao = QStringLiteral("123");
        roteiro->pedidos.clear();
        ASSERT_TRUE(salvarNaAba(CadastroFuncionarios::AbaDados));
        // An error is not recorded as a refusal, though the bar is still editing in both cases.
        EXPECT_FALSE(cadastro->Gravacao().UltimaRecusa.has_value());
        ASSERT_EQ(roteiro->pedidos.size(), 1);
        // Just the beginning is compared, leaving open what follows the text, such as details of
        // the error.
        EXPECT_TRUE(roteiro->pedidos.first().texto.startsWith(texto(7801)));
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Nome = ?"),
                      { QStringLiteral("Ana") }),
            0);
        // Neither half of the save may remain: no employee row and no holder on the card.
        EXPECT_TRUE(titular(QStringLiteral("123")).isNull());
    }
}

// Needs no fixture: the function works on strings alone, so it runs once and not per engine.
TEST(RemoveZerosEsquerda, LeadingZerosOfANumberOnly)
{
    // "00120" loses its zeros, but "000" and "0A1" both give an empty string: nothing is left of
    // the first, and the second is not a number. "A00" does not begin with a zero and comes back
    // unchanged.
    const std::pair<const char *, const char *> casos[] = {
        { "00120", "120" },
        { "000", "" },
        { "0A1", "" },
        { "", "" },
        { "120", "120" },
        { "A00", "A00" },
    };
    for (const auto &[entrada, saida] : casos)
        EXPECT_EQ(VerificacoesFuncionario::RemoveZerosEsquerda(QString::fromLatin1(entrada)),
            QString::fromLatin1(saida))
            << entrada;
}

// Runs each TEST_P above once on SQLite and once on PostgreSQL, with `nomeDoMotor` supplying the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Motores, VerificacoesFuncionarioBanco,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
