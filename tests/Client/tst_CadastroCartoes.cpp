// The card registers without a window, on both engines: the holder rights
// as a table, the card register driven by its record bar (holder line,
// checks, take-back, delete), the card ranges and the exempt list.

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "CVelBarCadastro.h"
#include "CadastroCartoes.h"
#include "CartoesSemDigital.h"
#include "ContextoCliente.h"
#include "DireitosCartao.h"
#include "FaixaCartoes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using Op = DireitosCartao::Operacao;
using Portador = DireitosCartao::Portador;

// One row of the rights table: who operates, who holds the card, and whether saving, deleting and
// taking back are allowed. An empty nivelPortador covers two cases, told apart by
// portadorSemNivel: false is a free card, true an employee without an operator level.
struct CasoDireito
{
    qint32 nivelOperador;
    std::optional<qint32> nivelPortador; // none: no employee holds the card
    bool portadorSemNivel; // an employee who is no operator
    std::optional<qint32> departamento; // the holder's; the operator's is 5
    bool gravar;
    bool excluir;
    bool darBaixa;
};

class DireitosDoPortador : public testing::TestWithParam<CasoDireito>
{
};

TEST_P(DireitosDoPortador, DecideEveryOperationByTheHoldersLevel)
{
    const auto &c = GetParam();
    std::optional<Portador> p;
    // A free card passes no Portador at all, while an employee who is no operator passes one with
    // an empty level. For { 2, sem, true, 5, ... } p is Portador { nullopt, 5 }; for { 1, sem,
    // false, sem, ... } p stays empty.
    if (c.nivelPortador || c.portadorSemNivel)
        p = Portador { c.nivelPortador, c.departamento };
    const auto permitido = [&](Op op) {
        return DireitosCartao::Permitido(op, c.nivelOperador, 5, p);
    };
    EXPECT_EQ(permitido(Op::Gravar), c.gravar);
    EXPECT_EQ(permitido(Op::Excluir), c.excluir);
    EXPECT_EQ(permitido(Op::DarBaixa), c.darBaixa);
}

constexpr std::nullopt_t sem = std::nullopt;

// Columns follow the struct: operator level, holder level, holder without level, holder's
// department, then save, delete, take back. The levels are no simple ranking: operator 3 is
// refused everything on a level 0 holder, may take back from a level 3 one and may do everything
// on a level 6 one. For operator 6 the department decides too: holder 1 in department 5 is open,
// the same holder in 9 is closed.
INSTANTIATE_TEST_SUITE_P(Tabela, DireitosDoPortador,
    testing::Values(
        // free card: only level 1 is refused the delete, level 4 everything
        CasoDireito { 0, sem, false, sem, true, true, true },
        CasoDireito { 1, sem, false, sem, true, false, true },
        CasoDireito { 4, sem, false, sem, false, false, false },
        // an administrator holds it
        CasoDireito { 0, 0, false, 5, true, true, true },
        CasoDireito { 1, 0, false, 5, false, false, true },
        CasoDireito { 2, 0, false, 5, false, false, true },
        CasoDireito { 7, 1, false, 5, true, true, true },
        CasoDireito { 2, 5, false, 5, false, true, true },
        CasoDireito { 5, 5, false, 5, false, true, true },
        CasoDireito { 5, 1, false, 5, true, true, true },
        CasoDireito { 3, 0, false, 5, false, false, false },
        CasoDireito { 3, 3, false, 5, false, false, true },
        CasoDireito { 3, 6, false, 5, true, true, true },
        CasoDireito { 6, 6, false, 5, false, false, false },
        CasoDireito { 6, 1, false, 5, true, true, true },
        CasoDireito { 6, 1, false, 9, false, false, false },
        // a holder without a department is of no other department
        CasoDireito { 6, 1, false, sem, true, true, true },
        // an employee who is no operator
        CasoDireito { 1, sem, true, 5, false, false, true },
        CasoDireito { 2, sem, true, 5, true, true, true },
        CasoDireito { 6, sem, true, 9, false, false, false },
        CasoDireito { 4, sem, true, 5, false, false, false }));

