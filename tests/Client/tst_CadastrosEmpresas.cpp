// The company and department registers without a window, on both engines:
// the record bar drives each logic as a window would, with the values as the
// window's fields hand them over; what the saves and deletes leave in the
// database and what the operator is told.

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"
#include "EmpresasDeTeste.h"

#include "CVelBarCadastro.h"
#include "CadastroDepartamentos.h"
#include "CadastroEmpresas.h"
#include "ContextoCliente.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A register's logic over its bar, with a recording box.
template<typename Cadastro> class TesteCadastroEmpresas : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp only returns from that function, so both
        // are tested here before going on.
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Installed before any register is opened, so every box a test causes lands in
        // roteiro->pedidos. The fixture keeps its own share of the box to read that list.
        modGlobal::DefinirCaixaMensagem(roteiro);
    }
    void TearDown() override
    {
        // The logic goes first because it was built on a reference to the bar, and the bar before
        // the base TearDown because it was built over the connection. The bar also has the logic's
        // raw pointer, so nothing may be clicked between the two resets.
        cadastro.reset();
        bar.reset();
        TesteCliente::TearDown();
    }
    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        // The level must be in the context before the description and the logic are built from it.
        // Any earlier logic is then dropped before the bar it refers to is replaced.
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        cadastro.reset();
        bar = std::make_unique<CVelBarCadastro>(conexao(), Cadastro::Descricao(*contexto));
        cadastro = std::make_unique<Cadastro>(*contexto, *bar);
        // The bar gets its form only after both objects exist, since the logic's constructor needs
        // the bar. Abrir comes last, when the two are tied together.
        bar->DefinirFormulario(cadastro.get());
        const auto e = cadastro->Abrir();
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }
    // Novo, the fields as the window hands them over, Salvar (answered Yes).
    void salvarNovo(const QVariantMap &campos)
    {
        // The map hands the fields over in key order, not in the order written by the test: CNPJ
        // or COD_EMPRESA comes before Descricao.
        bar->Clicar(Ferramenta::Novo);
        for (auto i = campos.cbegin(); i != campos.cend(); ++i)
            bar->DefinirCampo(i.key(), i.value());
        // Cleared just before Salvar, so the list holds only what the save itself showed. A save
        // refused before its question therefore leaves exactly one entry.
        roteiro->pedidos.clear();
        bar->Clicar(Ferramenta::Salvar);
    }
    qint32 empresa(const QString &nome, const QVariant &cnpj = {})
    {
        return teste::InserirEmpresa(conexao(), nome, cnpj);
    }
    qint32 departamento(const QString &descricao, qint32 codEmpresa)
    {
        // Written straight to the table, past the register's checks. The code is then read back by
        // description, so each description set up this way must be the only one of its kind.
        exec(QStringLiteral("INSERT INTO Departamentos (Descricao, COD_EMPRESA) VALUES (?, ?)"),
            { descricao, codEmpresa });
        return valor(
            QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos WHERE Descricao = ?"),
            { descricao })
            .toInt();
    }
    void funcionario(qint32 cod, qint32 codDepartamento)
    {
        // Both rows carry the same code. The name is fixed because only the link to the department
        // matters to the tests.
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) "
                            "VALUES (?, ?, ?)"),
            { cod, QStringLiteral("Rita"), codDepartamento });
    }
    // The last box shown: its text number (of those given; 0 for another)
    // and its icon.
    std::pair<qint32, qint32> ultima(std::initializer_list<qint32> ids) const
    {
        // No box at all gives -1, which keeps it apart from 0, a box with some other text. A test
        // expecting 0 therefore also proves that something was shown.
        if (roteiro->pedidos.isEmpty())
            return { -1, 0 };
        const auto &p = roteiro->pedidos.last();
        for (qint32 id : ids) {
            // The mask keeps the icon bits of the box's flags and drops the button bits: 0x34 &
            // 0x70 gives 0x30. The result can then be compared directly with vbCritical or
            // vbExclamation.
            if (p.texto == modInternacional::CarregarTexto(id))
                return { id, p.botoes & 0x70 };
        }
        return { 0, p.botoes & 0x70 };
    }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
    std::unique_ptr<CVelBarCadastro> bar;
    // Declared after bar so that, even without the resets in TearDown, it would be destroyed
    // before the bar it refers to.
    std::unique_ptr<Cadastro> cadastro;
};

using CadastroEmpresasBar = TesteCadastroEmpresas<CadastroEmpresas>;
using CadastroDepartamentosBar = TesteCadastroEmpresas<CadastroDepartamentos>;

