// The company and department registers offscreen, on both engines: the
// windows opened as the program opens them, the fields as the operator types
// them and what the saves leave in the database, the refusals with the field
// they point to, the company list of the department window.
#include "EmpresasDeTeste.h"
#include "TesteJanelaCadastro.h"

#include "frmCadDepartamentos.h"
#include "frmCadEmpresas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Tests of the company register and the department register, which depends on it for its company
// list. Companies are seeded in the database, the windows are operated through their tools and
// fields, and the result is read back from the tables as well as from the screen. Refused saves
// are followed through to the message, the focused field and the edit that stays open. Several
// queries have no WHERE and rely on how many rows the test itself has put there.
class CadEmpresas : public teste::TesteJanelaCadastro<frmCadEmpresas>
{
protected:
    // Returns the new company's code, which the tests need to link departments and employer rows
    // to it. Without a cnpj the value passed on is NULL.
    qint32 empresa(const QString &nome, const QVariant &cnpj = {})
    {
        return teste::InserirEmpresa(conexao(), nome, cnpj);
    }
    // Every control of the window lies inside it at its opening size.
    static void dentro(const QWidget &janela, const QWidget *w)
    {
        // The widget's origin is mapped to window coordinates first, because its own position is
        // relative to its parent and would mislead for a field nested in a frame.
        const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
        EXPECT_TRUE(janela.rect().contains(r)) << w->objectName().toStdString();
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
};

TEST_P(CadEmpresas, EachFieldIsStoredInItsColumnsEncoding)
{
    auto j = abrir(QStringLiteral("frmCadEmpresas"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(601));
    EXPECT_EQ(j->cmbProcura->count(), 2);
    EXPECT_EQ(j->cmbProcura->itemText(0), texto(619));
    EXPECT_EQ(j->cmbProcura->itemText(1), texto(620));
    EXPECT_EQ(j->findChild<QLabel *>(QStringLiteral("lblDescricao"))->text(), texto(602));
    EXPECT_EQ(j->findChild<QLabel *>(QStringLiteral("lblObservacao"))->text(), texto(614));
    EXPECT_FALSE(j->txtDescricao->isEnabled());
    EXPECT_FALSE(j->txtObservacao->isEnabled());
    // Equal limits mean a window of fixed size, so checking the fields at the opening size covers
    // the only size it has.
    EXPECT_EQ(j->minimumSize(), j->maximumSize());
    for (QWidget *w : std::initializer_list<QWidget *> { j->txtDescricao, j->txtCNPJ,
             j->txtEndereco, j->txtCEP, j->txtComplemento, j->txtCidade, j->txtUF, j->txtTelefone,
             j->txtTelefone2, j->txtFax, j->txtContato, j->txtEmail, j->txtObservacao })
        dentro(*j, w);

    clicar(*j, Ferramenta::Novo);
    EXPECT_EQ(j->focusWidget(), j->txtDescricao);
    struct Caso
    {
        QLineEdit *campo;
        const char *digitado;
        const char *coluna;
        QVariant armazenado;
    };
    // Stands for a column that must hold SQL NULL: three spaces in CEP and nothing typed in Fax
    // both end that way.
    const QVariant nulo;
    // What is typed in each field against what its column must hold. Outer spaces are trimmed, as
    // in "  Vestrel  " to "Vestrel", except in CNPJ, which keeps them.
    const Caso casos[] = {
        { j->txtDescricao, "  Vestrel  ", "Descricao", QStringLiteral("Vestrel") },
        { j->txtCNPJ, " 12.345/0001-99 ", "CNPJ", QStringLiteral(" 12.345/0001-99 ") },
        { j->txtEndereco, " Rua A, 10 ", "Endereco", QStringLiteral("Rua A, 10") },
        { j->txtCEP, "   ", "CEP", nulo },
        { j->txtComplemento, "", "Complemento", QString() },
        { j->txtCidade, " Recife", "Cidade", QStringLiteral("Recife") },
        // Upper case as it is typed.
        { j->txtUF, "pe", "UF", QStringLiteral("PE") },
        { j->txtTelefone, " 81 3333 ", "Telefone", QStringLiteral("81 3333") },
        { j->txtTelefone2, "  ", "Telefone2", QString() },
        { j->txtFax, "", "Fax", nulo },
        { j->txtContato, "Ana d'Avila", "Contato", QStringLiteral("Ana d'Avila") },
        { j->txtEmail, " ana@v.com ", "Email", QStringLiteral("ana@v.com") },
    };
    for (const auto &c : casos)
        digitar(c.campo, QString::fromUtf8(c.digitado));
    EXPECT_EQ(j->txtUF->text(), QStringLiteral("PE"));
    // The notes field is a multi-line editor, not a QLineEdit, so it is typed apart from the
    // table. The line break must survive while the outer spaces are trimmed.
    j->txtObservacao->setFocus();
    QTest::keyClicks(j->txtObservacao, QStringLiteral("  linha 1"));
    QTest::keyClick(j->txtObservacao, Qt::Key_Return);
    QTest::keyClicks(j->txtObservacao, QStringLiteral("linha 2  "));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_FALSE(j->txtCNPJ->isEnabled());
    // There is no WHERE because this test stores a single company.
    for (const auto &c : casos) {
        const QVariant v
            = valor(QStringLiteral("SELECT %1 FROM Empresas").arg(QString::fromLatin1(c.coluna)));
        // Nullness is compared apart from the text, since NULL and an empty string both read as
        // empty text.
        EXPECT_EQ(v.isNull(), c.armazenado.isNull()) << c.coluna;
        EXPECT_EQ(v.toString(), c.armazenado.toString()) << c.coluna;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT Observacao FROM Empresas")).toString(),
        QStringLiteral("linha 1\nlinha 2"));
    // The stored row, once shown again.
    j->lBar().Clicar(Ferramenta::Primeiro);
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Vestrel"));
    // The NULL stored for CEP comes back as an empty box.
    EXPECT_EQ(j->txtCEP->text(), QString());
    EXPECT_EQ(j->txtObservacao->toPlainText(), QStringLiteral("linha 1\nlinha 2"));

    // No more than the column holds.
    clicar(*j, Ferramenta::Editar);
    // QPlainTextEdit has no maximum length of its own, so the window has to cut the text itself.
    // Setting 300 characters at once shows that the cut is not tied to key presses.
    j->txtObservacao->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(j->txtObservacao->toPlainText().size(), 255);
    EXPECT_EQ(j->txtUF->maxLength(), 2);
    EXPECT_EQ(j->txtCNPJ->maxLength(), 18);
}

TEST_P(CadEmpresas, RefusalsPointToTheirFieldAndTheEditGoesOn)
{
    empresa(QStringLiteral("Alfa"), QStringLiteral("111"));
    auto j = abrir(QStringLiteral("frmCadEmpresas"));
    ASSERT_TRUE(j);
    struct Caso
    {
        const char *nome;
        const char *cnpj;
        qint32 mensagem;
        const char *foco;
    };
    // The first case breaks two rules, a blank name and the taken CNPJ 111, and expects 615: the
    // name is checked first. The other two break one rule each. "ALFA" against the stored "Alfa"
    // shows that names are compared without regard to case on both engines.
    const Caso casos[] = {
        { "", "111", 615, "txtDescricao" },
        { "Beta", "111", 616, "txtCNPJ" },
        { "ALFA", "222", 618, "txtDescricao" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        clicar(*j, Ferramenta::Novo);
        digitar(j->txtDescricao, QString::fromUtf8(c.nome));
        digitar(j->txtCNPJ, QString::fromUtf8(c.cnpj));
        // Focus is parked on a field that no case expects, so finding it on the refused field
        // proves that the refusal moved it.
        j->txtEmail->setFocus();
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Salvar);
        // Fatal, because last() must not be called on an empty list.
        ASSERT_FALSE(mensagens().isEmpty());
        EXPECT_EQ(mensagens().last(), texto(c.mensagem));
        EXPECT_TRUE(roteiro->pedidos.last().titulo.contains(texto(601)));
        EXPECT_TRUE(j->lBar().Editando());
        EXPECT_TRUE(j->txtDescricao->isEnabled());
        EXPECT_EQ(j->focusWidget()->objectName(), QString::fromLatin1(c.foco));
        EXPECT_EQ(j->txtCNPJ->text(), QString::fromUtf8(c.cnpj));
        // The refusal leaves the edit open, so it is cancelled here before the next case can start
        // a new record.
        roteiro->respostas = { modGlobal::vbYes };
        clicar(*j, Ferramenta::Cancelar);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 1);
}

TEST_P(CadEmpresas, ADeleteTakesTheEmployerLinksAlongUnlessADepartmentKeepsTheCompany)
{
    // Alfa is first and Beta last in the window. Only Beta gets a department, but both get an
    // employer link, so the two deletes differ in that one point.
    const qint32 alfa = empresa(QStringLiteral("Alfa"));
    const qint32 beta = empresa(QStringLiteral("Beta"));
    exec(QStringLiteral("INSERT INTO Departamentos (Descricao, COD_EMPRESA) VALUES ('RH', ?)"),
        { beta });
    for (qint32 cod : { alfa, beta })
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, 1, '1')"),
            { cod });
    auto j = abrir(QStringLiteral("frmCadEmpresas"));
    ASSERT_TRUE(j);
    // Beta is tried first: its department makes the delete fail with 617, and the window must stay
    // on it.
    clicar(*j, Ferramenta::Ultimo);
    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(mensagens().last(), texto(617));
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Beta"));
    clicar(*j, Ferramenta::Primeiro);
    clicar(*j, Ferramenta::Excluir);
    // After the delete the window shows Beta, yet getCod_Empresa() still answers Alfa's code. It
    // does not follow the row on screen here.
    EXPECT_EQ(j->getCod_Empresa(), alfa);
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Beta"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP")), 1);
    // The total alone could hide the wrong link being deleted; this shows that the one left is
    // Beta's.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE "
                                    "Cod_Empresa = ?"),
                  { beta }),
        1);
}

