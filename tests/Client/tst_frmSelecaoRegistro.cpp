// The record picker's window offscreen, over a database of each engine: the
// caller's texts and layout, searches by the keyboard and the button, double
// clicks on both lists, "select all", the period check, OK and cancel.
#include "TesteJanela.h"

#include "frmSelecaoRegistro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Works the picker through simulated typing, clicks and double clicks, then reads the answer from
// the selector that owns the window. Each test sets its options on the selector first, opens the
// window, and closes it by OK, Escape or reject() before checking the final result. The tests lean
// on the three people and three search criteria set up here, down to their order.
class SelecaoRegistroJanela : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that call, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        int cod = 0;
        // The codes follow the order of the names: Ana Souza is 1, Bruno Souza 2 and Carla Dias 3.
        // Later tests expect key 1 for Ana and search for code 2.
        for (const char *nome : { "Ana Souza", "Bruno Souza", "Carla Dias" }) {
            ++cod;
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
            exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
                { cod, QString::fromUtf8(nome) });
        }
        auto janela = std::make_unique<frmSelecaoRegistro>();
        // The raw pointer is taken before the move, which leaves `janela` empty.
        j = janela.get();
        seletor = std::make_unique<CFormSelecaoRegistros>(std::move(janela));
        seletor->Create(conexao(), 2);
        // The order of these three calls fixes the positions in the combo box: 0 by name, 1 by
        // code, 2 by word. Tests pick a criterion by that index.
        ASSERT_TRUE(seletor->AdicionarFormaSelecao(QStringLiteral("Funcionário"),
            QStringLiteral("Funcionarios"), QStringLiteral("COD_PESSOA"), QStringLiteral("Nome")));
        // Here the key column is also the column searched and shown, which gives the tests a
        // numeric criterion.
        ASSERT_TRUE(
            seletor->AdicionarFormaSelecao(QStringLiteral("Código"), QStringLiteral("Funcionarios"),
                QStringLiteral("COD_PESSOA"), QStringLiteral("COD_PESSOA")));
        ASSERT_TRUE(seletor->AdicionarFormaSelecao(QStringLiteral("Palavra"),
            QStringLiteral("Renomear"), QStringLiteral("Codigo"), QStringLiteral("De")));
    }

    void TearDown() override
    {
        // The selector was created on the test's connection, so it goes before the base class
        // tears down. The window goes with it, and `j` must not be used after this.
        seletor.reset();
        TesteJanela::TearDown();
    }

    // The dialog without waiting for it: the same window and steps as the
    // modal one the callers run.
    void abrir()
    {
        seletor->Show(0);
        ASSERT_TRUE(j->isVisible());
    }

    void procurar(const QString &texto)
    {
        // Clearing first keeps a second search from being added to the text of the first. The
        // typing must come before the click, because the search button is disabled while the box
        // is empty.
        j->txtProcurarPor->clear();
        QTest::keyClicks(j->txtProcurarPor, texto);
        QTest::mouseClick(j->cmdProcurar, Qt::LeftButton);
    }

    // Not owned: the window belongs to `seletor` and lives only as long as it does.
    frmSelecaoRegistro *j = nullptr;
    std::unique_ptr<CFormSelecaoRegistros> seletor;
};

