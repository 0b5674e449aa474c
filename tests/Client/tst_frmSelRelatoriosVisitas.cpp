// The visit report dialogs offscreen, opened as the menu (or the name)
// opens them, on both engines: their texts and defaults as the operator sees
// them, the refusals of OK, the empty results, and a run whose preview is
// read back as a PDF.
#include "TesteDialogoRelatorio.h"

#include "ListaComTodosQt.h"
#include "RegistroJanelas.h"
#include "SeletorDataHora.h"
#include "frmSelEstatistica.h"
#include "frmSelRelEstatisticaVisitas.h"
#include "frmSelRelVisitasCadastradas.h"
#include "frmSelRelVisitasPorVisitado.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The four visit dialogs share one small set of data whose times differ by a few minutes, so that
// moving one end of a period shows which time each report goes by.
class SelVisitasJanela : public teste::TesteDialogoRelatorio
{
protected:
    // No test calls this: the base does, and the rows are there when a test body starts. The
    // inserts run from the referred to the referring: company, department, people, employees,
    // visitor, visit and tickets.
    void preencher() override
    {
        // Ana and Bruno in Vendas of Alfa; Vera of Acme visits Ana on the
        // 10th from 09:00 to 10:00, in at 09:05 and out at 09:55.
        teste::inserirZarvo(conexao(), 3);
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas')"));
        exec(
            QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0), (2, 0), (9, 1)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) "
                            "VALUES (1, 'Ana', 10), (2, 'Bruno', 10)"));
        exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Empresa, Documento) "
                            "VALUES (9, 'Vera', 'Acme', 'RG9')"));
        // The visit's validity, 09:00 to 10:00, is kept apart from the tickets' 09:05 and 09:55.
        // The registered visits are chosen by the first and print the second, so equal times would
        // hide a mix-up.
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "COD_VISITADO, PassouCartao) VALUES (9, ?, ?, 1, 0)"),
            { jan(9, 0), jan(10, 0) });
        // Type 10 is the entry at 09:05 and type 11 the exit at 09:55, both for person 9, who is
        // Vera.
        exec(QStringLiteral(
                 "INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                 "DataHora, Ordem) VALUES (9, NULL, 10, 3, ?, 1), (9, NULL, 11, 3, ?, 2)"),
            { jan(9, 5), jan(9, 55) });
    }

    // Hour and minute come first and the day last, defaulting to the 10th: jan(23, 59, 9) is the
    // 9th at 23:59. Leaving the day out keeps a time on the day of the visit.
    static QDateTime jan(int hora, int minuto, int dia = 10)
    {
        return QDateTime(QDate(2024, 1, dia), QTime(hora, minuto));
    }
    // The one preview open, as a PDF read back; empty when there is none.
    std::string previaPdf() { return juntar(TesteDialogoRelatorio::previaPdf()); }
    static std::string juntar(const QStringList &linhas)
    {
        return linhas.join(u'\n').toStdString();
    }
    // Sets the tick instead of toggling it, so a second call leaves the row ticked. The row must
    // exist, because item() gives null for one out of range.
    static void marcar(ListaComTodosQt *lista, int linha)
    {
        lista->setCurrentRow(linha);
        lista->item(linha)->setCheckState(Qt::Checked);
    }
};

