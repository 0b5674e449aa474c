// What saving and deleting an employee does beyond his row, on both engines,
// through the record bar: the card given inside the save, the templates and
// the terminals' queues following a changed card with the notice after the
// commit, the permission rows of a plain user, a failure rolling the whole
// save back; the delete's rights, the last administrator, and the clean-up
// in the delete's transaction.

#include "AmbienteFuncionarios.h"
#include "CCadastroGerenciadorRep.h"
#include "CamposFuncionario.h"
#include "DadosGerenciadorRep.h"
#include "GravacaoFuncionario.h"

#include <gtest/gtest.h>

namespace {

class GravacaoFuncionarioBanco : public teste::TesteFuncionarios
{
protected:
    // Expects an edit to be open. On failure the texts shown are printed, as they usually hold the
    // reason. The ASSERT leaves this method only, so the calling test goes on with its own checks.
    void salvar()
    {
        bar->Clicar(Ferramenta::Salvar);
        ASSERT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    }
    // The defaults count the rows of person 57, whom most cases use. Visitas needs the other
    // column, since the employee appears there as the one visited.
    qint64 linhas(const char *tabela, const char *coluna = "COD_PESSOA", qint32 cod = 57)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(tabela), QLatin1String(coluna)),
            { cod });
    }
    // Puts one row in each of the two tables, so a count of 1 afterwards means kept and 0 means
    // removed.
    void permissoes(qint32 cod)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) "
                            "VALUES (?, ?)"),
            { local, cod });
        exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) "
                            "VALUES (?, ?)"),
            { zona, cod });
    }
};

// One change of card with what it must cause. An empty antes or depois means no card, and the
// three counts are rows expected in the terminals' queues and template tables after the save.
struct CasoCartao
{
    const char *nome;
    const char *antes;
    bool digitais;
    const char *depois;
    qint64 remocoesDoAnterior;
    qint64 vinculadasAoNovo;
    qint64 enviosDoNovo;
    // The notice after the commit; empty: none.
    QString aviso;
};

TEST_P(GravacaoFuncionarioBanco, TheCardAndTheTemplatesFollowTheSaveWithTheirNotice)
{
    const auto t = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    // Changing 100 to 200 queues 3 removals for the old card even without templates; with
    // templates, 3 of them end up linked to the new card and 1 is sent. A card that stays the same
    // causes no removal, sending or notice. The notice for an emptied card has |1 replaced by the
    // old number, 100.
    const CasoCartao casos[] = {
        { "card changed with templates and an automatic terminal", "100", true, "200", 3, 3, 1,
            t(13759) },
        { "first card with templates", "", true, "200", 0, 3, 1,
            t(13758) + QStringLiteral(": 200.") },
        { "card emptied with templates", "100", true, "", 3, 0, 0,
            t(13757).replace(QStringLiteral("|1"), QStringLiteral("100")) },
        { "card changed without templates", "100", false, "200", 3, 0, 0, QString() },
        { "card kept", "100", true, "100", 0, 3, 0, QString() },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases run inside one test, so the fixture is torn down and set up by hand to give
        // each its own database. The framework's own TearDown then closes the last one.
        TearDown();
        SetUp();
        const QString antes = QString::fromLatin1(caso.antes);
        const QString depois = QString::fromLatin1(caso.depois);
        funcionario(57, QStringLiteral("Dora"));
        // Card 100 exists in every case, without a holder when the employee starts with no card;
        // 200 is always free to be given.
        cartao(QStringLiteral("100"), antes.isEmpty() ? QVariant() : QVariant(57));
        cartao(QStringLiteral("200"));
        if (caso.digitais)
            digital(57, antes);
        abrir();
        editar(57);
        cadastro->Campos.cartao = depois;
        // Clears what opening and editing may have shown, so that only the save's own notice is
        // counted.
        roteiro->pedidos.clear();
        salvar();

        // He holds exactly the typed card.
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA = ?"), { 57 }),
            depois.isEmpty() ? 0 : 1);
        if (!depois.isEmpty()) {
            EXPECT_EQ(titular(depois).toInt(), 57);
        }
        if (depois != QLatin1String("100")) {
            EXPECT_TRUE(titular(QStringLiteral("100")).isNull());
        }
        // The queues hold the card number filled with zeros to five digits: card 100 is looked for
        // as 00100, and below 200 as 00200.
        EXPECT_EQ(filas(QStringLiteral("00100"), 1), caso.remocoesDoAnterior);
        EXPECT_EQ(vinculadas(QStringLiteral("00") + depois),
            depois.isEmpty() ? 0 : caso.vinculadasAoNovo);
        // Templates still linked to the old card would let it go on standing for him after he gave
        // it back.
        if (antes != depois) {
            EXPECT_EQ(vinculadas(QStringLiteral("00100")), 0);
        }
        // Sent to the Nitgen terminal that takes templates automatically.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE Acao IS NULL "
                                        "AND NumZarvo = 1")),
            caso.enviosDoNovo);
        if (caso.aviso.isEmpty()) {
            EXPECT_TRUE(roteiro->pedidos.isEmpty())
                << roteiro->textos().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(roteiro->pedidos.size(), 1);
            EXPECT_EQ(roteiro->pedidos.first().texto, caso.aviso);
            // The notice waits for the user, so it must come after the commit; shown earlier it
            // would keep the transaction open until answered.
            EXPECT_EQ(roteiro->emTransacao.last(), false);
            // The mask keeps the icon part of the message box flags and drops the buttons and the
            // default choice.
            EXPECT_EQ(roteiro->pedidos.first().botoes & 0x70, modGlobal::vbInformation);
        }
    }
}