// The card register's logic driven by its bar, over a database of the
// engine under test.
class TesteCartoes : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Installed after the base SetUp so that the scripted box is the one in force. A question
        // with no answer scripted is taken as consent, which is why the tests set respostas just
        // for a No.
        modGlobal::DefinirCaixaMensagem(roteiro);
        exec(QStringLiteral("UPDATE Auditoria SET AltCartoes = ?"), { true });
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Sede')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (5, 1, 'Cinco'), (9, 1, 'Nove')"));
    }

    void pessoa(qint32 cod)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
    }
    // Writes the Pessoas row before the Funcionarios row that refers to it. Left out, nivel and
    // departamento are bound as NULL, which makes an employee who is no operator and one without a
    // department.
    void funcionario(qint32 cod, const QString &nome, const QVariant &nivel = {},
        const QVariant &departamento = {})
    {
        pessoa(cod);
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, NivelDeAcesso, "
                            "COD_DEPARTAMENTO) VALUES (?, ?, ?, ?)"),
            { cod, nome, nivel, departamento });
    }
    void visitante(qint32 cod, const QString &nome)
    {
        pessoa(cod);
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, nome });
    }
    // An empty codPessoa is bound as NULL and gives a free card; an empty codigo makes the bar
    // code equal to the number. Values go in as given, past the register's checks, so leading
    // zeros would stay.
    void cartao(const QString &numero, const QVariant &codPessoa = {}, bool offline = false,
        const QString &codigo = {})
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            { numero, codigo.isEmpty() ? numero : codigo, codPessoa, false, offline });
    }
    // Every terminal made here uses biometrics; equipamento is what varies, and the take-back test
    // uses it to reach the different template queues.
    void zarvo(int numero, int equipamento)
    {
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                 "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                 "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, QStringLiteral("Catraca %1").arg(numero), false, false, false, false, 0, 0,
                false, false, false, true, equipamento, false });
    }
    // The table name is put into the text because a name cannot be a bound value, so callers pass
    // fixed names. codigo is the card's bar code, not its number: for card 70 with code 7070 it is
    // 7070.
    void usuarioBio(const QString &tabela, const QString &codigo, qint32 codPessoa)
    {
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Cartao, Template1) VALUES (?, ?, ?)")
                 .arg(tabela),
            { codPessoa, codigo, QByteArray(404, 'x') });
    }

    // The register opened for an operator of that level and department,
    // on the card given.
    void abrir(qint32 nivel, qint32 departamento = 5, const QString &numero = {})
    {
        // The session's level and department are set before the register is built, and a second
        // call builds a new bar and register, so one test can look at the same card as several
        // operators. The messages in roteiro carry over from one call to the next.
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        contexto->OperadorSessao.CodDepartamento = departamento;
        bar = std::make_unique<CVelBarCadastro>(
            contexto->Conexao(), CadastroCartoes::Descricao(*contexto));
        cadastro = std::make_unique<CadastroCartoes>(*contexto, *bar);
        cadastro->Relogio = [this] {
            return agora;
        };
        bar->DefinirFormulario(cadastro.get());
        ASSERT_TRUE(cadastro->Abrir().ok());
        if (!numero.isEmpty()) {
            bar->SelecionarProcura(0);
            bar->DefinirTextoProcura(numero);
            bar->Clicar(Ferramenta::Procurar);
            ASSERT_EQ(bar->Campo(QStringLiteral("NUM_CARTAO")).toString(), numero);
        }
    }

    // Ordered by the audit key, so comparing the list also checks the sequence of the entries.
    QStringList trilha()
    {
        QStringList t;
        auto r = conexao().consultar(QStringLiteral(
            "SELECT DESCALT FROM TrilhaAuditoria WHERE TPEVENTO = 'CARTOES' ORDER BY IDAUDITORIA"));
        for (r.primeiro(); !r.eof(); r.proximo())
            t << r.valor(0).toString();
        return t;
    }
    QStringList textos() const { return roteiro->textos(); }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }
    qint64 contarCartoes(const QString &condicao = QStringLiteral("1 = 1"))
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE ") + condicao);
    }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
    QDateTime agora = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
    std::unique_ptr<CVelBarCadastro> bar;
    // Declared after bar and thus destroyed before it, since the register is built on *bar.
    std::unique_ptr<CadastroCartoes> cadastro;
};