// A null that still has the text type, as opposed to the invalid QVariant() that stands for no
// company chosen in the department cases.
const QVariant Nulo = QVariant(QMetaType::fromType<QString>());
const QString Descricao = QStringLiteral("Descricao");
const QString CNPJ = QStringLiteral("CNPJ");

TEST_P(CadastroEmpresasBar, CNPJsAreComparedAsTypedAndABlankOneIsNeverCompared)
{
    empresa(QStringLiteral("Vestrel"), QStringLiteral("123"));
    empresa(QStringLiteral("Sem CNPJ"));
    abrir();
    struct Caso
    {
        const char *nome;
        QVariant cnpj; // as the field hands it over: Null when blank
        bool gravada;
        QVariant armazenado;
    };
    // The cases run in order on one database, so each stored row is there for the next. "Repetida"
    // collides with Vestrel's 123, while " 123", stored just before, collides with nothing.
    const Caso casos[] = {
        // Any number of companies may have none.
        { "Outra sem CNPJ", Nulo, true, Nulo },
        // The same digits with a blank before them are another CNPJ.
        { "Com branco", QStringLiteral(" 123"), true, QStringLiteral(" 123") },
        { "Repetida", QStringLiteral("123"), false, {} },
        // A quote is bound, and stored as typed.
        { "Com aspas", QStringLiteral("12'3"), true, QStringLiteral("12'3") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        salvarNovo({ { Descricao, QString::fromUtf8(c.nome) }, { CNPJ, c.cnpj } });
        // A refused save leaves the record in editing; a stored one returns to browsing.
        EXPECT_EQ(bar->Editando(), !c.gravada);
        if (c.gravada) {
            EXPECT_EQ(ultima({ 616 }).first, 0) << "only the save question";
            EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ FROM Empresas WHERE Descricao = ?"),
                          { QString::fromUtf8(c.nome) }),
                c.armazenado);
        } else {
            // Refused before the save question, with the warning icon.
            EXPECT_EQ(roteiro->pedidos.size(), 1);
            EXPECT_EQ(ultima({ 616 }), std::make_pair(616, qint32(modGlobal::vbExclamation)));
            EXPECT_EQ(cadastro->CampoRecusado(), CadastroEmpresas::Campo::CNPJ);
            EXPECT_TRUE(
                roteiro->pedidos.last().titulo.contains(modInternacional::CarregarTexto(601)));
            // Leaves the refused edit, so that the next case's Novo starts from browsing.
            bar->CancelaEdicao();
        }
    }
    // Counted in SQL to tell a real NULL from an empty text: "Sem CNPJ" from the setup and "Outra
    // sem CNPJ" from the cases.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas WHERE CNPJ IS NULL")), 2);

    // A company saved again with its own CNPJ is no duplicate of itself.
    bar->SelecionarProcura(1);
    // Search 1 is the second in the bar's list, counted from zero: the one by CNPJ. The quote in
    // the text must survive the search as well as the save.
    bar->DefinirTextoProcura(QStringLiteral("12'3"));
    bar->Clicar(Ferramenta::Procurar);
    // The edit below changes whatever record is showing, so the test stops here if the search
    // landed elsewhere.
    ASSERT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Com aspas"));
    bar->Clicar(Ferramenta::Editar);
    // Only the city changes. The CNPJ goes through the duplicate check again as 12'3, which the
    // table already holds in this very row.
    bar->DefinirCampo(QStringLiteral("Cidade"), QStringLiteral("Recife"));
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_FALSE(bar->Editando());
    EXPECT_EQ(valor(QStringLiteral("SELECT Cidade FROM Empresas WHERE CNPJ = ?"),
                  { QStringLiteral("12'3") })
                  .toString(),
        QStringLiteral("Recife"));
}

