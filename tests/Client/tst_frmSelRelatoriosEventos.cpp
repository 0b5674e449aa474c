// The events and offline-card report dialogs and the employees-by-department
// dialog offscreen, opened as the menu opens them, on both engines: their
// texts and defaults as the operator sees them, the refusals of OK, and a
// run whose preview is read back as a PDF.
#include "TesteDialogoRelatorio.h"

#include "ListaComTodosQt.h"
#include "RegistroJanelas.h"
#include "SeletorDataHora.h"
#include "frmSelEventos.h"
#include "frmSelRelAcessosOffline.h"
#include "frmSelRelFuncionarioDepartamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Here previaPdf() is the base's with its default, so the expected lists begin with the report's
// heading and not with the window caption.
class SelRelatoriosJanela : public teste::TesteDialogoRelatorio
{
protected:
    // The day comes first, then hour and minute: jan(10, 8, 0, 1) is the 10th at 08:00:01. The
    // seconds let a test place an event within a minute and see them printed.
    static QDateTime jan(int dia, int hora, int minuto, int segundo = 0)
    {
        return QDateTime(QDate(2024, 1, dia), QTime(hora, minuto, segundo));
    }

    // Companies Alfa (Vendas, Compras), Beta (Obras) and Gama (none); Ana
    // in Compras, Bruno blocked in Vendas.
    void empresas()
    {
        // Companies, departments, people and employees go in that order, since each later row
        // names a code from an earlier one. Gama has no department, so it can be ticked without
        // adding a line to the second list.
        exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Alfa'), "
                            "(2, 'Beta'), (3, 'Gama')"));
        exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                            "VALUES (10, 1, 'Vendas'), (11, 1, 'Compras'), (20, 2, 'Obras')"));
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0), (2, 0)"));
        // Bloqueado is bound as a bool, so the statement needs no boolean literal that would have
        // to suit both engines.
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO, "
                            "Bloqueado) VALUES (1, 'Ana', 11, ?), (2, 'Bruno', 10, ?)"),
            { false, true });
    }
};

TEST_P(SelRelatoriosJanela, EventsDialogOpensWithItsTextsTheMonthAndNoChoice)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelEventos>(QStringLiteral("frmSelEventos"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(3801));
    EXPECT_EQ(j->fraPrincipal->title(), texto(13559));
    EXPECT_EQ(j->fraEvento->title(), texto(13557));
    EXPECT_EQ(j->lblInicio->text(), texto(3802));
    EXPECT_EQ(j->lblFim->text(), texto(3803));
    EXPECT_EQ(j->cmdOk->text(), texto(8));
    EXPECT_EQ(j->cmdCancelar->text(), texto(9));
    EXPECT_TRUE(j->cmdOk->isDefault());
    // The casts give the braced list one element type; the pickers and the box are of different
    // classes, and the loop needs just their QWidget part.
    for (QWidget *w : { static_cast<QWidget *>(j->dtpInicio), static_cast<QWidget *>(j->dtpFim),
             static_cast<QWidget *>(j->cboEventos) }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 120) << w->objectName().toStdString();
    }
    // The longest choice is shown whole.
    EXPECT_GE(j->cboEventos->width(),
        j->cboEventos->fontMetrics().horizontalAdvance(u"Zarvo reiniciado pelo operador"_qs));
    EXPECT_EQ(j->cboEventos->currentIndex(), -1);
    ASSERT_EQ(j->cboEventos->count(), 14);
    EXPECT_EQ(j->cboEventos->itemText(0), u"(Todos)"_qs);
    EXPECT_EQ(j->cboEventos->itemText(2), texto(6612));
    EXPECT_EQ(j->cboEventos->itemData(2).toInt(), 12);
    EXPECT_EQ(j->cboEventos->itemText(12), u"Zarvo Aberto/Fechado"_qs);
    // From the first of the month to this minute with 59 seconds.
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
    // The seconds and the date are checked apart from the hour and minute, which may move on
    // between antes and the opening. The display format has no seconds, so the operator does not
    // see the 59.
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 59);
    EXPECT_EQ(j->dtpFim->Valor().date(), antes.date());
    EXPECT_EQ(j->dtpFim->displayFormat(), u"dd/MM/yyyy HH:mm"_qs);
}