TEST_P(TesteCartoes, TheHolderLineNamesEmployeeVisitorOrBorrower)
{
    funcionario(11, QStringLiteral("Ana"));
    visitante(12, QStringLiteral("Bia"));
    funcionario(13, QStringLiteral("Caio"));
    cartao(QStringLiteral("1"), 11);
    cartao(QStringLiteral("2"), 12);
    // No person 999 exists, so the card has a holder code but nobody to name: text 216, and no
    // take-back is offered.
    cartao(QStringLiteral("3"), 999);
    cartao(QStringLiteral("4"));
    cartao(QStringLiteral("5"));
    cartao(QStringLiteral("6"));
    const auto emprestimo = [this](const char *numero, QDateTime inicio, QDateTime fim) {
        exec(
            QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                           "VALUES (?, ?, ?, ?)"),
            { QString::fromLatin1(numero), 13, inicio, fim });
    };
    emprestimo("4", agora.addSecs(-60), agora.addSecs(60));
    emprestimo("5", agora, agora.addSecs(60)); // starts this second: not yet
    emprestimo("6", agora.addSecs(-60), agora); // ends this second: over

    // An empty pessoa means that the second part of the line is hidden. For a borrowed card the
    // name stands in that part; for an owned one it is already at the end of posse.
    struct Caso
    {
        const char *numero;
        QString posse;
        QString pessoa;
        bool darBaixa;
    };
    const Caso casos[] = {
        { "1", QStringLiteral("Em posse do funcionário: Ana"), {}, true },
        { "2", QStringLiteral("Em posse do visitante:  Bia"), {}, true },
        { "3", texto(216), {}, false },
        { "4", QStringLiteral("Em posse do"), QStringLiteral("funcionário: Caio"), true },
        { "5", texto(209), {}, false },
        { "6", texto(209), {}, false },
    };
    abrir(0);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        abrir(0, 5, QString::fromLatin1(c.numero));
        const auto &p = cadastro->LinhaPosse();
        EXPECT_EQ(p.posse, c.posse);
        EXPECT_EQ(p.pessoaVisivel, !c.pessoa.isEmpty());
        if (!c.pessoa.isEmpty()) {
            EXPECT_EQ(p.pessoa, c.pessoa);
        }
        EXPECT_EQ(p.darBaixaVisivel, c.darBaixa);
    }
}

TEST_P(TesteCartoes, TakeBackClearsTheHolderQueuesEveryFamilyAndUnbindsTemplates)
{
    funcionario(11, QStringLiteral("Ana"), 3, 5);
    // Number and bar code differ, so the checks below show that queues and templates go by 7070
    // and not by 70.
    cartao(QStringLiteral("70"), 11, false, QStringLiteral("7070"));
    zarvo(1, 1);
    zarvo(2, 5);
    zarvo(3, 7);
    zarvo(4, 8);
    usuarioBio(QStringLiteral("UsuariosBio"), QStringLiteral("7070"), 11);
    usuarioBio(QStringLiteral("UsuariosBioCama"), QStringLiteral("7070"), 11);
    usuarioBio(QStringLiteral("UsuariosBioSagem"), QStringLiteral("7070"), 11);
    // A removal already waiting at terminal 1 gets no second row.
    exec(QStringLiteral("INSERT INTO TemplatesHamster (NumZarvo, Usuario, Template, Acao) "
                        "VALUES (1, '7070', ?, 1)"),
        { QByteArray("a") });

    abrir(3, 5, QStringLiteral("70"));
    ASSERT_TRUE(cadastro->DarBaixaHabilitado());
    EXPECT_TRUE(cadastro->DarBaixa());
    EXPECT_EQ(textos(), QStringList { texto(208) });
    // It cannot be undone: No is the answer Enter gives.
    EXPECT_EQ(roteiro->pedidos.first().botoes,
        modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2);
    EXPECT_EQ(contarCartoes(QStringLiteral("COD_PESSOA IS NULL")), 1);
    // Four terminals end up with 2 + 1 + 1 = 4 waiting removals. One of them was inserted above by
    // hand, so the take-back adds three.
    for (const auto &[tabela, linhas] : { std::pair { "TemplatesHamster", 2 },
             std::pair { "TemplatesHamsterCama", 1 }, std::pair { "TemplatesHamsterSagem", 1 } }) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Usuario = '7070' AND "
                                        "Template = ? AND Acao = 1")
                             .arg(QString::fromLatin1(tabela)),
                      { QByteArray("a") }),
            linhas);
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))),
            linhas);
    }
    // The template rows stay and lose their Cartao, so the person keeps the template after the
    // card is gone.
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao IS NULL")
                             .arg(QString::fromLatin1(tabela))),
            1)
            << tabela;
    EXPECT_EQ(cadastro->LinhaPosse().posse, texto(209));
    EXPECT_FALSE(cadastro->LinhaPosse().darBaixaVisivel);
}