TEST_P(SelVisitasJanela, RegisteredVisitsDialogOpensWithTodayAndItsFiveOrders)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelVisitasCadastradas>(QStringLiteral("frmSelRelVisitasCadastradas"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    const RegistroJanelas registro = RegistroJanelas::Programa();
    // The registry is searched by the window's object name, so this also checks that the two names
    // agree.
    const auto *d = registro.Procurar(j->objectName());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ferramenta, u"tolRelVisitasPeriodo"_qs);
    EXPECT_EQ(d->modo, RegistroJanelas::Modo::Modal);
    EXPECT_EQ(j->windowTitle(), texto(5001));
    EXPECT_EQ(j->Frame1->title(), texto(5002));
    EXPECT_EQ(j->Label1->text(), texto(5003));
    EXPECT_EQ(j->Label2->text(), texto(5004));
    EXPECT_EQ(j->Frame2->title(), texto(5005));
    EXPECT_TRUE(j->cmdOK->isDefault());
    EXPECT_EQ(j->cmdCancelar->text(), texto(9));
    // The order of this list is the order expected on screen: the loop compares each button's x
    // with the one before it and each y with the first.
    const QList<QRadioButton *> opcoes { j->optOrdemDataHora, j->optOrdemVisitante, j->optEmpresa,
        j->optOrdemVisitado, j->optOrdemDepartamento };
    const QStringList textos { texto(5006), texto(5007), texto(13579), texto(5008),
        u"Departamento"_qs };
    for (int i = 0; i < opcoes.size(); ++i) {
        EXPECT_EQ(opcoes[i]->text(), textos[i]);
        EXPECT_TRUE(opcoes[i]->isVisible());
        // One row, in the order above, each caption whole.
        EXPECT_EQ(opcoes[i]->y(), opcoes[0]->y());
        if (i > 0) {
            EXPECT_GT(opcoes[i]->x(), opcoes[i - 1]->x());
        }
        EXPECT_GE(opcoes[i]->width(), opcoes[i]->fontMetrics().horizontalAdvance(textos[i]));
    }
    EXPECT_TRUE(j->optOrdemDataHora->isChecked());
    EXPECT_LT(j->Frame1->y(), j->Frame2->y());
    // Today, from midnight to 23:59:59.
    EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
    // The end is fixed at the last second of the day and not taken from the clock, so here the
    // whole value can be compared.
    EXPECT_EQ(j->dtpFim->Valor(), QDateTime(antes.date(), QTime(23, 59, 59)));
    EXPECT_EQ(j->dtpFim->displayFormat(), u"dd/MM/yyyy HH:mm"_qs);
    QTest::keyClick(j.get(), Qt::Key_Escape);
    EXPECT_FALSE(j->isVisible());
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_P(SelVisitasJanela, RegisteredVisitsDialogRefusesThenStaysOnNoRowsThenReports)
{
    auto j = abrir<frmSelRelVisitasCadastradas>(QStringLiteral("frmSelRelVisitasCadastradas"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    // Start one minute after the end, both within the visit, so the refusal comes from the order
    // of the two and not from a lack of rows.
    j->dtpInicio->DefinirValor(jan(9, 1));
    j->dtpFim->DefinirValor(jan(9, 0));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(5009) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(5001));
    EXPECT_TRUE(j->dtpInicio->hasFocus());

    // Neither end of Vera's visit lies in this period.
    j->dtpInicio->DefinirValor(jan(9, 1));
    j->dtpFim->DefinirValor(jan(9, 59));
    // Chosen before the empty run, to check afterwards that the dialog kept the order as well as
    // its period.
    QTest::mouseClick(j->optOrdemVisitante, Qt::LeftButton);
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens(), (QStringList { texto(5009), texto(5010) }));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(5001));
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(j->optOrdemVisitante->isChecked());
    EXPECT_TRUE(previas().isEmpty());

    // Moving the end from 09:59 to 10:00 takes in the end of the visit while its start at 09:00
    // stays outside. One end within the period is enough for the visit to be listed.
    j->dtpFim->DefinirValor(jan(10, 0));
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // The times printed are the tickets', 09:05 and 09:55, although the visit was selected by its
    // validity.
    EXPECT_EQ(previaPdf(),
        juntar({ u"Portaris - Relatório de visitas"_qs,
            u"Período: 10/01/2024 09:01 até 10/01/2024 10:00"_qs,
            u"Entrada Saída Visitante Emp. do Visitante Visitado Departamento"_qs,
            u"10/01/2024 09:05 10/01/2024 09:55 Vera Acme Ana Vendas"_qs, u"Página: 1"_qs }));
}