TEST_P(GravacaoFuncionarioBanco, APlainUserLosesHisOperatorPermissions)
{
    // A second operator of level 0 stays in the database, so the saves below do not depend on the
    // level of person 57.
    operadorGuardado(80, QStringLiteral("Root"), 0);
    // Level 1 must lose both kinds of permission, so 0 rows remain; level 3 must keep the 1 row in
    // each table.
    for (const auto &[nivel, restam] : { std::pair { 1, 0 }, { 3, 1 } }) {
        SCOPED_TRACE(nivel);
        exec(QStringLiteral("DELETE FROM LocaisDeAcessoPermissoes"));
        exec(QStringLiteral("DELETE FROM ZonasDeTempoPermissoes"));
        exec(QStringLiteral("DELETE FROM Funcionarios WHERE COD_PESSOA = ?"), { 57 });
        exec(QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"), { 57 });
        operadorGuardado(57, QStringLiteral("Dora"), nivel);
        permissoes(57);
        abrir();
        editar(57);
        // Only the name is edited. The rows go because of the level he has when saved, not because
        // the level was changed.
        cadastro->Campos.nome = QStringLiteral("Dora Lima");
        salvar();
        EXPECT_EQ(linhas("LocaisDeAcessoPermissoes"), restam);
        EXPECT_EQ(linhas("ZonasDeTempoPermissoes"), restam);
    }
}

TEST_P(GravacaoFuncionarioBanco, AFailingStepRollsTheWholeSaveBackWithoutANotice)
{
    funcionario(57, QStringLiteral("Dora"));
    cartao(QStringLiteral("100"), 57);
    cartao(QStringLiteral("200"));
    digital(57, QStringLiteral("100"));
    // The last family's queue is gone: its removal row fails after the card,
    // the other families' rows and the templates were written.
    exec(QStringLiteral("DROP TABLE TemplatesHamsterSagem"));
    abrir();
    editar(57);
    cadastro->Campos.nome = QStringLiteral("Dora Lima");
    cadastro->Campos.cartao = QStringLiteral("200");
    roteiro->pedidos.clear();
    // Clicked directly, since salvar would demand that the edit has closed, and here it must stay
    // open.
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Funcionarios WHERE COD_PESSOA = ?"), { 57 }),
        QStringLiteral("Dora"));
    EXPECT_EQ(titular(QStringLiteral("100")).toInt(), 57);
    EXPECT_TRUE(titular(QStringLiteral("200")).isNull());
    // Rows for the other families were written before the failing step, so finding none proves
    // that the rollback covers them and not just the employee's row.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0);
    // All 3 templates are linked to the old card again, in step with the holder checked above.
    EXPECT_EQ(vinculadas(QStringLiteral("00100")), 3);
    // One message means the error alone: the notice of the changed card must not appear when
    // nothing was committed.
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos.first().texto.startsWith(texto(7801)));
    EXPECT_TRUE(trilha().isEmpty());
}