TEST_P(TesteCartoes, TakeBackIsOneTransaction)
{
    funcionario(11, QStringLiteral("Ana"), 1);
    cartao(QStringLiteral("70"), 11);
    zarvo(1, 1);
    abrir(0, 5, QStringLiteral("70"));
    // The queue cannot take the row: nothing of the take-back stays.
    exec(QStringLiteral("DROP TABLE TemplatesHamsterSagem"));
    // Dropping the table after abrir puts the failure inside the take-back. Person 11 still on the
    // card and an empty TemplatesHamster show that neither the release nor a queue entry for
    // terminal 1 outlives it.
    EXPECT_FALSE(cadastro->DarBaixa());
    EXPECT_EQ(contarCartoes(QStringLiteral("COD_PESSOA = 11")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0);
}

TEST_P(TesteCartoes, TakeBackRefusals)
{
    funcionario(11, QStringLiteral("Ana"), 0);
    visitante(12, QStringLiteral("Bia"));
    cartao(QStringLiteral("1"), 11);
    cartao(QStringLiteral("2"), 12);

    // The REP link refuses an employee's card before any question.
    contexto->GerenciadorRep().IntegracaoRepHabilitada = true;
    abrir(0, 5, QStringLiteral("1"));
    EXPECT_FALSE(cadastro->DarBaixa());
    EXPECT_EQ(textos(), QStringList { texto(13711) });
    // ... and not a visitor's.
    roteiro->pedidos.clear();
    abrir(0, 5, QStringLiteral("2"));
    EXPECT_TRUE(cadastro->DarBaixa());
    // Switched back off by hand: the flag lives in contexto, not in the register, so abrir would
    // leave it on and the refusals below would stop at 13711.
    contexto->GerenciadorRep().IntegracaoRepHabilitada = false;

    // Level 3 may not take back an administrator's card: after the question.
    roteiro->pedidos.clear();
    abrir(3, 5, QStringLiteral("1"));
    EXPECT_FALSE(cadastro->DarBaixa());
    EXPECT_EQ(textos(), (QStringList { texto(208), texto(214) }));
    // Level 4 is refused by the logic, whatever the button shows.
    roteiro->pedidos.clear();
    abrir(4, 5, QStringLiteral("1"));
    EXPECT_FALSE(cadastro->DarBaixaHabilitado());
    EXPECT_FALSE(cadastro->DarBaixa());
    EXPECT_EQ(textos(), QStringList { texto(214) });
    // No answered: nothing.
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbNo };
    abrir(0, 5, QStringLiteral("1"));
    EXPECT_FALSE(cadastro->DarBaixa());
    EXPECT_EQ(contarCartoes(QStringLiteral("COD_PESSOA = 11")), 1);
}

