// The tracking reports' selection dialogs offscreen, opened as the menu
// opens them, on both engines: their texts and default period, the
// refusals of OK, and "select all" in the by-company dialog.
#include "TesteDialogoRelatorio.h"

#include "SeletorDataHora.h"
#include "frmSelFuncionario.h"
#include "frmSelFuncionarioEmpresa.h"
#include "frmSelVisitante.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Seeds two employees, then drives the selection dialogs as an operator would, by typing, clicking
// and double-clicking. Each test opens a dialog by name, finds rows through the panel's search,
// moves them to the selection grid by double click and presses OK. It then reads the outcome from
// the widgets, the recorded messages and the number of previews opened. The recorded messages add
// up during a test, so their count and order matter.
class SelRastreamentoJanela : public teste::TesteDialogoRelatorio
{
protected:
    void preencher() override
    {
        // A search for "souza" has to find two rows: the select-all test double-clicks the second
        // and counts both.
        inserirAna();
        inserirFuncionario(2, QStringLiteral("Bruno Souza"));
    }
};

TEST_P(SelRastreamentoJanela, OpensWithItsTextsThePanelAndTodaysPeriod)
{
    // The numbers are text ids, looked up with texto() when compared.
    struct Caso
    {
        const char *janela;
        qint32 caption;
        qint32 periodo;
        bool todos; // chkTodos and the kinds
    };
    const Caso casos[] = {
        { "frmSelFuncionario", 4001, 4013, true },
        { "frmSelFuncionarioEmpresa", 11208, 4013, true },
        { "frmSelVisitante", 5401, 5407, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.janela);
        // Taken before the dialog opens, because the expected date and minute of the default
        // period come from it.
        const QDateTime antes = QDateTime::currentDateTime();
        auto j = abrir<JanelaRastreamento>(QLatin1String(c.janela));
        // A failed ASSERT leaves the whole test, so the cases after it do not run either; an
        // EXPECT lets the case go on.
        ASSERT_TRUE(j);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
        EXPECT_EQ(j->objectName(), QLatin1String(c.janela));
        EXPECT_EQ(j->windowTitle(), texto(c.caption));
        EXPECT_EQ(j->Frame4->title(), texto(c.periodo));
        EXPECT_EQ(j->cmdOK->text(), texto(8));
        EXPECT_EQ(j->cmdCancelar->text(), texto(9));
        EXPECT_EQ(j->painel->chkTodos != nullptr, c.todos);
        if (c.todos) {
            EXPECT_TRUE(j->painel->chkTodos->isVisible());
            EXPECT_EQ(j->painel->chkTodos->text(), texto(4006));
            EXPECT_EQ(j->painel->opcoes.size(), 3);
            EXPECT_TRUE(j->painel->opcoes.at(0)->isChecked());
        }
        // The casts give the braced list a single element type; without them the loop does not
        // compile.
        for (QWidget *w : { static_cast<QWidget *>(j->painel->txtProcura),
                 static_cast<QWidget *>(j->painel->grdProcura),
                 static_cast<QWidget *>(j->painel->grdSelecao),
                 static_cast<QWidget *>(j->dtpInicio), static_cast<QWidget *>(j->dtpFim) }) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_GE(w->width(), 100) << w->objectName().toStdString();
        }
        EXPECT_GE(j->painel->grdProcura->height(), 100);
        EXPECT_TRUE(j->painel->txtProcura->hasFocus());
        // Today from midnight to this minute with 59 seconds, shown in minutes.
        EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
        // Opened at 10:42:17, the end is 10:42:59, while the field shows 10:42.
        EXPECT_EQ(j->dtpFim->Valor().time().second(), 59);
        EXPECT_EQ(j->dtpFim->Valor().time().minute(), antes.time().minute());
        EXPECT_EQ(j->dtpFim->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm"));
    }
}

