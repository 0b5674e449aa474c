// The access count dialogs offscreen, opened as the program opens them, on
// both engines: their texts and defaults, the checks of OK in their order,
// the report kind's effect on the kinds, and a report shown.
#include "TesteRelatorioDaAna.h"

#include "PainelProcuraQt.h"
#include "SeletorDataHora.h"
#include "frmSelContagemAcessos.h"
#include "frmSelRelAcessosPorLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Ana's passage today at the Portaria, a second place and a second
// department of Alfa besides.
class SelContagemJanela : public teste::TesteRelatorioDaAna
{
protected:
    // The base class prepares the database with Ana's data first; the rows added here refer to the
    // company already stored there.
    void SetUp() override
    {
        TesteRelatorioDaAna::SetUp();
        // A skip or a fatal failure in the base's SetUp returns only from that function, so it is
        // checked here before any statement is run on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (11, 1, 'Compras')"));
        inserirLocais({ QStringLiteral("Garagem") }, 2);
    }
};

TEST_P(SelContagemJanela, AcessosPorLocalOpensWithItsTextsAndDefaults)
{
    // Taken before the dialog opens, as the day that its default start is compared with.
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(4401));
    EXPECT_EQ(j->Frame1->title(), texto(4402));
    EXPECT_EQ(j->Label1->text(), texto(4403));
    EXPECT_EQ(j->chkTodosLocais->text(), texto(4404));
    EXPECT_EQ(j->fraAgrupamento->title(), texto(4405));
    EXPECT_EQ(j->Frame4->title(), texto(4419));
    EXPECT_EQ(j->optRelSintetico->text(), texto(4423));
    EXPECT_EQ(j->optRelAnalitico->text(), texto(4422));
    EXPECT_EQ(j->optRelAnaliticoComTotais->text(), texto(4438));
    QStringList opcoes;
    // The position in this list matters: the other tests reach the employee, department and
    // company options as 0, 1 and 2.
    for (QRadioButton *o : j->painel->opcoes)
        opcoes << o->text();
    EXPECT_EQ(opcoes,
        (QStringList {
            texto(4406), texto(4407), texto(4408), texto(4409), texto(4439), texto(4440) }));
    EXPECT_TRUE(j->painel->opcoes.at(0)->isChecked());
    EXPECT_TRUE(j->optRelSintetico->isChecked());
    // The locations sorted by name, none chosen.
    ASSERT_EQ(j->cboLocais->count(), 2);
    EXPECT_EQ(j->cboLocais->itemText(0), QStringLiteral("Garagem"));
    // The item data carries the location's code. Garagem has code 2 and still comes first, because
    // the order is by name.
    EXPECT_EQ(j->cboLocais->itemData(0).toInt(), 2);
    // A combo box selects its first item by itself when filled, so -1 holds only if the dialog
    // clears the choice afterwards.
    EXPECT_EQ(j->cboLocais->currentIndex(), -1);
    // Visible is not enough: a widget squeezed by the layout would still count as visible, so each
    // needs a minimum width too.
    for (QWidget *w :
        { static_cast<QWidget *>(j->cboLocais), static_cast<QWidget *>(j->painel->txtProcura),
            static_cast<QWidget *>(j->painel->grdProcura),
            static_cast<QWidget *>(j->painel->grdSelecao), static_cast<QWidget *>(j->dtpInicio),
            static_cast<QWidget *>(j->dtpFim), static_cast<QWidget *>(j->cmdOK) }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 60) << w->objectName().toStdString();
    }
    EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
    // The seconds are not displayed but still count: an end shown as 10:30 means 10:30:59, so
    // passages within that last minute are included.
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 59);
    EXPECT_EQ(j->dtpFim->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm"));

    // "Todos" disables the list and takes its choice away; unticked, the
    // list is back with nothing chosen.
    j->cboLocais->setCurrentIndex(1);
    // A location was chosen just before, so that its loss can be seen when the box is ticked.
    QTest::mouseClick(j->chkTodosLocais, Qt::LeftButton);
    EXPECT_FALSE(j->cboLocais->isEnabled());
    EXPECT_EQ(j->cboLocais->currentIndex(), -1);
    QTest::mouseClick(j->chkTodosLocais, Qt::LeftButton);
    EXPECT_TRUE(j->cboLocais->isEnabled());
    EXPECT_EQ(j->cboLocais->currentIndex(), -1);
}