TEST_P(TesteCartoes, SaveChecksAndAudit)
{
    funcionario(11, QStringLiteral("Ana"), 3);
    cartao(QStringLiteral("30"), 11);
    abrir(0);
    // Three saves within one edit. The empty number gives 212 and the code 000 gives 213, both
    // leaving the edit open; the third is accepted with 7807 and stores 007 as 7 and 0012 as 12.
    bar->Clicar(Ferramenta::Novo);
    bar->DefinirCampo(QStringLiteral("NUM_CARTAO"), QString());
    bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), QStringLiteral("5"));
    bar->Clicar(Ferramenta::Salvar);
    bar->DefinirCampo(QStringLiteral("NUM_CARTAO"), QStringLiteral("007"));
    bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), QStringLiteral("000"));
    bar->Clicar(Ferramenta::Salvar);
    bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), QStringLiteral("0012"));
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_EQ(textos(), (QStringList { texto(212), texto(213), texto(7807) }));
    EXPECT_EQ(contarCartoes(QStringLiteral("NUM_CARTAO = '7' AND CodigoDeBarras = '12' AND "
                                           "COD_PESSOA IS NULL")),
        1);

    // A second card with the same bar code: the register's own message.
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Novo);
    bar->DefinirCampo(QStringLiteral("NUM_CARTAO"), QStringLiteral("8"));
    bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), QStringLiteral("12"));
    bar->Clicar(Ferramenta::Salvar);
    // 7807 is shown here too, so it comes before the write, and 215 follows once the duplicate
    // code is turned down.
    EXPECT_EQ(textos(), (QStringList { texto(7807), texto(215) }));
    // The refused save leaves the record in edit, so it is cancelled before the register is opened
    // on another card.
    bar->CancelaEdicao();

    // The card number changes; the audit names the old and the new.
    abrir(0, 5, QStringLiteral("7"));
    bar->Clicar(Ferramenta::Editar);
    bar->DefinirCampo(QStringLiteral("NUM_CARTAO"), QStringLiteral("77"));
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_EQ(contarCartoes(QStringLiteral("NUM_CARTAO = '77'")), 1);
    EXPECT_EQ(contarCartoes(QStringLiteral("NUM_CARTAO = '7'")), 0);
    // The refused card 8 leaves no entry. A new card is logged with its number and a trailing
    // space, a renumbered one with the old number followed by the new.
    EXPECT_EQ(trilha(),
        (QStringList { QStringLiteral("INC/ALT CARTAO:7 "),
            QStringLiteral("INC/ALT CARTAO:7 Valor Atual:77") }));

    // Level 3 may not change the card of a level-3 holder, nor set a card
    // offline-only.
    roteiro->pedidos.clear();
    abrir(3, 5, QStringLiteral("30"));
    bar->Clicar(Ferramenta::Editar);
    bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), QStringLiteral("31"));
    bar->Clicar(Ferramenta::Salvar);
    bar->DefinirCampo(QStringLiteral("Offline"), true);
    bar->Clicar(Ferramenta::Salvar);
    // One message per save: the changed bar code is still in the edit at the second one, yet 221
    // comes alone, so the offline check runs before the one on the holder's rights.
    EXPECT_EQ(textos(), (QStringList { texto(214), texto(221) }));
    EXPECT_EQ(contarCartoes(QStringLiteral("CodigoDeBarras = '30'")), 1);
    // The administrator may not make a held card offline-only.
    roteiro->pedidos.clear();
    abrir(0, 5, QStringLiteral("30"));
    bar->Clicar(Ferramenta::Editar);
    bar->DefinirCampo(QStringLiteral("Offline"), true);
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_EQ(textos(), QStringList { texto(222) });
}