TEST_P(SelecaoRegistroJanela, ShowsTheCallersTextsAndPlacesTheButtonsByThePeriod)
{
    seletor->Captions(1) = QStringLiteral("Selecionar a pessoa");
    seletor->Captions(13) = QStringLiteral("OK");
    seletor->PeriodoVisivel = false;
    seletor->PermiteSelecionarTodos = false;
    abrir();
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Selecionar a pessoa"));
    EXPECT_EQ(j->lblSelecionarPor->text(), QStringLiteral("Selecionar por:"));
    EXPECT_EQ(j->cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(j->grdRegistrosSelecionados->toolTip(),
        QStringLiteral("Duplo clique no registro para removê-lo da seleção"));
    EXPECT_FALSE(j->fraPeriodo->isVisible());
    EXPECT_FALSE(j->chkSelecionarTodos->isVisible());
    // Without the period the buttons take its place, under the second list.
    const int semPeriodo = j->height();
    EXPECT_GT(j->cmdOK->y(), j->fraRegistrosSelecionados->geometry().bottom());
    // Just under the list means within a quarter of its height. With a frame 200 pixels high whose
    // bottom is at 400, the button's top may lie from 401 to 449.
    EXPECT_LT(j->cmdOK->y(),
        j->fraRegistrosSelecionados->geometry().bottom()
            + j->fraRegistrosSelecionados->height() / 4);
    EXPECT_GT(j->height(), j->cmdOK->y() + j->cmdOK->height());
    EXPECT_EQ(j->cboSelecionarPor->count(), 3);
    EXPECT_EQ(j->cboSelecionarPor->currentText(), QStringLiteral("Funcionário"));
    EXPECT_FALSE(j->cmdProcurar->isEnabled());
    EXPECT_EQ(j->txtProcurarPor->maxLength(), 100);
    // The same window is shown twice, so it is closed here for the next opening to apply the new
    // period setting.
    j->reject();

    seletor->PeriodoVisivel = true;
    abrir();
    EXPECT_TRUE(j->fraPeriodo->isVisible());
    EXPECT_GT(j->cmdOK->y(), j->fraPeriodo->geometry().bottom());
    EXPECT_GT(j->height(), semPeriodo);
    // Both ends start on the same whole minute, and an equal start and end is a period that OK
    // accepts.
    EXPECT_EQ(j->dtpPeriodoInicio->dateTime(), j->dtpPeriodoFim->dateTime());
    EXPECT_EQ(j->dtpPeriodoInicio->dateTime().time().second(), 0);
    QTest::keyClick(j, Qt::Key_Escape);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);
}

TEST_P(SelecaoRegistroJanela, AFullListRefusesASecondRecordAndIgnoresTheOneChosen)
{
    seletor->MaxRegistrosSelecionados = 1;
    seletor->PeriodoVisivel = false;
    abrir();
    // Lower case and a leading space still have to find both Souzas, so the match ignores case and
    // is not tied to the start of the name.
    QTest::keyClicks(j->txtProcurarPor, QStringLiteral(" souza"));
    EXPECT_TRUE(j->cmdProcurar->isEnabled());
    // Enter searches and leaves the dialog open.
    QTest::keyClick(j->txtProcurarPor, Qt::Key_Return);
    ASSERT_TRUE(j->isVisible());
    ASSERT_EQ(linhas(j->grdRegistrosEncontrados),
        (QStringList { QStringLiteral("Ana Souza"), QStringLiteral("Bruno Souza") }));
    duploClique(j->grdRegistrosEncontrados, 0);
    duploClique(j->grdRegistrosEncontrados, 1);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos.at(0).texto, seletor->Mensagens(3));
    EXPECT_EQ(roteiro->pedidos.at(0).botoes, modGlobal::vbExclamation);
    EXPECT_EQ(roteiro->pedidos.at(0).titulo, j->windowTitle());
    // Ana is already chosen, so this adds no message even though the list is full: a repeated
    // record is ignored, while a new one, like Bruno above, is refused.
    duploClique(j->grdRegistrosEncontrados, 0);
    EXPECT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(linhas(j->grdRegistrosSelecionados), QStringList { QStringLiteral("Ana Souza") });
    EXPECT_EQ(j->ValorChaveSelecionado(1), QStringLiteral("1"));

    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoLista);
    EXPECT_EQ(seletor->ResultadoPor(), QStringLiteral("Funcionário"));
    EXPECT_EQ(seletor->Resultado(), QVariantList { 1 });
    EXPECT_EQ(seletor->ResultadoTexto(), QStringList { QStringLiteral("Ana Souza") });
}

TEST_P(SelecaoRegistroJanela, RemovingTheLastRecordAsksForOneUnlessAllAreSelected)
{
    abrir();
    procurar(QStringLiteral("Carla"));
    duploClique(j->grdRegistrosEncontrados, 0);
    duploClique(j->grdRegistrosSelecionados, 0);
    EXPECT_EQ(j->grdRegistrosSelecionados->rowCount(), 0);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(mensagens(), QStringList { seletor->Mensagens(4) });

    // "Select all" locks the search and the lists; with an empty list it
    // is an answer of its own.
    j->chkSelecionarTodos->click();
    EXPECT_FALSE(j->txtProcurarPor->isEnabled());
    EXPECT_FALSE(j->cmdProcurar->isEnabled());
    EXPECT_FALSE(j->grdRegistrosEncontrados->isEnabled());
    EXPECT_FALSE(j->grdRegistrosSelecionados->isEnabled());
    j->chkSelecionarTodos->click();
    EXPECT_TRUE(j->txtProcurarPor->isEnabled());
    EXPECT_TRUE(j->cmdProcurar->isEnabled());
    // The third click leaves the box ticked again, so OK now accepts the empty list it refused
    // before.
    j->chkSelecionarTodos->click();
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoTodos);
    EXPECT_TRUE(seletor->Resultado().isEmpty());
    EXPECT_TRUE(seletor->ResultadoTexto().isEmpty());
}