TEST_P(SelRelatoriosJanela, EventsDialogRefusesThenReportsTheChosenEvents)
{
    // Types 7 and 21 are both expected under the one choice made at the end, and type 5 at 09:00
    // must be left out. No event has type 4, which serves for the empty run, although all three
    // have nZarvo 4.
    exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, Observacao, nZarvo) VALUES "
                        "(7, ?, 'Cartão: 9', 4), (5, ?, 'Porta', 4), (21, ?, 'Bruno', 4)"),
        { jan(10, 8, 0, 1), jan(10, 9, 0), jan(10, 10, 0, 42) });
    auto j = abrir<frmSelEventos>(QStringLiteral("frmSelEventos"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    // The end is one minute before the start, across midnight, and nothing is chosen in the box:
    // two faults, of which the period must be named.
    j->dtpInicio->DefinirValor(jan(10, 0, 0));
    j->dtpFim->DefinirValor(jan(9, 23, 59));
    // The period first, then the choice.
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(3804) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(3805));
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    // Start and end are now the same minute. That passes the period check, so an end equal to the
    // start is accepted and the next refusal is about the choice.
    j->dtpFim->DefinirValor(jan(10, 0, 0));
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), (QStringList { texto(3804), texto(4818) }));
    EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());

    // Nothing of that type in the period: the dialog stays.
    j->dtpFim->DefinirValor(jan(10, 12, 0, 59));
    // The item with data 4 must exist: findData() gives -1 when it finds none, and OK would then
    // answer with text 4818 instead of 5010.
    j->cboEventos->setCurrentIndex(j->cboEventos->findData(4));
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().last(), texto(5010));
    // Refusals come under the dialog's own titles, but an empty result comes under text 1.
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(previas().isEmpty());

    j->cboEventos->setCurrentIndex(j->cboEventos->findText(texto(6612)));
    QTest::keyClick(j.get(), Qt::Key_Return);
    // The count stays at three, so the report opened without a further message.
    EXPECT_EQ(mensagens().size(), 3);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // One choice covers two stored types, each printed with its own name. The lines follow the
    // time with its seconds, and the end of 12:00:59 appears without them in the period line.
    EXPECT_EQ(previaPdf(),
        (QStringList { u"Portaris - Relatório de eventos"_qs,
            u"Período: 10/01/2024 00:00 até 10/01/2024 12:00"_qs,
            u"Data/Hora Zarvo Tipo Observação"_qs,
            u"10/01/2024 08:00:01 Acesso negado (Cartão Inválido) Cartão: 9"_qs,
            u"10/01/2024 10:00:42 Senha inválida Bruno"_qs, u"Página: 1"_qs }));
}