// Each template family knows its users by the card's code: a code with a
// template of any of them is locked, and one bound while the edit was open
// is refused with the lock's reason, never the database's words.
TEST_P(TesteCartoes, ABarCodeWithATemplateOfAnyFamilyKeepsItsValue)
{
    pessoa(12);
    // n keeps the families' cards apart. With n = 6 the card numbers are 60 and 61, their codes
    // 600 and 610, and the new codes tried are 601 and 611; the next family starts from 70 and
    // 700.
    int n = 6;
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" }) {
        SCOPED_TRACE(tabela);
        const QString familia = QString::fromLatin1(tabela);
        const auto numero = [&n](int i) {
            return QString::number(n * 10 + i);
        };
        const auto codigo = [&n](int i) {
            return QString::number(n * 100 + i);
        };
        cartao(numero(0), {}, false, codigo(0));
        cartao(numero(1), {}, false, codigo(10));
        usuarioBio(familia, codigo(0), 12);
        abrir(0, 5, numero(0));
        bar->Clicar(Ferramenta::Editar);
        EXPECT_TRUE(cadastro->CodigoBloqueado());
        bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), codigo(1));
        bar->Clicar(Ferramenta::Salvar);
        // Changing a locked code is no error: the save ends the edit and the stored code stays,
        // here 600 instead of 601, so the template still finds its card.
        EXPECT_FALSE(bar->Editando()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(contarCartoes(QStringLiteral("CodigoDeBarras = '%1'").arg(codigo(0))), 1);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ?").arg(familia),
                      { codigo(0) }),
            1);

        // Bound at another station after the edit began.
        abrir(0, 5, numero(1));
        bar->Clicar(Ferramenta::Editar);
        EXPECT_FALSE(cadastro->CodigoBloqueado());
        // Written straight to the table while the edit is open, so the register still takes the
        // code for free. The save has to look again, and then keeps the edit open with the code
        // locked.
        usuarioBio(familia, codigo(10), 12);
        roteiro->pedidos.clear();
        bar->DefinirCampo(QStringLiteral("CodigoDeBarras"), codigo(11));
        bar->Clicar(Ferramenta::Salvar);
        EXPECT_TRUE(bar->Editando());
        EXPECT_EQ(textos(), QStringList { texto(13571) });
        EXPECT_TRUE(cadastro->CodigoBloqueado());
        EXPECT_EQ(contarCartoes(QStringLiteral("CodigoDeBarras = '%1'").arg(codigo(10))), 1);
        bar->CancelaEdicao();
        ++n;
    }
}

TEST_P(TesteCartoes, DeleteRefusalsAndTheUnbindingOfTemplates)
{
    funcionario(11, QStringLiteral("Ana"), 1);
    visitante(12, QStringLiteral("Bia"));
    cartao(QStringLiteral("1"), 11);
    cartao(QStringLiteral("2"), 12);
    cartao(QStringLiteral("3"));
    // A card without a holder whose code still has templates in two families, bound to person 12;
    // deleting it must unbind both.
    cartao(QStringLiteral("4"), {}, false, QStringLiteral("44"));
    usuarioBio(QStringLiteral("UsuariosBio"), QStringLiteral("44"), 12);
    usuarioBio(QStringLiteral("UsuariosBioCama"), QStringLiteral("44"), 12);
    zarvo(1, 1);
    exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) VALUES "
                        "(1, 'Portaria', ?)"),
        { false });
    exec(QStringLiteral(
             "INSERT INTO BilhetesOffline (NumeroCartao, NumeroZarvo, COD_LOCAL, DataHora, Ordem) "
             "VALUES ('3', 1, 1, ?, 1)"),
        { agora });

    // Level 1 deletes no card, not even a free one.
    abrir(1, 5, QStringLiteral("3"));
    // Card 3 also has an offline record, but level 1 is refused with 211 before that is looked at.
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(textos(), (QStringList { texto(7809), texto(211) }));
    // An employee's card: asked, then refused.
    roteiro->pedidos.clear();
    abrir(0, 5, QStringLiteral("1"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(textos(), (QStringList { texto(7809), texto(210), texto(13712) }));
    // A card with offline access records.
    roteiro->pedidos.clear();
    abrir(0, 5, QStringLiteral("3"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(textos(), (QStringList { texto(7809), texto(13789) }));
    EXPECT_EQ(contarCartoes(), 4);
    // A visitor's card goes; a free card goes with its templates unbound.
    roteiro->pedidos.clear();
    abrir(0, 5, QStringLiteral("2"));
    bar->Clicar(Ferramenta::Excluir);
    abrir(0, 5, QStringLiteral("4"));
    bar->Clicar(Ferramenta::Excluir);
    // Of the four cards, 1 and 3 remain, the two whose deletion was refused. The trail below
    // likewise names 2 and 4 alone.
    EXPECT_EQ(contarCartoes(), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Cartao IS NULL")), 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBioCama WHERE Cartao IS NULL")), 1);
    EXPECT_EQ(
        trilha(), (QStringList { QStringLiteral("DEL CARTAO:2"), QStringLiteral("DEL CARTAO:4") }));
}

TEST_P(TesteCartoes, RangesAreWholeOrNothing)
{
    FaixaCartoes faixa(*contexto);
    using R = FaixaCartoes::Resultado;
    // The limits are read as numbers, so 0050 to 0052 makes 50, 51 and 52, each with its number as
    // bar code. The trail keeps the limits as typed.
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral("0050"), QStringLiteral("0052")).resultado, R::Criada);
    EXPECT_EQ(contarCartoes(QStringLiteral("NUM_CARTAO = CodigoDeBarras AND COD_PESSOA IS NULL "
                                           "AND NUM_CARTAO IN ('50', '51', '52')")),
        3);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE DarBaixa = ? AND Offline = ?"),
            { false, false }),
        3);
    EXPECT_EQ(trilha(), QStringList { QStringLiteral("INC FAIXA CARTOES:0050 / 0052") });

    // Card 7 lies within 5 to 12, so nothing of the range is made and the count is 3 + 1 = 4. The
    // limits are compared as numbers; as text, 12 would come before 5.
    cartao(QStringLiteral("7"));
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral("5"), QStringLiteral("12")).resultado, R::Existentes);
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral(""), QStringLiteral("12")).resultado, R::Vazia);
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral("12"), QStringLiteral("11")).resultado, R::Invalida);
    EXPECT_EQ(contarCartoes(), 4);
    exec(QStringLiteral("DELETE FROM Cartoes WHERE NUM_CARTAO = '7'"));
    // Card 70 is outside the range and does not block it: 3 + 1 cards and the 8 numbers from 5 to
    // 12 make 12.
    cartao(QStringLiteral("70"));
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral("5"), QStringLiteral("12")).resultado, R::Criada);
    EXPECT_EQ(contarCartoes(), 12);

    // A number the database refuses (another card's bar code) leaves none.
    cartao(QStringLiteral("900"), {}, false, QStringLiteral("103"));
    // Card 900 lies outside the range but holds code 103, so the run passes the check for existing
    // cards and ends in Falhou, not Existentes. The insert of 103 fails, and 100 to 102 must go
    // with it.
    const auto r = faixa.Cadastrar(QStringLiteral("100"), QStringLiteral("105"));
    EXPECT_EQ(r.resultado, R::Falhou);
    EXPECT_FALSE(r.erro.ok());
    EXPECT_EQ(contarCartoes(QStringLiteral("NUM_CARTAO IN ('100', '101', '102')")), 0);
}