TEST_P(GravacaoFuncionarioBanco, ACardGivenByAnotherStationMeanwhileIsNotGivenTwice)
{
    funcionario(41, QStringLiteral("Bruno"));
    cartao(QStringLiteral("300"));
    abrir();
    novo(QStringLiteral("Ana"));
    cadastro->Campos.cartao = QStringLiteral("300");
    // Between the checks and the save another station gives the card away.
    const auto verificar = cadastro->Verificacoes;
    cadastro->Verificacoes = [&](bool &cancelar) {
        // The original checks run first and still find the card free. The other way round they
        // would refuse the save themselves, and the step that gives the card would not be reached.
        verificar(cancelar);
        exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE NUM_CARTAO = ?"),
            { 41, QStringLiteral("300") });
    };
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(titular(QStringLiteral("300")).toInt(), 41);
    // The new employee's row must go too: the refused card undoes the whole save rather than
    // leaving Ana stored without it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Nome = ?"),
                  { QStringLiteral("Ana") }),
        0);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos.first().texto.contains(texto(1284)));
}

TEST_P(GravacaoFuncionarioBanco, AStoreRefusedByTheDatabaseKeepsTheEditOnTheDataTab)
{
    abrir();
    novo(QStringLiteral("Ana"));
    // No department has this number, so the form lets the value through and the database refuses
    // the row.
    cadastro->Campos.codDepartamento = 9999;
    // Starts from another tab; if the data tab were already open, the move to it could not be
    // seen.
    cadastro->SelecionarAba(CadastroFuncionarios::AbaMensagens);
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_FALSE(cadastro->CamposBloqueados);
    EXPECT_EQ(cadastro->AbaAtual, CadastroFuncionarios::AbaDados);
    EXPECT_EQ(cadastro->Gravacao().ControleFoco, QStringLiteral("txtNome"));
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    const QString prefixo = texto(1291) + QStringLiteral("\r\n");
    const QString &mensagem = roteiro->pedidos.first().texto;
    EXPECT_TRUE(mensagem.startsWith(prefixo)) << mensagem.toStdString();
    // The message must go on after the fixed text and the line break, with the reason for the
    // refusal.
    EXPECT_GT(mensagem.size(), prefixo.size());
}

// An operator's level against the level of the employee to be deleted. A null nivel is an employee
// with no level stored, and a negative departamentoOperador puts the operator in another
// department.
struct CasoExclusao
{
    qint32 operador;
    qint32 departamentoOperador; // 0: the employee's
    QVariant nivel;
    bool recusa;
};

TEST_P(GravacaoFuncionarioBanco, TheOperatorsLevelDecidesWhoHeMayDelete)
{
    const QVariant nulo;
    // Levels 1, 2, 5 and 7 are refused even for an employee with no level. Levels 3 and 6 may
    // delete one of level 1, but not one of their own level, and 3 is refused for level 0. Level 6
    // is also refused when the employee is in another department: the same null level passes or
    // fails by department there. Level 4 may delete even level 0.
    const CasoExclusao casos[] = {
        { 1, 0, nulo, true },
        { 2, 0, nulo, true },
        { 5, 0, 1, true },
        { 7, 0, nulo, true },
        { 3, 0, 3, true },
        { 3, 0, 0, true },
        { 3, 0, 1, false },
        { 3, 0, nulo, false },
        { 6, 0, 6, true },
        { 6, 0, 1, false },
        { 6, -1, nulo, true },
        { 4, 0, 0, false },
    };
    // Two administrators are stored, so that the rule about the last one does not refuse a case
    // before the operator's level is looked at.
    operadorGuardado(80, QStringLiteral("Root"), 0);
    operadorGuardado(81, QStringLiteral("Eva"), 0);
    abrir();
    for (const auto &c : casos) {
        SCOPED_TRACE(
            testing::Message() << c.operador << " deletes " << c.nivel.toString().toStdString());
        operadorLogado(
            c.operador, 0, c.departamentoOperador < 0 ? outroDepartamento : departamento);
        // The row is made by hand with the three columns the check is given. BeforeDelete is
        // called directly, so nothing is deleted and person 57 need not exist.
        QVariantMap linha { { QStringLiteral("COD_PESSOA"), 57 },
            { QStringLiteral("COD_DEPARTAMENTO"), departamento },
            { QStringLiteral("NivelDeAcesso"), c.nivel } };
        roteiro->pedidos.clear();
        bool cancelar = false;
        cadastro->BeforeDelete(linha, cancelar);
        EXPECT_EQ(cancelar, c.recusa);
        if (c.recusa) {
            ASSERT_EQ(roteiro->pedidos.size(), 1);
            EXPECT_EQ(roteiro->pedidos.first().texto, texto(1269));
            EXPECT_EQ(roteiro->pedidos.first().botoes & 0x70, modGlobal::vbExclamation);
        } else {
            EXPECT_TRUE(roteiro->pedidos.isEmpty());
        }
    }
}