// This dialog starts at today's midnight, not on the first of the month as the events dialog does.
TEST_P(SelRelatoriosJanela, OfflineDialogOpensWithTodayAndTakesOnlyDigits)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelAcessosOffline>(QStringLiteral("frmSelRelAcessosOffline"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(13201));
    EXPECT_EQ(j->Label1->text(), texto(13202));
    EXPECT_EQ(j->chkTodos->text(), texto(13203));
    EXPECT_FALSE(j->chkTodos->isChecked());
    EXPECT_EQ(j->Frame2->title(), texto(4602));
    EXPECT_EQ(j->Label2->text(), texto(4603));
    EXPECT_EQ(j->Label3->text(), texto(4604));
    EXPECT_TRUE(j->cmdOk->isDefault());
    for (QWidget *w :
        { static_cast<QWidget *>(j->txtNumeroCartao), static_cast<QWidget *>(j->dtpInicio),
            static_cast<QWidget *>(j->dtpFim), static_cast<QWidget *>(j->chkTodos) }) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 100) << w->objectName().toStdString();
    }
    EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
    // As in the events dialog, the seconds are compared and the running minute is not.
    EXPECT_EQ(j->dtpFim->Valor().time().second(), 59);
    EXPECT_EQ(j->dtpFim->Valor().date(), antes.date());

    j->txtNumeroCartao->setFocus();
    // Typed key by key, so each wrong character is refused alone: the letters, the space, the
    // hyphen and the comma vanish and the digits 1 to 5 stay in order.
    QTest::keyClicks(j->txtNumeroCartao, u"12a 3-4,5x"_qs);
    EXPECT_EQ(j->txtNumeroCartao->text(), u"12345"_qs);
    // Backspace leaves 1234. Twelve more digits would make sixteen, but the field stops at
    // fourteen: 1234 and then 6789012345, with the final 6 and 7 refused.
    QTest::keyClick(j->txtNumeroCartao, Qt::Key_Backspace);
    QTest::keyClicks(j->txtNumeroCartao, u"678901234567"_qs);
    EXPECT_EQ(j->txtNumeroCartao->text(), u"12346789012345"_qs);

    // Two clicks, one each way: ticking every card disables the number box and unticking must
    // enable it again, or the operator could not go back to a single card.
    QTest::mouseClick(j->chkTodos, Qt::LeftButton);
    EXPECT_FALSE(j->txtNumeroCartao->isEnabled());
    QTest::mouseClick(j->chkTodos, Qt::LeftButton);
    EXPECT_TRUE(j->txtNumeroCartao->isEnabled());
}

TEST_P(SelRelatoriosJanela, OfflineDialogRefusesThenReportsTheTypedCard)
{
    // The device comes first because the tickets below name it by its number 3.
    teste::inserirZarvo(conexao(), 3);
    // The two cards have the same flags and both get a ticket within the period tested, so the
    // typed number alone can keep 45 out of the report.
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, DarBaixa) "
                        "VALUES ('123', '1', ?, ?), ('45', '2', ?, ?)"),
        { true, false, true, false });
    exec(QStringLiteral("INSERT INTO BilhetesOffline (NumeroCartao, NumeroZarvo, Tipo, DataHora, "
                        "Ordem) VALUES ('123', 3, 1, ?, 1), ('45', 3, 1, ?, 2)"),
        { jan(10, 8, 0), jan(10, 9, 0) });
    auto j = abrir<frmSelRelAcessosOffline>(QStringLiteral("frmSelRelAcessosOffline"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    // The period is reversed and the card box is empty. This dialog asks for the card first,
    // unlike the events dialog, which starts with the period.
    j->dtpInicio->DefinirValor(jan(10, 0, 0));
    j->dtpFim->DefinirValor(jan(9, 23, 0));
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(13204) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(13201));
    // Focus goes to the control at fault, so the operator can correct it at once; the period's
    // refusal below does the same with the start.
    EXPECT_TRUE(j->txtNumeroCartao->hasFocus());
    // Every card: the box is not read; the period is.
    QTest::mouseClick(j->chkTodos, Qt::LeftButton);
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), (QStringList { texto(13204), texto(4020) }));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(13201));
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    EXPECT_TRUE(j->isVisible());

    // Unticked again so that the number box is enabled; a disabled one would take neither the
    // focus nor the keys.
    QTest::mouseClick(j->chkTodos, Qt::LeftButton);
    j->dtpFim->DefinirValor(jan(10, 23, 59));
    j->txtNumeroCartao->setFocus();
    // The leading zeros must not matter: 000123 finds the card stored as 123, and the report
    // prints the number without them.
    QTest::keyClicks(j->txtNumeroCartao, u"000123"_qs);
    // Return is pressed inside the number box and still runs OK, the default button.
    QTest::keyClick(j->txtNumeroCartao, Qt::Key_Return);
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // The tickets were inserted without a place, and the expected line has the outside-area
    // wording under Local. The ticket of card 45 at 09:00 is absent.
    EXPECT_EQ(previaPdf(),
        (QStringList { u"Portaris - Relatório de acessos dos cartões offline"_qs,
            u"Período: 10/01/2024 00:00 até 10/01/2024 23:59"_qs, u"Cartão: 123"_qs,
            u"Data/hora Local"_qs, u"10/01/2024 08:00 (fora da área de controle de acesso)"_qs,
            u"Página: 1"_qs }));
}