TEST_P(TesteCartoes, ALongRangeAsksShowsProgressAndStopsLeavingNothing)
{
    FaixaCartoes faixa(*contexto);
    using R = FaixaCartoes::Resultado;
    qint64 perguntado = 0;
    // Answers No and keeps the total it was asked about, 5000 - 1 + 1 = 5000. The last call passes
    // it again for 1 to 1000: Criada there means that it was not asked.
    const auto nao = [&](qint64 total) {
        perguntado = total;
        return false;
    };
    EXPECT_EQ(faixa.Cadastrar(QStringLiteral("1"), QStringLiteral("5000"), nao).resultado,
        R::NaoConfirmada);
    EXPECT_EQ(perguntado, 5000);
    QList<qint64> passos;
    // Called after each hundred cards; false stops the run. At 100 and 200 it lets the run go on,
    // at 300 it returns false, and none of the cards made so far may remain.
    const auto parar = [&](qint64 feitos, qint64) {
        passos << feitos;
        return feitos < 300;
    };
    EXPECT_EQ(
        faixa
            .Cadastrar(
                QStringLiteral("1"), QStringLiteral("5000"), [](qint64) { return true; }, parar)
            .resultado,
        R::Interrompida);
    EXPECT_EQ(passos, (QList<qint64> { 100, 200, 300 }));
    EXPECT_EQ(contarCartoes(), 0);
    EXPECT_TRUE(trilha().isEmpty());
    // A short run asks nothing.
    EXPECT_EQ(
        faixa.Cadastrar(QStringLiteral("1"), QStringLiteral("1000"), nao).resultado, R::Criada);
}