TEST_P(GravacaoFuncionarioBanco, TheLastAdministratorStaysWhileOthersNeedHim)
{
    operadorGuardado(57, QStringLiteral("Dora"), 0);
    // Eva is the reason for the refusal: she is an operator without level 0, who would be left
    // with no administrator.
    operadorGuardado(58, QStringLiteral("Eva"), 2);
    abrir();
    mostrar(57);
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Excluir);
    // A single message, the refusal: no question is asked first, since no answer could allow the
    // delete.
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos.first().texto, texto(1270));
    EXPECT_EQ(linhas("Funcionarios"), 1);
    EXPECT_TRUE(trilha().isEmpty());
}

TEST_P(GravacaoFuncionarioBanco, TheOnlyOperatorIsDeletedOnlyAfterAConfirmationThatSaysSo)
{
    operadorGuardado(57, QStringLiteral("Dora"), 0);
    abrir();
    mostrar(57);
    roteiro->pedidos.clear();
    // The first question is answered No, which must leave both the row and the audit trail as they
    // were.
    roteiro->respostas = { modGlobal::vbNo };
    bar->Clicar(Ferramenta::Excluir);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos.first().texto, texto(13793));
    // The low four bits hold the buttons, so this checks that it is a Yes/No question whatever its
    // icon.
    EXPECT_EQ(roteiro->pedidos.first().botoes & 0xF, modGlobal::vbYesNo);
    EXPECT_EQ(linhas("Funcionarios"), 1);
    EXPECT_TRUE(trilha().isEmpty());

    // The scripted No served the first click alone; this time the delete goes through and writes
    // its entry.
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(linhas("Funcionarios"), 0);
    EXPECT_EQ(trilha(), QStringList { QStringLiteral("DEL FUNCIONARIO:57") });
}

TEST_P(GravacaoFuncionarioBanco, TheDeleteCleansUpInItsTransactionAndKeepsTheAccessRecords)
{
    funcionario(57, QStringLiteral("Dora"));
    cartao(QStringLiteral("100"), 57);
    digital(57, QStringLiteral("100"));
    exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS) "
                        "VALUES (?, ?, ?)"),
        { 57, QStringLiteral("Dora"), QStringLiteral("12345678901") });
    // The visitor is someone else, 999; the employee is linked to the visit through COD_VISITADO,
    // so a clean-up by COD_PESSOA would miss this row.
    exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                        "COD_VISITADO) VALUES (?, ?, ?, ?)"),
        { 999, agora, agora.addDays(1), 57 });
    exec(QStringLiteral("INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, AlinhamentoL1, "
                        "Linha2) VALUES (?, ?, ?, ?, ?)"),
        { 57, false, QStringLiteral("Oi"), 1, QStringLiteral("Dora") });
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { 57, local, agora, agora.addDays(1) });
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora) "
                        "VALUES (?, ?, ?, ?, ?)"),
        { 57, local, 1, 1, agora });
    // Tables that must hold no row of his afterwards. Bilhetes is left out on purpose, as its
    // access record has to stay.
    const char *const removidas[]
        = { "FuncionariosIntegracao", "Mensagens", "PerfisDeAcessoExcecao", "UsuariosBio",
              "UsuariosBioCama", "UsuariosBioSagem", "Funcionarios", "Pessoas" };

    abrir();
    mostrar(57);
    bar->Clicar(Ferramenta::Excluir);
    for (const char *tabela : removidas)
        EXPECT_EQ(linhas(tabela), 0) << tabela;
    EXPECT_EQ(linhas("Visitas", "COD_VISITADO"), 0);
    // The card loses its holder but is not deleted, so it can be given to someone else.
    EXPECT_TRUE(titular(QStringLiteral("100")).isNull());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes")), 1);
    // The same 3 removals as when a card is changed, so that the terminals also stop taking the
    // card.
    EXPECT_EQ(filas(QStringLiteral("00100"), 1), 3);
    EXPECT_EQ(linhas("Bilhetes"), 1);
    EXPECT_EQ(trilha(), QStringList { QStringLiteral("DEL FUNCIONARIO:57") });
}