TEST_P(SelRelatoriosJanela, DepartmentDialogIsNotModalAndRefillsDepartmentsOnEachCompanyTick)
{
    // The rows must be there before the dialog opens, because the list of companies is read right
    // after opening with no refresh in between.
    empresas();
    // Kept as a named local, so that the registry outlives the pointer Procurar() hands back.
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(QStringLiteral("frmSelRelFuncionarioDepartamento"));
    // Stops the test here on a missing entry, before the pointer is used.
    ASSERT_NE(declaracao, nullptr);
    EXPECT_EQ(declaracao->modo, RegistroJanelas::Modo::Simples);
    auto j = abrir<frmSelRelFuncionarioDepartamento>(
        QStringLiteral("frmSelRelFuncionarioDepartamento"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    // The main window stays usable.
    EXPECT_FALSE(j->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(j->windowTitle(), texto(13769));
    EXPECT_EQ(j->lblEmpresas->text(), u"Empresas:"_qs);
    EXPECT_EQ(j->lblDepartamento->text(), u"Departamentos:"_qs);
    EXPECT_EQ(j->fraAcesso->title(), texto(13715));
    EXPECT_EQ(j->optTodos->text(), texto(4404));
    EXPECT_EQ(j->optAtivo->text(), texto(13767));
    EXPECT_EQ(j->optBloqueado->text(), texto(1225));
    EXPECT_EQ(j->cmdCancelar->text(), texto(7814));
    EXPECT_TRUE(j->optTodos->isChecked());
    // OK stays disabled until a department is ticked, so this dialog needs no message for an empty
    // choice.
    EXPECT_FALSE(j->cmdOK->isEnabled());
    EXPECT_TRUE(j->cmdOK->isDefault());
    for (QWidget *w :
        { static_cast<QWidget *>(j->lstEmpresas), static_cast<QWidget *>(j->lstDepartamentos) }) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(w->width(), 300);
        EXPECT_GE(w->height(), 150);
    }
    // Row 0 is the entry for all and the companies start at row 1, so the row clicked equals the
    // company code with this data.
    EXPECT_EQ(entradas(j->lstEmpresas),
        (QStringList { u"Todas"_qs, u"Alfa"_qs, u"Beta"_qs, u"Gama"_qs }));
    EXPECT_TRUE(entradas(j->lstDepartamentos).isEmpty());

    // Row 2 is Beta. Ticking a company alone does not enable OK; the department at row 1, Obras,
    // does.
    clicar(j->lstEmpresas, 2);
    EXPECT_EQ(entradas(j->lstDepartamentos), (QStringList { u"Todos"_qs, u"Obras - Beta"_qs }));
    EXPECT_FALSE(j->cmdOK->isEnabled());
    clicar(j->lstDepartamentos, 1);
    EXPECT_TRUE(j->cmdOK->isEnabled());
    // Another company: the departments come again, unticked.
    clicar(j->lstEmpresas, 1);
    // Beta is still ticked, so Alfa's departments join its own. They are ordered by company and
    // then by name: Compras precedes Vendas although it was inserted later, and Obras comes last
    // because Beta follows Alfa.
    EXPECT_EQ(entradas(j->lstDepartamentos),
        (QStringList {
            u"Todos"_qs, u"Compras - Alfa"_qs, u"Vendas - Alfa"_qs, u"Obras - Beta"_qs }));
    // Contagem() is 0 although Obras was ticked a moment ago. OK has to follow that loss and be
    // disabled again, or it would run with no department.
    EXPECT_EQ(j->lstDepartamentos->Modelo().Contagem(), 0);
    EXPECT_FALSE(j->cmdOK->isEnabled());
    // The entry for all ticks Gama too, which has no departments, so the same three lines are
    // expected. Clicking it again unticks everything and empties the second list.
    clicar(j->lstEmpresas, 0);
    EXPECT_EQ(entradas(j->lstDepartamentos),
        (QStringList {
            u"Todas"_qs, u"Compras - Alfa"_qs, u"Vendas - Alfa"_qs, u"Obras - Beta"_qs }));
    clicar(j->lstEmpresas, 0);
    EXPECT_TRUE(entradas(j->lstDepartamentos).isEmpty());
    EXPECT_TRUE(mensagens().isEmpty());
    QTest::keyClick(j.get(), Qt::Key_Escape);
    EXPECT_FALSE(j->isVisible());
    EXPECT_TRUE(previas().isEmpty());
}

TEST_P(SelRelatoriosJanela, DepartmentDialogStaysOnNoRowsAndClosesOnItsReport)
{
    empresas();
    auto j = abrir<frmSelRelFuncionarioDepartamento>(
        QStringLiteral("frmSelRelFuncionarioDepartamento"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    clicar(j->lstEmpresas, 1);
    clicar(j->lstDepartamentos, 1); // Compras: Ana, active
    // Ana is the sole employee of Compras and is not blocked, so this filter leaves nothing to
    // report.
    QTest::mouseClick(j->optBloqueado, Qt::LeftButton);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(13541) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
    EXPECT_TRUE(j->isVisible());
    // The tick on Compras, key 11, survives the empty run, so the operator can widen the choice
    // without starting again. The next step relies on it.
    EXPECT_EQ(j->lstDepartamentos->Modelo().Chaves(), QList<qint32> { 11 });
    EXPECT_TRUE(previas().isEmpty());

    clicar(j->lstDepartamentos, 2); // and Vendas: Bruno, blocked
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(j->isVisible());
    // Compras is ticked as well but has nobody blocked, so it gets no heading; just the section of
    // Vendas with Bruno is printed.
    EXPECT_EQ(previaPdf(),
        (QStringList { u"Relatório de funcionários por departamento"_qs, u"Empresa: Alfa"_qs,
            u"Departamento: Vendas"_qs, u"Funcionários Controle"_qs, u"Bruno Bloqueado"_qs,
            u"Página: 1"_qs }));
}

TEST_P(SelRelatoriosJanela, DepartmentListErrorShowsWhatWentWrong)
{
    empresas();
    // Opened while the table still exists, so that opening succeeds and the failure comes later,
    // on the tick that loads the departments.
    auto j = abrir<frmSelRelFuncionarioDepartamento>(
        QStringLiteral("frmSelRelFuncionarioDepartamento"));
    ASSERT_TRUE(j);
    // The employees go first, since their rows refer to departments. PostgreSQL also refuses to
    // drop a table that constraints of other tables depend on, and CASCADE removes those
    // constraints with it.
    exec(QStringLiteral("DELETE FROM Funcionarios"));
    exec(conexao().motor() == platform::database::Motor::PostgreSQL
            ? QStringLiteral("DROP TABLE Departamentos CASCADE")
            : QStringLiteral("DROP TABLE Departamentos"));
    clicar(j->lstEmpresas, 1);
    ASSERT_EQ(mensagens().size(), 1);
    const QString m = mensagens().first();
    // The fixed opening is compared exactly, but what follows it comes from the database and is
    // worded differently by each engine, so the table's name is just searched for, in either case.
    EXPECT_TRUE(m.startsWith(
        u"Erro ao carregar as listas.\r\nExistem muitos itens para serem carregados."_qs));
    // What went wrong follows, naming the missing table.
    EXPECT_TRUE(m.contains(u"departamentos"_qs, Qt::CaseInsensitive)) << m.toStdString();
    // The end of the title alone is checked; a failure prints the whole of it.
    EXPECT_TRUE(roteiro->pedidos.first().titulo.endsWith(u" - Erro - Portaris"_qs))
        << roteiro->pedidos.first().titulo.toStdString();
    // After the error the dialog is in a consistent state: no stale departments, OK disabled, and
    // the window still open.
    EXPECT_TRUE(entradas(j->lstDepartamentos).isEmpty());
    EXPECT_FALSE(j->cmdOK->isEnabled());
    EXPECT_TRUE(j->isVisible());
}

// Runs each test of this fixture on both engines; without an instantiation the TEST_P bodies would
// not run.
PORTARIS_AMBOS_MOTORES(SelRelatoriosJanela);

} // namespace