TEST_P(CadastroEmpresasBar, TheNameIsCheckedAsTypedStoredTrimmedAndNeverTwice)
{
    empresa(QStringLiteral("Vestrel"));
    abrir();
    struct Caso
    {
        const char *nome;
        qint32 recusa; // 0: stored
        qint32 icone;
        const char *armazenado;
    };
    // The order matters: "   " is stored as an empty text, and the later " " trims to the same
    // empty text and is refused. Only the truly empty name gets 615; the three repeated ones get
    // 618.
    const Caso casos[] = {
        { "", 615, modGlobal::vbExclamation, nullptr },
        // Blanks alone pass the check and are stored as an empty text.
        { "   ", 0, 0, "" },
        { "  Portaris d'Oeste  ", 0, 0, "Portaris d'Oeste" },
        // A second company of the same name, whatever its blanks and letter
        // case, stays in editing with the error box.
        { "Vestrel", 618, modGlobal::vbCritical, nullptr },
        { " VESTREL ", 618, modGlobal::vbCritical, nullptr },
        // Now taken by the blanks-only company.
        { " ", 618, modGlobal::vbCritical, nullptr },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        salvarNovo({ { Descricao, QString::fromUtf8(c.nome) }, { CNPJ, Nulo } });
        if (c.recusa == 0) {
            EXPECT_FALSE(bar->Editando());
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas WHERE Descricao = ?"),
                          { QString::fromUtf8(c.armazenado) }),
                1);
            continue;
        }
        EXPECT_TRUE(bar->Editando());
        // Both numbers are offered so that a wrong refusal shows up by its own number instead of
        // as 0. Only the last box counts, whether or not a question came before it.
        EXPECT_EQ(ultima({ 615, 618 }), std::make_pair(c.recusa, c.icone));
        EXPECT_EQ(cadastro->CampoRecusado(), CadastroEmpresas::Campo::Descricao);
        // The edit goes on with what was typed.
        EXPECT_EQ(bar->Campo(Descricao).toString(), QString::fromUtf8(c.nome));
        bar->CancelaEdicao();
    }
    // Vestrel, the blanks-only company and Portaris d'Oeste; none of the four refused names left a
    // row.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 3);
}

TEST_P(CadastroEmpresasBar, ADeleteIsRefusedWhileADepartmentUsesTheCompanyAndTakesItsLinks)
{
    const qint32 usada = empresa(QStringLiteral("Alfa"));
    const qint32 livre = empresa(QStringLiteral("Beta"));
    departamento(QStringLiteral("RH"), usada);
    // One link for Alfa and two for Beta, so the delete further down has to take more than one
    // row.
    for (qint32 cod : { usada, livre, livre })
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, 7, '1')"),
            { cod });
    abrir();
    ASSERT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Alfa"));
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Excluir);
    // The reference check's refusal, in the register's words, whatever the
    // engine would have said.
    EXPECT_EQ(ultima({ 617 }), std::make_pair(617, qint32(modGlobal::vbCritical)));
    EXPECT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Alfa"));
    // The refused delete must leave the links too: removing them and then failing on the company
    // would lose Alfa's row here.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE "
                                    "Cod_Empresa = ?"),
                  { usada }),
        1);

    bar->Clicar(Ferramenta::Proximo);
    bar->Clicar(Ferramenta::Excluir);
    // The code of the deleted company stays readable after its record is gone, while the bar
    // already shows Alfa again.
    EXPECT_EQ(cadastro->getCod_Empresa(), livre);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE "
                                    "Cod_Empresa = ?"),
                  { livre }),
        0);
    EXPECT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Alfa"));
}

TEST_P(CadastroEmpresasBar, TheRememberedCodeHoldsCodesBeyondSixteenBits)
{
    // The code is given explicitly to get past 32767. Held in a signed 16-bit number, 40000 would
    // come back as -25536.
    exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (40000, 'Grande')"));
    abrir();
    // This is the only company, so the delete leaves the register empty and the remembered code
    // cannot come from a neighbouring record.
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(cadastro->getCod_Empresa(), 40000);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 0);
}

TEST_P(CadastroEmpresasBar, LevelFourOnlyBrowsesAndSearchesByNameOrCNPJ)
{
    empresa(QStringLiteral("Alfa"), QStringLiteral("11"));
    empresa(QStringLiteral("Beta"), QStringLiteral("22"));
    abrir(SessaoOperador::NivelMaisBaixo);
    EXPECT_TRUE(bar->SomenteConsulta());
    // Both tools are clicked although the register is read-only: the clicks must do nothing,
    // neither open an edit nor remove a row.
    bar->Clicar(Ferramenta::Novo);
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_FALSE(bar->Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 2);
    // The order counts as well as the texts, because SelecionarProcura takes a position in this
    // list.
    EXPECT_EQ(bar->Procuras(),
        (QStringList {
            modInternacional::CarregarTexto(619), modInternacional::CarregarTexto(620) }));
    bar->SelecionarProcura(1);
    bar->DefinirTextoProcura(QStringLiteral("22"));
    bar->Clicar(Ferramenta::Procurar);
    EXPECT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Beta"));
}