TEST_P(GravacaoFuncionarioBanco, AFailingCleanUpDeletesNothingAndWritesNoAuditEntry)
{
    funcionario(57, QStringLiteral("Dora"));
    cartao(QStringLiteral("100"), 57);
    exec(QStringLiteral("INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, AlinhamentoL1, "
                        "Linha2) VALUES (?, ?, ?, ?, ?)"),
        { 57, false, QStringLiteral("Oi"), 1, QStringLiteral("Dora") });
    // With this table gone the clean-up fails partway, with a message, a card and the employee's
    // own row at stake.
    exec(QStringLiteral("DROP TABLE PerfisDeAcessoExcecao"));
    abrir();
    mostrar(57);
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(linhas("Funcionarios"), 1);
    EXPECT_EQ(linhas("Mensagens"), 1);
    EXPECT_EQ(titular(QStringLiteral("100")).toInt(), 57);
    // No removal may stay queued: the employee still holds the card, and the terminals would
    // otherwise be told to drop it.
    EXPECT_EQ(filas(QStringLiteral("00100"), 1), 0);
    EXPECT_TRUE(trilha().isEmpty());
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos.first().texto.startsWith(texto(7801)));
}

// The save's work beyond the row runs on the values and steps it is lent,
// without the register: a store refused as an integrity violation unlocks
// the lent controls, chooses the data tab through the lent step and puts the
// focus on the name; another refusal leaves the tab alone.
TEST_P(GravacaoFuncionarioBanco, WorksOnTheValuesAndStepsItIsLent)
{
    abrir();
    struct Caso
    {
        const char *nome;
        platform::database::TipoErro tipo;
        bool tratado;
        QList<int> abas;
        const char *foco;
    };
    // An integrity violation is marked as handled, with the data tab chosen once and the focus on
    // the name. Any other failure stays unhandled, with no tab chosen and no focus, which leaves
    // it to whoever raised it.
    const Caso casos[] = {
        { "integrity violation", platform::database::TipoErro::Unicidade, true,
            { AbasFuncionario::AbaDados }, "txtNome" },
        { "any other failure", platform::database::TipoErro::Outro, false, {}, "" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        CamposFuncionario campos;
        const QString anterior;
        const QString lido;
        const QString titulo = QStringLiteral("Funcionários");
        // Values of this pass, lent to the object by reference. They are declared before it and
        // inside the loop, so they outlive it and start afresh for each case.
        AbasFuncionario::Estado abas {};
        abas.fill(true);
        bool bloqueados = true;
        bool provisorios = true;
        QList<int> escolhidas;
        CCadastroGerenciadorRep rep(*contexto);
        // The values and steps are matched by position, so their order matters. The step for the
        // REP data returns null, as this test does not reach the work that needs it, and the one
        // that chooses a tab just notes the number.
        GravacaoFuncionario gravacao(*contexto, *bar,
            { campos, anterior, lido, titulo, abas, bloqueados, provisorios,
                [] { return QString(); }, [] { return QDateTime::currentDateTime(); },
                [&escolhidas](int aba) { escolhidas << aba; },
                [] { return static_cast<DadosGerenciadorRep *>(nullptr); },
                [&rep]() -> CCadastroGerenciadorRep & { return rep; },
                &CadastroFuncionarios::GetCartao });
        // The failure is made by hand, so the handler can be tried with each kind of error without
        // provoking it in a database.
        ErroCadastro erro;
        erro.erro.tipo = caso.tipo;
        erro.erro.mensagem = QStringLiteral("refused");
        bool tratado = false;
        gravacao.OnUpdateError(erro, tratado);
        EXPECT_EQ(tratado, caso.tratado);
        // The controls are unlocked after both kinds of failure, so the user can correct the data;
        // the provisional flag must not be touched.
        EXPECT_FALSE(bloqueados);
        EXPECT_TRUE(provisorios);
        EXPECT_EQ(escolhidas, caso.abas);
        EXPECT_EQ(gravacao.ControleFoco, QString::fromLatin1(caso.foco));
    }
}

// Runs each test once per engine; the last argument gives each run a readable name in place of a
// number.
INSTANTIATE_TEST_SUITE_P(Motores, GravacaoFuncionarioBanco,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