TEST_P(SelVisitasJanela, StatisticsDialogChecksThePeriodFirstThenReportsTheKind)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelEstatisticaVisitas>(QStringLiteral("frmSelRelEstatisticaVisitas"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    const RegistroJanelas registro = RegistroJanelas::Programa();
    EXPECT_EQ(registro.Procurar(j->objectName())->ferramenta, u"tolRelEstVisitas"_qs);
    EXPECT_EQ(j->windowTitle(), texto(4801));
    EXPECT_EQ(j->painel->Frame1->title(), texto(4802));
    // The same kind of panel serves the visits by visited dialog below, there with three options
    // instead of two.
    ASSERT_EQ(j->painel->opcoes.size(), 2);
    EXPECT_EQ(j->painel->opcoes[0]->text(), texto(4803));
    EXPECT_EQ(j->painel->opcoes[1]->text(), texto(4804));
    EXPECT_TRUE(j->painel->opcoes[0]->isChecked());
    EXPECT_EQ(j->painel->chkTodos->text(), texto(4805));
    EXPECT_EQ(j->Frame4->title(), texto(4811));
    EXPECT_EQ(j->Label1->text(), texto(4812));
    EXPECT_EQ(j->Label2->text(), texto(4813));
    // OK is not the default here because Return in the search box runs the search. That is why
    // this test presses OK with the mouse.
    EXPECT_FALSE(j->cmdOK->isDefault());
    for (QWidget *w : { static_cast<QWidget *>(j->painel->grdProcura),
             static_cast<QWidget *>(j->painel->grdSelecao), static_cast<QWidget *>(j->dtpInicio),
             static_cast<QWidget *>(j->dtpFim) }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 100) << w->objectName().toStdString();
    }
    EXPECT_TRUE(j->painel->txtProcura->hasFocus());
    EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 59);

    // Both faults: only the period's message.
    j->dtpInicio->DefinirValor(jan(0, 0));
    j->dtpFim->DefinirValor(jan(23, 59, 9));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4817) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(4801));
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    // Without a day, 23:59 falls on the 10th. The period is now valid and the next message is the
    // one for the empty selection.
    j->dtpFim->DefinirValor(jan(23, 59));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), texto(4818));

    // The visited employees: Ana, through her search.
    QTest::mouseClick(j->painel->opcoes[1], Qt::LeftButton);
    // The lower-case letters find Ana, so case does not matter, and Bruno does not contain them.
    // The double click then moves her to the selection grid, which is checked after the empty run.
    digitar(j->painel->txtProcura, u"an"_qs);
    QTest::keyClick(j->painel->txtProcura, Qt::Key_Return);
    EXPECT_EQ(linhas(j->painel->grdProcura), QStringList { u"Ana"_qs });
    duploClique(j->painel->grdProcura, 0);
    // Before Vera came: nothing counted, the dialog stays.
    j->dtpFim->DefinirValor(jan(9, 4));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), texto(4819));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(linhas(j->painel->grdSelecao), QStringList { u"Ana"_qs });

    // One minute later the entry falls on the last minute of the period and is counted, so the end
    // belongs to the period.
    j->dtpFim->DefinirValor(jan(9, 5));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    // Three in all: the period, the empty selection and the empty result. The run itself adds
    // none.
    EXPECT_EQ(mensagens().size(), 3);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(previaPdf(),
        juntar({ u"Portaris - Relatório de estatística de acessos"_qs,
            u"Período: 10/01/2024 00:00 até 10/01/2024 09:05"_qs, u"Nome Estatística"_qs,
            u"Ana Visitado 1 vez(es)."_qs, u"Página: 1"_qs }));
}

TEST_P(SelVisitasJanela, OlderStatisticsDialogIsOpenedByNameWithFixedWords)
{
    // Set before the dialog opens. The texts expected below are literals and not texto() lookups,
    // so a shift of the text numbers must leave them as they are.
    modInternacional::DefinirDeslocamento(20000);
    const QDateTime antes = QDateTime::currentDateTime();
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *d = registro.Procurar(u"frmSelEstatistica"_qs);
    ASSERT_NE(d, nullptr);
    // Neither a menu tool nor another window is declared as opening this dialog, so its registered
    // name is the way in.
    EXPECT_TRUE(d->ferramenta.isEmpty() && d->abertaPor.isEmpty());
    auto j = abrir<frmSelEstatistica>(QStringLiteral("frmSelEstatistica"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    EXPECT_EQ(j->windowTitle(), u"Relatório de estatística de acessos"_qs);
    EXPECT_EQ(j->Frame1->title(), u"Visitantes"_qs);
    EXPECT_EQ(j->Frame2->title(), u"Visitados"_qs);
    EXPECT_EQ(j->Frame3->title(), u"Período"_qs);
    EXPECT_EQ(j->Label2->text(), u"Início:"_qs);
    EXPECT_EQ(j->cmdOK->text(), u"&OK"_qs);
    EXPECT_EQ(j->cmdCancelar->text(), u"&Cancelar"_qs);
    EXPECT_EQ(entradas(j->lstVisitantes), (QStringList { u"Todos"_qs, u"Vera"_qs }));
    EXPECT_EQ(entradas(j->lstVisitados), (QStringList { u"Todos"_qs, u"Ana"_qs, u"Bruno"_qs }));
    for (QWidget *w : { static_cast<QWidget *>(j->lstVisitantes),
             static_cast<QWidget *>(j->lstVisitados), static_cast<QWidget *>(j->dtpFim) }) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(w->width(), 150);
    }
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
    // The end has zero seconds here, while the newer statistics dialog sets 59.
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 0);
    EXPECT_FALSE(j->cmdOK->isEnabled());
    marcar(j->lstVisitados, 0);
    EXPECT_TRUE(j->cmdOK->isEnabled());

    j->dtpInicio->DefinirValor(jan(0, 0));
    j->dtpFim->DefinirValor(jan(23, 0, 9));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { u"Período inválido!"_qs });
    // Compared whole and not through a mask: 16 is the critical icon together with the plain OK
    // button.
    EXPECT_EQ(roteiro->pedidos.last().botoes, 16);
    EXPECT_TRUE(roteiro->pedidos.last().titulo.endsWith(u"Portaris"_qs))
        << roteiro->pedidos.last().titulo.toStdString();
    EXPECT_TRUE(j->dtpInicio->hasFocus());

    // Every employee ticked, and Vera: her row and Ana's, in Portuguese.
    marcar(j->lstVisitantes, 1);
    j->dtpFim->DefinirValor(jan(23, 0));
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(j->isVisible());
    const std::string pdf = previaPdf();
    // Searches for two adjacent lines instead of comparing the page. Ana must come directly before
    // Vera, so no line for Bruno, who is ticked but had no visit, may stand between them.
    EXPECT_NE(pdf.find("Ana Visitado 1 vez(es).\nVera Visitou 1 vez(es)."), std::string::npos)
        << pdf;
}