TEST_P(CadastroDepartamentosBar, ChecksInOrderAndOneDescriptionForAllCompanies)
{
    const qint32 alfa = empresa(QStringLiteral("Alfa"));
    const qint32 beta = empresa(QStringLiteral("Beta"));
    departamento(QStringLiteral("RH"), alfa);
    abrir();
    struct Caso
    {
        const char *descricao;
        QVariant empresa;
        qint32 recusa; // 0: stored
        CadastroDepartamentos::Campo campo;
    };
    using C = CadastroDepartamentos::Campo;
    // The first case lacks both fields and still gets 404, so the description is checked before
    // the company. "rh" for Beta is refused although the existing RH belongs to Alfa.
    const Caso casos[] = {
        { "", QVariant(), 404, C::Descricao },
        { "", beta, 404, C::Descricao },
        { "Compras", QVariant(), 405, C::Empresa },
        // Unique over all companies, without letter case.
        { "rh", beta, 407, C::Descricao },
        // Never trimmed: blanks make another description.
        { " RH ", beta, 0, C::Nenhum },
        { "   ", alfa, 0, C::Nenhum },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        salvarNovo({ { Descricao, QString::fromUtf8(c.descricao) },
            { QStringLiteral("COD_EMPRESA"), c.empresa } });
        if (c.recusa == 0) {
            EXPECT_FALSE(bar->Editando());
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE "
                                            "Descricao = ? AND COD_EMPRESA = ?"),
                          { QString::fromUtf8(c.descricao), c.empresa }),
                1);
            continue;
        }
        EXPECT_TRUE(bar->Editando());
        // All three refusals carry the error icon, unlike the company register, where a missing
        // name or a repeated CNPJ only warns.
        EXPECT_EQ(
            ultima({ 404, 405, 407 }), std::make_pair(c.recusa, qint32(modGlobal::vbCritical)));
        EXPECT_TRUE(roteiro->pedidos.last().titulo.contains(modInternacional::CarregarTexto(401)));
        // The refused field is compared for the two missing-field refusals, 404 and 405. For 407
        // the box and the open edit are what is checked.
        if (c.recusa != 407) {
            EXPECT_EQ(cadastro->CampoRecusado(), c.campo);
        }
        bar->CancelaEdicao();
    }
    // RH from the setup, " RH " and the three blanks.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Departamentos")), 3);
}

TEST_P(CadastroDepartamentosBar, BrowsedByCompanyMovedToAnotherAndKeptWhileAnEmployeeUsesIt)
{
    // Beta goes in before Alfa, so the order of the companies' rows is the reverse of their names.
    const qint32 beta = empresa(QStringLiteral("Beta"));
    const qint32 alfa = empresa(QStringLiteral("Alfa"));
    // Added in another order than their companies'.
    const qint32 compras = departamento(QStringLiteral("Compras"), beta);
    departamento(QStringLiteral("RH"), alfa);
    departamento(QStringLiteral("TI"), beta);
    funcionario(501, compras);
    abrir();
    QStringList ordem;
    // The description is taken before Proximo is tested, so the last record is included and the
    // loop ends when there is nowhere further to go.
    for (bar->Clicar(Ferramenta::Primeiro);; bar->Clicar(Ferramenta::Proximo)) {
        ordem << bar->Campo(Descricao).toString();
        if (!bar->Habilitada(Ferramenta::Proximo))
            break;
    }
    // Departments are grouped by company, Beta's two first. By company name RH would lead, and by
    // order of insertion it would stand between the other two.
    EXPECT_EQ(ordem,
        (QStringList { QStringLiteral("Compras"), QStringLiteral("TI"), QStringLiteral("RH") }));

    // Compras, still used by an employee.
    bar->Clicar(Ferramenta::Primeiro);
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(ultima({ 406 }), std::make_pair(406, qint32(modGlobal::vbCritical)));
    EXPECT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Compras"));

    // Moved to the other company.
    bar->Clicar(Ferramenta::Editar);
    bar->DefinirCampo(QStringLiteral("COD_EMPRESA"), alfa);
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_FALSE(bar->Editando());
    // Looked up by the code taken at setup, which shows that the same row was changed and not a
    // new one added.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_EMPRESA FROM Departamentos WHERE "
                                   "COD_DEPARTAMENTO = ?"),
                  { compras })
                  .toInt(),
        alfa);

    // TI, used by nobody: the neighbour shows.
    bar->Clicar(Ferramenta::Proximo);
    // Compras now belongs to Alfa, yet the next record is still TI: saving the move did not change
    // its place in the browsing order.
    ASSERT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("TI"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Departamentos")), 2);
    // After the delete the bar shows the record that stood before TI, not RH, which followed it.
    EXPECT_EQ(bar->Campo(Descricao).toString(), QStringLiteral("Compras"));
}

// A TEST_P suite runs only once it is instantiated with parameters, here the engines. The two
// registers are separate fixture types, so each needs its own line.
PORTARIS_AMBOS_MOTORES(CadastroEmpresasBar);
PORTARIS_AMBOS_MOTORES(CadastroDepartamentosBar);

} // namespace