TEST_P(CadEmpresas, TheDepartmentWindowListsTheCompaniesItFoundWhenItOpened)
{
    // Beta is created before Alfa, so Alfa at index 0 shows that the list goes by name and not by
    // code.
    const qint32 beta = empresa(QStringLiteral("Beta"));
    const qint32 alfa = empresa(QStringLiteral("Alfa"));
    exec(QStringLiteral("INSERT INTO Departamentos (Descricao, COD_EMPRESA) VALUES ('RH', ?)"),
        { beta });
    auto d = TesteJanela::abrir<frmCadDepartamentos>(QStringLiteral("frmCadDepartamentos"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), texto(401));
    EXPECT_EQ(d->lblDescricao->text(), texto(402));
    EXPECT_EQ(d->lblEmpresa->text(), texto(403));
    EXPECT_EQ(d->cmbProcura->itemText(0), texto(408));
    ASSERT_EQ(d->cboEmpresa->count(), 2);
    EXPECT_EQ(d->cboEmpresa->itemText(0), QStringLiteral("Alfa"));
    // Each entry carries its company's code as item data, which ties the name shown to the row in
    // Empresas.
    EXPECT_EQ(d->cboEmpresa->itemData(0).toInt(), alfa);
    EXPECT_EQ(d->txtDescricao->text(), QStringLiteral("RH"));
    EXPECT_EQ(d->cboEmpresa->currentText(), QStringLiteral("Beta"));
    EXPECT_FALSE(d->cboEmpresa->isEnabled());

    // A company added meanwhile is not offered.
    auto e = abrir(QStringLiteral("frmCadEmpresas"));
    novo(*e, QStringLiteral("Gama"));
    clicar(*e, Ferramenta::Salvar);
    // Proves that Gama was stored; otherwise a list still at two entries would say nothing.
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 3);
    EXPECT_EQ(d->cboEmpresa->count(), 2);

    // Another company chosen moves the department.
    clicar(*d, Ferramenta::Editar);
    d->cboEmpresa->setCurrentIndex(0);
    clicar(*d, Ferramenta::Salvar);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_EMPRESA FROM Departamentos")).toInt(), alfa);
    EXPECT_EQ(d->cboEmpresa->currentText(), QStringLiteral("Alfa"));

    // None chosen: refused, the list to correct.
    clicar(*d, Ferramenta::Novo);
    // A new department starts with no company, index -1, and does not inherit the one shown
    // before.
    EXPECT_EQ(d->cboEmpresa->currentIndex(), -1);
    EXPECT_EQ(d->focusWidget(), d->txtDescricao);
    digitar(d->txtDescricao, QStringLiteral("  Compras "));
    roteiro->pedidos.clear();
    clicar(*d, Ferramenta::Salvar);
    EXPECT_EQ(mensagens().last(), texto(405));
    EXPECT_EQ(d->focusWidget(), d->cboEmpresa);
    d->cboEmpresa->setCurrentIndex(1);
    clicar(*d, Ferramenta::Salvar);
    EXPECT_FALSE(d->lBar().Editando());
    // Unlike a company's name, a department's description is stored with its outer spaces.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE Descricao = ?"),
                  { QStringLiteral("  Compras ") }),
        1);
    d.reset();

    // A window opened afresh reads the companies again and so finds Gama as the third.
    auto outra = TesteJanela::abrir<frmCadDepartamentos>(QStringLiteral("frmCadDepartamentos"));
    EXPECT_EQ(outra->cboEmpresa->count(), 3);
}

TEST_P(CadEmpresas, LevelFourBrowsesBothRegisters)
{
    empresa(QStringLiteral("Alfa"));
    for (const char *nome : { "frmCadEmpresas", "frmCadDepartamentos" }) {
        SCOPED_TRACE(nome);
        // Both windows are opened as their common base frmCadastro, which has all that the loop
        // needs: the tools and their enabled state.
        auto j = TesteJanela::abrir<frmCadastro>(
            QString::fromLatin1(nome), SessaoOperador::NivelMaisBaixo);
        ASSERT_TRUE(j);
        for (Ferramenta f : { Ferramenta::Novo, Ferramenta::Excluir, Ferramenta::Editar })
            EXPECT_FALSE(j->Acao(f)->isEnabled()) << NomeFerramenta(f).toStdString();
        EXPECT_TRUE(j->Acao(Ferramenta::Procurar)->isEnabled());
    }
}

// Runs the parameterised tests above once for each engine.
PORTARIS_AMBOS_MOTORES(CadEmpresas);

} // namespace