TEST_P(SelVisitasJanela, OlderStatisticsDialogWithoutVisitorsListsNoTodos)
{
    // The visits go before the visitors they refer to.
    exec(QStringLiteral("DELETE FROM Visitas"));
    exec(QStringLiteral("DELETE FROM Visitantes"));
    auto j = abrir<frmSelEstatistica>(QStringLiteral("frmSelEstatistica"));
    ASSERT_TRUE(j);
    EXPECT_TRUE(entradas(j->lstVisitantes).isEmpty());
    EXPECT_EQ(entradas(j->lstVisitados), (QStringList { u"Todos"_qs, u"Ana"_qs, u"Bruno"_qs }));
    // Nothing counted: the fixed message under "Portaris", the dialog stays.
    marcar(j->lstVisitados, 1);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { u"Nenhum registro encontrado neste período."_qs });
    EXPECT_EQ(roteiro->pedidos.last().titulo, u"Portaris"_qs);
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(previas().isEmpty());
}

TEST_P(SelVisitasJanela, VisitsByVisitedDialogRefusesThenListsEveryEmployee)
{
    auto j = abrir<frmSelRelVisitasPorVisitado>(QStringLiteral("frmSelRelVisitasPorVisitado"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    const RegistroJanelas registro = RegistroJanelas::Programa();
    EXPECT_EQ(registro.Procurar(j->objectName())->ferramenta, u"tolRelVisitasVisitado"_qs);
    EXPECT_EQ(j->windowTitle(), texto(13511));
    EXPECT_EQ(j->Frame4->title(), texto(4013));
    EXPECT_EQ(j->painel->opcoes.size(), 3);
    EXPECT_EQ(j->painel->chkTodos->text(), texto(4006));
    EXPECT_TRUE(j->painel->txtProcura->hasFocus());

    // Nothing chosen comes before the period.
    j->dtpInicio->DefinirValor(jan(12, 0));
    j->dtpFim->DefinirValor(jan(11, 0));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4019) });
    // Ticking every employee counts as a choice without any search, so the same OK now gets as far
    // as the period.
    QTest::mouseClick(j->painel->chkTodos, Qt::LeftButton);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), (QStringList { texto(4019), texto(4020) }));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(13511));
    EXPECT_TRUE(j->dtpInicio->hasFocus());

    j->dtpInicio->DefinirValor(jan(9, 0));
    j->dtpFim->DefinirValor(jan(12, 0));
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(j->isVisible());
    const QString periodo = u"Período: 10/01/2024 09:00 até 10/01/2024 12:00"_qs;
    // The total line follows each employee's visits, with %1 as the count. It is filled in twice
    // below, with 1 for Ana and 0 for Bruno.
    const QString total = u"======================================================== "
                          "Total de visitas no período = %1 visitas"_qs;
    // Bruno had no visits but still gets his heading, period, column titles and a total of 0. The
    // hour printed for Vera is 09:00:00, the start of the visit's validity, and not her entry at
    // 09:05.
    EXPECT_EQ(previaPdf(),
        juntar({ u"Portaris - Relatório de visitas por visitado"_qs, u"Nome do Visitado: Ana"_qs,
            periodo, u"Visitante Documento Data Hora"_qs, u"Vera RG9 10/01/2024 09:00:00"_qs,
            total.arg(1), u"Nome do Visitado: Bruno"_qs, periodo,
            u"Visitante Documento Data Hora"_qs, total.arg(0), u"Página: 1"_qs }));
}

// Gives each test of this fixture one run per engine, each needing the rows of preencher().
PORTARIS_AMBOS_MOTORES(SelVisitasJanela);

} // namespace