TEST_P(SelRastreamentoJanela, OkRefusesNoChoiceAndAnEndBeforeTheStart)
{
    struct Caso
    {
        const char *janela;
        qint32 nada;
        qint32 periodo;
        const char *procura;
    };
    const Caso casos[] = {
        { "frmSelFuncionario", 4019, 4020, "souza" },
        { "frmSelVisitante", 5413, 5414, "vera" },
    };
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (9, 1)"));
    exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (9, 'Vera')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.janela);
        // The lists compared below are exact, so messages left from the previous case would fail
        // this one.
        roteiro->pedidos.clear();
        auto j = abrir<JanelaRastreamento>(QLatin1String(c.janela));
        ASSERT_TRUE(j);
        // Waits for an active window, not just an exposed one, since the focus check below depends
        // on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
        QTest::mouseClick(j->cmdOK, Qt::LeftButton);
        EXPECT_EQ(mensagens(), QStringList { texto(c.nada) });
        EXPECT_TRUE(j->isVisible());

        digitar(j->painel->txtProcura, QLatin1String(c.procura));
        // Nothing is selected yet, so a Return that reached OK would add a second refusal to the
        // one already recorded.
        QTest::keyClick(j->painel->txtProcura, Qt::Key_Return);
        // Enter searched and did not press OK.
        EXPECT_EQ(mensagens().size(), 1);
        duploClique(j->painel->grdProcura, 0);
        // Without a selected row, the next OK would be refused for the missing choice and never
        // get to the period.
        ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);

        // The start is still today's midnight, so the end becomes 23:59 of the day before, one
        // minute too early.
        j->dtpFim->DefinirValor(j->dtpInicio->Valor().addSecs(-60));
        QTest::mouseClick(j->cmdOK, Qt::LeftButton);
        EXPECT_EQ(mensagens(), (QStringList { texto(c.nada), texto(c.periodo) }));
        EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());
        // Focus goes to the start field, even though the end was the one changed.
        EXPECT_TRUE(j->dtpInicio->hasFocus());
        EXPECT_TRUE(j->isVisible());
    }
}

TEST_P(SelRastreamentoJanela, SelectAllDisablesTheChoosingControlsAndReportsEveryone)
{
    auto j = abrir<JanelaRastreamento>(QStringLiteral("frmSelFuncionarioEmpresa"));
    ASSERT_TRUE(j);
    digitar(j->painel->txtProcura, QStringLiteral("souza"));
    QTest::mouseClick(j->painel->cmdLocalizar, Qt::LeftButton);
    // One row is selected before the box is ticked, to show below that ticking it leaves both
    // grids filled.
    duploClique(j->painel->grdProcura, 1);
    ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);

    QTest::mouseClick(j->painel->chkTodos, Qt::LeftButton);
    QList<QWidget *> escolha { j->painel->grdProcura, j->painel->txtProcura,
        j->painel->cmdLocalizar, j->painel->grdSelecao };
    for (QRadioButton *o : j->painel->opcoes)
        escolha << o;
    // Four controls and three kinds; a missing kind would otherwise go unchecked by the loop.
    ASSERT_EQ(escolha.size(), 7);
    for (QWidget *w : escolha)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(j->painel->grdProcura->rowCount(), 2);
    EXPECT_EQ(j->painel->grdSelecao->rowCount(), 1);
    // The tick decides the choice, although one row is still in the selection grid.
    EXPECT_TRUE(j->Escolha().todos);

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_FALSE(j->isVisible());
    // Read after the dialog has closed, which works because j still owns it.
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
}

// A chosen department without employees: the report opens, without
// groups, and no message; the dialog is done.
TEST_P(SelRastreamentoJanela, ADepartmentWithoutEmployeesOpensTheReport)
{
    exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                        "VALUES (20, 1, 'Obras')"));
    auto j = abrir<JanelaRastreamento>(QStringLiteral("frmSelFuncionario"));
    ASSERT_TRUE(j);
    // The first kind is checked on opening, so this click has to come before the search for it to
    // look among departments.
    QTest::mouseClick(j->painel->opcoes.at(1), Qt::LeftButton);
    digitar(j->painel->txtProcura, QStringLiteral("obras"));
    QTest::mouseClick(j->painel->cmdLocalizar, Qt::LeftButton);
    ASSERT_EQ(j->painel->grdProcura->rowCount(), 1);
    duploClique(j->painel->grdProcura, 0);
    ASSERT_EQ(j->painel->grdSelecao->rowCount(), 1);

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
}

// Test bodies written with TEST_P run only once the suite is instantiated with its parameters.
PORTARIS_AMBOS_MOTORES(SelRastreamentoJanela);

} // namespace