TEST_P(SelecaoRegistroJanela, APeriodEndingBeforeItStartsKeepsTheDialogOpen)
{
    abrir();
    // With everything selected the empty list no longer stops OK, so the period is the only reason
    // left to refuse.
    j->chkSelecionarTodos->click();
    const QDateTime inicio(QDate(2026, 3, 1), QTime(8, 0));
    // The start is 08:01 and the end 08:00, one minute the wrong way round. Moving the start back
    // to 08:00 makes them equal, which is accepted.
    j->dtpPeriodoInicio->setDateTime(inicio.addSecs(60));
    j->dtpPeriodoFim->setDateTime(inicio);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(mensagens(), QStringList { seletor->Mensagens(5) });
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);

    j->dtpPeriodoInicio->setDateTime(inicio);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoTodos);
    EXPECT_EQ(seletor->PeriodoInicio(), inicio);
    EXPECT_EQ(seletor->PeriodoFim(), inicio);
}

TEST_P(SelecaoRegistroJanela, NothingFoundKeepsTheListsAndAFailedSearchShowsItsError)
{
    abrir();
    procurar(QStringLiteral("Souza"));
    // Bruno is chosen so that the check after changing the criterion has a record to see removed.
    duploClique(j->grdRegistrosEncontrados, 1);
    procurar(QStringLiteral("Xavier"));
    EXPECT_EQ(mensagens(), QStringList { seletor->Mensagens(1) });
    EXPECT_EQ(j->grdRegistrosEncontrados->rowCount(), 2);
    EXPECT_EQ(j->txtProcurarPor->selectedText(), QStringLiteral("Xavier"));

    // A number column takes only a number, bound as a value.
    j->cboSelecionarPor->setCurrentIndex(1);
    EXPECT_EQ(j->grdRegistrosEncontrados->rowCount(), 0);
    EXPECT_EQ(j->grdRegistrosSelecionados->rowCount(), 0);
    // Pasted into the SQL, this text would be true for all three people and fill the list. The
    // expected outcome is a second message and no rows.
    procurar(QStringLiteral("2 OR 1=1"));
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_EQ(j->grdRegistrosEncontrados->rowCount(), 0);
    procurar(QStringLiteral("2"));
    EXPECT_EQ(linhas(j->grdRegistrosEncontrados), QStringList { QStringLiteral("2") });

    // Removing the table behind the third criterion makes the query itself fail, which must show
    // as a critical error and not as nothing found.
    exec(QStringLiteral("DROP TABLE Renomear"));
    j->cboSelecionarPor->setCurrentIndex(2);
    procurar(QStringLiteral("a"));
    ASSERT_EQ(roteiro->pedidos.size(), 3);
    const auto &erro = roteiro->pedidos.at(2);
    EXPECT_EQ(erro.botoes, modGlobal::vbCritical);
    // Only the start of the text is compared, since what follows the heading depends on the error.
    EXPECT_TRUE(
        erro.texto.startsWith(modInternacional::CarregarTexto(7801) + QStringLiteral("\r\r")))
        << erro.texto.toStdString();
    j->reject();
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);
}

TEST_P(SelecaoRegistroJanela, TheModalDialogReturnsOnceItIsClosed)
{
    bool aberta = false;
    // Show(1) does not return until the dialog closes, so the steps are queued beforehand and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, j, [&] {
        aberta = j->isVisible() && j->isModal();
        procurar(QStringLiteral("Ana"));
        duploClique(j->grdRegistrosEncontrados, 0);
        QTest::mouseClick(j->cmdOK, Qt::LeftButton);
        // Never leave the test waiting on an open dialog.
        if (j->isVisible())
            j->reject();
    });
    seletor->Show(1);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(seletor->TipoResultado(), CFormSelecaoRegistros::ResultadoLista);
    EXPECT_EQ(seletor->ResultadoTexto(), QStringList { QStringLiteral("Ana Souza") });
}

PORTARIS_AMBOS_MOTORES(SelecaoRegistroJanela);

} // namespace