TEST_P(TesteCartoes, ExemptListLimitsOrderAndWrites)
{
    // The setting 7 has no limit of its own and falls back to the smallest, 250, like 0.
    for (const auto &[ajuste, limite] : { std::pair { 3, 8000 }, std::pair { 2, 1000 },
             std::pair { 1, 500 }, std::pair { 0, 250 }, std::pair { 7, 250 } })
        EXPECT_EQ(CartoesSemDigital::Limite(ajuste), limite) << ajuste;

    // The card numbers are 110, 99, 77 and 1100, unlike their codes 10, 9, 7 and 100, so the list
    // is seen to hold codes.
    for (int n : { 10, 9, 7, 100 })
        cartao(QString::number(n * 11), {}, false, QString::number(n));
    exec(QStringLiteral("UPDATE Cartoes SET SemDigital = 1, EnviadoListaSemDigital = 1 WHERE "
                        "CodigoDeBarras IN ('10', '100')"));
    CartoesSemDigital lista(*contexto);
    ASSERT_TRUE(lista.Carregar().ok());
    EXPECT_EQ(lista.Cartoes(), (QStringList { QStringLiteral("10"), QStringLiteral("100") }));
    EXPECT_EQ(lista.TextoTotal(), QStringLiteral("Total: 2 / 250"));

    platform::database::ErroBanco erro;
    // 007 is found as 7. The list is kept in numeric order, 7, 9, 10, 100, where text order would
    // give 10, 100, 7, 9.
    EXPECT_EQ(lista.Incluir(QStringLiteral("007"), &erro), CartoesSemDigital::Inclusao::Incluido);
    EXPECT_EQ(lista.Incluir(QStringLiteral("9"), &erro), CartoesSemDigital::Inclusao::Incluido);
    EXPECT_EQ(lista.Cartoes(),
        (QStringList { QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("10"),
            QStringLiteral("100") }));
    EXPECT_EQ(contarCartoes(QStringLiteral("CodigoDeBarras = '7' AND SemDigital = 1 AND "
                                           "EnviadoListaSemDigital = 0")),
        1);
    EXPECT_EQ(lista.Incluir(QStringLiteral("9"), &erro), CartoesSemDigital::Inclusao::JaIncluido);
    EXPECT_EQ(
        lista.Incluir(QStringLiteral("55"), &erro), CartoesSemDigital::Inclusao::NaoCadastrado);
    // A pasted text that is no number: refused before any SQL.
    std::vector<QString> comandos;
    // Collects the SQL that passes through the connection; sql has to point at comandos before the
    // observer is registered.
    struct Observador : platform::database::ObservadorComandos
    {
        std::vector<QString> *sql;
        void comando(const QString &s, const QVariantList &) override { sql->push_back(s); }
    } observador;
    observador.sql = &comandos;
    conexao().definirObservador(&observador);
    EXPECT_EQ(lista.Incluir(QStringLiteral("7' OR '1'='1"), &erro),
        CartoesSemDigital::Inclusao::NaoCadastrado);
    // Taken off before the observer goes out of scope, and so that the later statements are not
    // collected.
    conexao().definirObservador(nullptr);
    EXPECT_TRUE(comandos.empty());
    EXPECT_EQ(lista.Total(), 4);

    // A removal: state 2, not sent, and one listed card marked not sent too.
    ASSERT_TRUE(lista.Excluir(2, &erro));
    // Index 2 of 7, 9, 10, 100 is code 10. Its row stays with SemDigital = 2 rather than 0, which
    // marks a removal not yet sent.
    EXPECT_EQ(contarCartoes(QStringLiteral("CodigoDeBarras = '10' AND SemDigital = 2 AND "
                                           "EnviadoListaSemDigital = 0")),
        1);
    EXPECT_EQ(
        contarCartoes(QStringLiteral("CodigoDeBarras = '100' AND EnviadoListaSemDigital = 0")), 1);
    EXPECT_EQ(lista.Total(), 3);
    // The trail has 007 as typed, then 9 twice: the second attempt, answered with JaIncluido, is
    // logged as well. Code 55 and the pasted text leave no entry.
    EXPECT_EQ(trilha(),
        (QStringList { QStringLiteral("INC/ALT CARTAO SEM DIG.:007"),
            QStringLiteral("INC/ALT CARTAO SEM DIG.:9"),
            QStringLiteral("INC/ALT CARTAO SEM DIG.:9"),
            QStringLiteral("DEL CARTAO SEM DIG.:10") }));
}

PORTARIS_AMBOS_MOTORES(TesteCartoes);

} // namespace