TEST_P(SelContagemJanela, AcessosPorLocalOkChecksInOrderThenShowsTheReport)
{
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    // The focus checks below need an active window; an exposed one would not be enough.
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    // One minute before a start at 00:00 is 23:59 of the day before. The period stays wrong
    // through the next three clicks on OK, so the order of the messages shows that location and
    // selection are checked before it.
    j->dtpFim->DefinirValor(j->dtpInicio->Valor().addSecs(-60));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4427) });
    EXPECT_TRUE(j->cboLocais->hasFocus());

    // Ticking all locations satisfies the first check, so the next OK stops at the empty
    // selection.
    QTest::mouseClick(j->chkTodosLocais, Qt::LeftButton);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), texto(4428));

    digitar(j->painel->txtProcura, QStringLiteral("souza"));
    QTest::keyClick(j->painel->txtProcura, Qt::Key_Return);
    // The search only fills the upper grid; the double click on its first row is what puts the
    // employee into the selection.
    duploClique(j->painel->grdProcura, 0);
    ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), texto(4429));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(4401));
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    // Three clicks on OK gave one message each: a failed check ends the run before the next one is
    // made.
    EXPECT_EQ(mensagens().size(), 3);
    EXPECT_TRUE(j->isVisible());

    // An end equal to the start passes: the record at midnight is shown.
    j->dtpFim->DefinirValor(j->dtpInicio->Valor());
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    // Still three, so this last click raised no message.
    EXPECT_EQ(mensagens().size(), 3) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(previasAbertas(), 1);
}

TEST_P(SelContagemJanela, AnalyticKindsMoveDepartmentsToEmployeesAndDisableThem)
{
    auto j = abrir<frmSelRelAcessosPorLocal>(QStringLiteral("frmSelRelAcessosPorLocal"));
    ASSERT_TRUE(j);
    QRadioButton *funcionario = j->painel->opcoes.at(0);
    QRadioButton *departamento = j->painel->opcoes.at(1);
    QRadioButton *empresa = j->painel->opcoes.at(2);
    // A department is searched for and selected first, so that the change of report kind has
    // something to discard.
    QTest::mouseClick(departamento, Qt::LeftButton);
    digitar(j->painel->txtProcura, QStringLiteral("a"));
    QTest::mouseClick(j->painel->cmdLocalizar, Qt::LeftButton);
    // Both departments, Compras and Vendas, contain an "a".
    ASSERT_EQ(j->painel->grdProcura->rowCount(), 2);
    duploClique(j->painel->grdProcura, 0);
    ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);

    QTest::mouseClick(j->optRelAnalitico, Qt::LeftButton);
    EXPECT_TRUE(funcionario->isChecked());
    // The model has to follow the option: 0 is also the employee's position in opcoes.
    EXPECT_EQ(j->painel->Modelo().TipoSelecao(), 0);
    // Both grids held departments, which mean nothing once the choice is by employee, so results
    // and selection are emptied together.
    EXPECT_EQ(j->painel->grdProcura->rowCount(), 0);
    EXPECT_EQ(j->painel->grdSelecao->rowCount(), 0);
    EXPECT_FALSE(departamento->isEnabled());
    EXPECT_FALSE(empresa->isEnabled());
    EXPECT_TRUE(j->painel->opcoes.at(3)->isEnabled());
    EXPECT_EQ(j->fraAgrupamento->title(), texto(4435));

    // A kind chosen now keeps the two options disabled.
    QTest::mouseClick(j->painel->opcoes.at(3), Qt::LeftButton);
    EXPECT_FALSE(departamento->isEnabled());
    // Back to the employee, so that the check after the next switch can tell whether the option
    // was kept.
    QTest::mouseClick(funcionario, Qt::LeftButton);

    QTest::mouseClick(j->optRelSintetico, Qt::LeftButton);
    EXPECT_TRUE(departamento->isEnabled());
    EXPECT_TRUE(empresa->isEnabled());
    // Going back to the synthetic kind enables the two options again but does not restore the
    // department chosen earlier.
    EXPECT_TRUE(funcionario->isChecked());
    EXPECT_EQ(j->fraAgrupamento->title(), texto(4436));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
}

TEST_P(SelContagemJanela, ContagemAcessosOpensInPortugueseAndRunsItsReport)
{
    // With this offset the badge preview speaks English, yet the captions expected here are
    // Portuguese: this dialog does not follow the offset.
    modInternacional::DefinirDeslocamento(35000);
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelContagemAcessos>(QStringLiteral("frmSelContagemAcessos"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Relatório de Estatística de Acessos"));
    EXPECT_EQ(j->chkVisitantes->text(), QStringLiteral("Visitante(s):"));
    EXPECT_EQ(j->optSintetico->text(), QStringLiteral("Sintético"));
    EXPECT_EQ(j->cmdCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(j->optSintetico->isChecked());
    // The "all" entry comes first, so the locations start at index 1; the clicks below count on
    // that.
    EXPECT_EQ(entradas(j->lstLocais),
        (QStringList {
            QStringLiteral("Todas"), QStringLiteral("Garagem"), QStringLiteral("Portaria") }));
    EXPECT_EQ(entradas(j->lstEmpresas),
        (QStringList { QStringLiteral("Todas"), QStringLiteral("Alfa") }));
    // No visitor: no "all" entry either.
    EXPECT_EQ(j->lstVisitantes->count(), 0);
    EXPECT_EQ(j->lstDepartamentos->count(), 0);
    EXPECT_FALSE(j->lstVisitantes->isEnabled());
    for (QWidget *w : { static_cast<QWidget *>(j->lstLocais),
             static_cast<QWidget *>(j->lstEmpresas), static_cast<QWidget *>(j->lstDepartamentos),
             static_cast<QWidget *>(j->lstFuncionarios), static_cast<QWidget *>(j->dtpInicio),
             static_cast<QWidget *>(j->dtpFim), static_cast<QWidget *>(j->cmdOK) }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 60) << w->objectName().toStdString();
    }
    // The period starts on the first day of the current month at midnight: opened on the 17th, it
    // starts on the 1st.
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
    // Here the end is a whole minute, unlike the other dialog, whose end carries 59 seconds.
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 0);

    // Visitors and companies exclude each other, so ticking one side disables the other. The
    // second click puts the companies back for the steps that follow.
    QTest::mouseClick(j->chkVisitantes, Qt::LeftButton);
    EXPECT_TRUE(j->lstVisitantes->isEnabled());
    EXPECT_FALSE(j->lstEmpresas->isEnabled());
    QTest::mouseClick(j->chkVisitantes, Qt::LeftButton);

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { QStringLiteral("Escolha pelo menos um local!") });
    // Only this one bit is tested, so other flags in the value do not matter.
    EXPECT_EQ(roteiro->pedidos.last().botoes & 16, 16);
    EXPECT_TRUE(j->lstLocais->hasFocus());

    // A company ticked fills its departments; a department, its employees.
    clicar(j->lstLocais, 0);
    clicar(j->lstEmpresas, 1);
    EXPECT_EQ(entradas(j->lstDepartamentos),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Compras - Alfa"),
            QStringLiteral("Vendas - Alfa") }));
    clicar(j->lstDepartamentos, 2);
    EXPECT_EQ(entradas(j->lstFuncionarios),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Ana Souza") }));
    // In the analytic kind, OK asks for an employee even when a location, a company and a
    // department are ticked.
    QTest::mouseClick(j->optAnalitico, Qt::LeftButton);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Escolha pelo menos um funcionário!"));
    EXPECT_TRUE(j->lstFuncionarios->hasFocus());
    // Ana is ticked so that the company's change below has a choice to take away.
    clicar(j->lstFuncionarios, 1);
    // Unticking the company empties the employees and reloads the
    // departments with nothing ticked.
    clicar(j->lstEmpresas, 1);
    clicar(j->lstEmpresas, 1);
    EXPECT_EQ(j->lstFuncionarios->count(), 0);
    // This entry was ticked before the reload, so the check shows that earlier ticks are not
    // carried over.
    EXPECT_EQ(j->lstDepartamentos->item(2)->checkState(), Qt::Unchecked);
    // Department and employee have to be ticked again, in this order, since the employees are
    // filled from the departments.
    clicar(j->lstDepartamentos, 2);
    clicar(j->lstFuncionarios, 1);

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    // The two messages are the earlier refusals; this run added none.
    EXPECT_EQ(mensagens().size(), 2) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
}

TEST_P(SelContagemJanela, ContagemAcessosSaysWhatFailedWhileItsListsFilled)
{
    // Renaming the table makes the reading of visitors fail on either engine while the others stay
    // readable.
    exec(QStringLiteral("ALTER TABLE Visitantes RENAME TO VisitantesGuardados"));
    auto j = abrir<frmSelContagemAcessos>(QStringLiteral("frmSelContagemAcessos"));
    ASSERT_TRUE(j);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    const PedidoMensagem &m = roteiro->pedidos.first();
    // Only the beginning is fixed. What follows is the engine's own error text, which differs
    // between the two.
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral(
        "Erro ao carregar as listas.\r\nExistem muitos itens para serem carregados.\r\r")))
        << m.texto.toStdString();
    // The database's own words name what is missing.
    EXPECT_TRUE(m.texto.contains(QStringLiteral("visitantes"), Qt::CaseInsensitive))
        << m.texto.toStdString();
    EXPECT_TRUE(m.titulo.endsWith(QStringLiteral(" - Portaris"))) << m.titulo.toStdString();
    EXPECT_EQ(m.botoes & 16, 16);
    // The lists loaded before the failure stay.
    EXPECT_EQ(j->lstLocais->count(), 3);
    // "Todas" and Alfa make two, as "Todas" and two places make three above. A failure at the
    // visitors does not empty what came before.
    EXPECT_EQ(j->lstEmpresas->count(), 2);
}

// Parameterised tests run only once they are instantiated; this does it for both database engines,
// so every test above runs on each.
PORTARIS_AMBOS_MOTORES(SelContagemJanela);

} // namespace
