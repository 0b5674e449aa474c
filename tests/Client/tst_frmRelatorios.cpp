// The visitor badge's preview as the operator sees it, offscreen: its tools
// and page label, zoom steps, Page Up and Page Down, printing on the printer
// chosen, the refusal that shows no window, and the modal call.

#include "AmbienteCracha.h"
#include "Conexao.h"
#include "frmRelatorios.h"

#include <modInternacional.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace teste {
namespace {

// Drives the badge preview window with simulated clicks and keys and checks what it shows, prints,
// exports or refuses. The first six tests draw the badge from dados() before show(), then wait for
// exposure so that visibility, sizes and zoom can be read. The last two call
// ImprimeCartaoVisitante, which runs the window modally, so a timer armed beforehand has to act
// from inside that call. Messages are read from caixa->pedidos and files are made under pasta,
// both inherited from the fixture's base.
class PreviaCracha : public AmbienteCracha
{
protected:
    // Returns a new value on each call, so a test can spoil one field and leave the others valid,
    // as the refusal test does with cartao. The card number has exactly ten digits, the length
    // that the refusal message asks for. The PDF tests look for these names word by word.
    CrachaVisitante::Dados dados() const
    {
        CrachaVisitante::Dados d;
        d.nome = QStringLiteral("Vera Lúcia");
        d.empresa = QStringLiteral("Acme");
        d.cartao = QStringLiteral("1234567890");
        d.visitado = QStringLiteral("Ana");
        d.linha = 2;
        d.coluna = 2;
        d.foto = fotoDeTeste(320, 240);
        return d;
    }
    // Null when the action is not on the toolbar or its widget is not a tool button. Clicking the
    // result goes through the button the operator sees, so a disabled or missing one makes a
    // difference that triggering the action could hide.
    static QToolButton *botao(frmRelatorios &janela, QAction *acao)
    {
        return qobject_cast<QToolButton *>(janela.mabToolbar->widgetForAction(acao));
    }
    // Qt keeps this view inside its preview widget without a public accessor, so it is found by
    // type. The window must already own a QPrintPreviewWidget, since the outer result is
    // dereferenced at once.
    static QGraphicsView *vista(frmRelatorios &janela)
    {
        return janela.findChild<QPrintPreviewWidget *>()->findChild<QGraphicsView *>();
    }
    // Built anew with the fixture for each test, and outlives the windows, which are locals of the
    // test bodies.
    modConfig::Configuracao config = folhaDeTeste();
};

TEST_F(PreviaCracha, OnePageWithItsToolsAndPageLabelInTheChosenLanguage)
{
    const struct
    {
        // 0 gives the Portuguese texts and 35000 the English ones.
        qint32 deslocamento;
        // In the order of acoes below, because the button texts are gathered by walking that list
        // and then compared as a whole.
        QStringList ferramentas;
        QString pagina;
    } idiomas[] = {
        { 0,
            { QStringLiteral("Imprimir"), QStringLiteral("PDF"), QStringLiteral("+ Zoom"),
                QStringLiteral("- Zoom"), QStringLiteral("Primeiro"), QStringLiteral("Anterior"),
                QStringLiteral("Próximo"), QStringLiteral("Último"),
                QStringLiteral("Fechar esta janela") },
            QStringLiteral("Página: 1/1") },
        { 35000,
            { QStringLiteral("Print"), QStringLiteral("PDF"), QStringLiteral("+ Zoom"),
                QStringLiteral("- Zoom"), QStringLiteral("First"), QStringLiteral("Previous"),
                QStringLiteral("Next"), QStringLiteral("Last"),
                QStringLiteral("Close this window") },
            QStringLiteral("Page: 1/1") },
    };
    for (const auto &idioma : idiomas) {
        // Set before the window is built, so that texts taken while constructing or drawing
        // already come out in this row's language.
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        frmRelatorios janela(config);
        ASSERT_TRUE(
            janela.DesenharCracha(QStringLiteral("Impressão de Crachá de Visitante"), dados()));
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

        // The title is the caller's own text and is not translated: it stays Portuguese in the
        // English round too.
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Impressão de Crachá de Visitante"));
        EXPECT_TRUE(janela.isModal());
        // Where the badge can be read: most of the screen's height, the
        // page filling the preview's width.
        const QRect livre = janela.screen()->availableGeometry();
        // Multiplying first keeps the integer arithmetic exact enough: 1000 free pixels ask for at
        // least 800, while 8 / 10 on its own would be 0.
        EXPECT_GE(janela.height(), livre.height() * 8 / 10);
        EXPECT_TRUE(livre.contains(janela.geometry()));
        auto *vista = janela.findChild<QPrintPreviewWidget *>();
        ASSERT_TRUE(vista);
        EXPECT_EQ(vista->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // FitToWidth would also hold for a tiny preview, so the resulting scale gets a lower bound
        // of its own.
        EXPECT_GT(vista->zoomFactor(), 0.6);
        EXPECT_TRUE(janela.lblPagina->isVisible());
        EXPECT_EQ(janela.lblPagina->text(), idioma.pagina);

        const QList<QAction *> acoes { janela.btnImprimir, janela.AcaoExportar(), janela.btnZoomUp,
            janela.btnZoomDown, janela.btnPrimeiro, janela.btnAnterior, janela.btnProximo,
            janela.btnUltimo, janela.btnSair };
        QStringList textos;
        for (QAction *a : acoes) {
            QToolButton *b = botao(janela, a);
            ASSERT_TRUE(b) << a->objectName().toStdString();
            EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();
            // A single page is both first and last, so these four actions have nowhere to lead and
            // must be disabled, while the other five stay enabled.
            const bool navegacao = a == janela.btnPrimeiro || a == janela.btnAnterior
                || a == janela.btnProximo || a == janela.btnUltimo;
            EXPECT_EQ(b->isEnabled(), !navegacao) << a->objectName().toStdString();
            textos << b->text();
        }
        EXPECT_EQ(textos, idioma.ferramentas);
        // The preview's own bar (paper, page setup) is not offered.
        for (QToolBar *barra : janela.findChildren<QToolBar *>())
            EXPECT_EQ(barra->isVisible(), barra == janela.mabToolbar);
        EXPECT_EQ(janela.findChild<QPrintPreviewWidget *>()->pageCount(), 1);
    }
}

TEST_F(PreviaCracha, EachZoomClickChangesTheZoomByTenWithinTheRange)
{
    frmRelatorios janela(config);
    ASSERT_TRUE(janela.DesenharCracha(QStringLiteral("Crachá"), dados()));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // The starting zoom comes from fitting the page to the window, so it varies with the screen
    // and the steps are measured against it. From 80, one click up gives 90 and two down give 70,
    // which is the start minus 10.
    const int inicial = janela.Zoom();
    QTest::mouseClick(botao(janela, janela.btnZoomUp), Qt::LeftButton);
    EXPECT_EQ(janela.Zoom(), inicial + 10);
    QTest::mouseClick(botao(janela, janela.btnZoomDown), Qt::LeftButton);
    QTest::mouseClick(botao(janela, janela.btnZoomDown), Qt::LeftButton);
    EXPECT_EQ(janela.Zoom(), inicial - 10);
    // Sixty steps of ten cover 600, more than the 490 between the two limits, so the limit is
    // reached from any start and the remaining calls must leave it there. A start such as 87 must
    // also end on 10, not on 7.
    for (int i = 0; i < 60; ++i)
        janela.ZoomDown();
    EXPECT_EQ(janela.Zoom(), 10);
    for (int i = 0; i < 60; ++i)
        janela.ZoomUp();
    EXPECT_EQ(janela.Zoom(), 500);
}

// With one page Page Down and Page Up have nowhere to go, and the view does
// not scroll with them either: the window takes them before the preview.
TEST_F(PreviaCracha, PageUpAndPageDownAreTakenByTheWindow)
{
    frmRelatorios janela(config);
    ASSERT_TRUE(janela.DesenharCracha(QStringLiteral("Crachá"), dados()));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QGraphicsView *v = vista(janela);
    ASSERT_TRUE(v);
    QScrollBar *barra = v->verticalScrollBar();
    // The page fills the view's width; zoomed in it is taller than the view.
    for (int i = 0; i < 10; ++i)
        janela.ZoomUp();
    // With no scroll range the value could not move at all, and the checks below would pass
    // without proving anything.
    ASSERT_GT(barra->maximum(), 0) << "the page should be taller than the view";
    // The middle leaves room both ways. At either end, one of the two keys could reach the view
    // and still leave the value unchanged.
    barra->setValue(barra->maximum() / 2);
    const int antes = barra->value();
    // The keys must be taken wherever the focus is: on the view, on its viewport or on the window.
    // The casts give the braced list a single element type.
    for (QWidget *alvo :
        { static_cast<QWidget *>(v), v->viewport(), static_cast<QWidget *>(&janela) }) {
        for (const auto tecla : { Qt::Key_PageDown, Qt::Key_PageUp }) {
            QTest::keyClick(alvo, tecla);
            EXPECT_EQ(barra->value(), antes) << tecla;
            EXPECT_EQ(janela.findChild<QPrintPreviewWidget *>()->currentPage(), 1);
            EXPECT_EQ(janela.lblPagina->text(), QStringLiteral("Página: 1/1"));
        }
    }
    // Other keys still reach the view.
    QTest::keyClick(v, Qt::Key_Down);
    // This also shows that the view does answer to keys, so the unchanged values above come from
    // the window taking Page Down and Page Up.
    EXPECT_GT(barra->value(), antes);
}

// A printer left pointing at a file of the open database (the print dialog
// refuses one; a printer set up otherwise) prints nothing over it.
TEST_F(PreviaCracha, PrintingIntoAFileOfTheOpenDatabaseIsRefused)
{
    const QString banco = pasta.filePath(QStringLiteral("Portaris.db"));
    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = banco;
    p.criarArquivo = true;
    platform::database::Conexao conexao;
    // The connection stays open to the end of the test, which is what makes banco a file of the
    // open database.
    ASSERT_TRUE(conexao.abrir(p).ok());
    ASSERT_TRUE(conexao.executar(QStringLiteral("CREATE TABLE Linhas (Texto TEXT)")).ok());
    const QString elo = pasta.filePath(QStringLiteral("cracha.pdf"));
    // A second name for the same file, ending in .pdf. The refusal must follow the link to the
    // database instead of judging by the name.
    ASSERT_TRUE(QFile::link(banco, elo));
    const qint64 tamanho = QFileInfo(banco).size();
    frmRelatorios janela(config);
    ASSERT_TRUE(janela.DesenharCracha(QStringLiteral("Crachá"), dados()));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    for (const QString &saida : { banco, elo }) {
        SCOPED_TRACE(saida.toStdString());
        // Emptied in each round, so that the count of one below belongs to this output name alone.
        caixa->pedidos.clear();
        // Takes the place of the print dialog. Returning true means the operator accepted, with
        // the printer left writing to the given file.
        janela.EscolherImpressora = [&](QPrinter &impressora) {
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(saida);
            return true;
        };
        janela.Imprimir();
        ASSERT_EQ(caixa->pedidos.size(), 1);
        // The message names the path as it was chosen, so the second round expects the link and
        // not the file behind it.
        EXPECT_TRUE(caixa->pedidos.at(0).texto.contains(saida));
        EXPECT_EQ(QFileInfo(banco).size(), tamanho);
    }
    // After both attempts the same connection can still write, which an overwritten file would not
    // allow.
    EXPECT_TRUE(conexao.executar(QStringLiteral("INSERT INTO Linhas VALUES ('depois')")).ok());
}

// The badge's PDF goes through the programs' own file dialog, and none of
// Qt's own preview tools (its print, which shows Qt's print dialog with its
// "…", or Qt's own file chooser for a printer that prints into a PDF; its
// page setup) does anything, however it is reached; printing with no printer
// installed points to the PDF button.
TEST_F(PreviaCracha, ThePdfGoesThroughTheProgramsDialogAndQtsOwnToolsDoNothing)
{
    // The message checked at the end is compared in Portuguese.
    modInternacional::DefinirDeslocamento(0);
    frmRelatorios janela(config);
    ASSERT_TRUE(janela.DesenharCracha(QStringLiteral("Crachá"), dados()));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // These are the window's own tools. The other actions found under the window are the ones that
    // must do nothing.
    const QList<QAction *> proprias = janela.mabToolbar->actions();
    QStringList abertas;
    for (QAction *acao : janela.findChildren<QAction *>()) {
        if (proprias.contains(acao))
            continue;
        // Qt drops a single shot whose context object is gone, so a timer from one round cannot
        // fire in the next, when the references it captured are no longer valid.
        QObject contexto;
        QTimer::singleShot(0, &contexto, [&] {
            // The preview is modal itself and may be the active modal widget, so only a different
            // one counts as a dialog opened by the action.
            if (QWidget *w = QApplication::activeModalWidget(); w && w != &janela) {
                abertas << QString::fromLatin1(w->metaObject()->className());
                // Closing it ends the dialog's own event loop. Otherwise trigger() would not
                // return and the test would hang.
                w->close();
            }
        });
        acao->trigger();
        // When no dialog opened, the timer has not run yet; it is delivered here, before contexto
        // goes out of scope.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(u' ').toStdString();

    const QString arquivo = pasta.filePath(QStringLiteral("cracha.pdf"));
    bool doPrograma = false;
    // Armed before the click because the file dialog runs its own event loop: the click returns
    // only after the dialog closes, so the file has to be chosen from inside it.
    QTimer::singleShot(0, &janela, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda, so the test goes on and doPrograma,
        // still false, fails it again below.
        ASSERT_NE(d, nullptr);
        // A dialog without this property gives an invalid variant, which reads as false.
        doPrograma = d->property("portarisDialogoProprio").toBool();
        d->selectFile(arquivo);
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog *>(d)->accept();
    });
    ASSERT_NE(botao(janela, janela.AcaoExportar()), nullptr);
    QTest::mouseClick(botao(janela, janela.AcaoExportar()), Qt::LeftButton);
    EXPECT_TRUE(doPrograma);
    QStringList palavras;
    for (const PalavraPdf &p : palavrasPdf(arquivo))
        palavras << p.texto;
    EXPECT_TRUE(palavras.contains(QStringLiteral("Vera"))) << palavras.join(u' ').toStdString();

    // The hint about the PDF button is expected only where the system has no printer, so elsewhere
    // this part is passed over.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        caixa->pedidos.clear();
        QTest::mouseClick(botao(janela, janela.btnImprimir), Qt::LeftButton);
        ASSERT_EQ(caixa->pedidos.size(), 1);
        EXPECT_TRUE(caixa->pedidos.at(0).texto.contains(QStringLiteral("botão PDF")))
            << caixa->pedidos.at(0).texto.toStdString();
    }
}

TEST_F(PreviaCracha, PrintingGoesToThePrinterChosenAndNowhereWhenNoneIs)
{
    frmRelatorios janela(config);
    ASSERT_TRUE(janela.DesenharCracha(QStringLiteral("Crachá"), dados()));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    const QString arquivo = pasta.filePath(QStringLiteral("impresso.pdf"));
    int perguntas = 0;
    janela.EscolherImpressora = [&](QPrinter &impressora) {
        ++perguntas;
        // The page range is already set to the badge's one page when the choice is offered.
        EXPECT_EQ(impressora.fromPage(), 1);
        EXPECT_EQ(impressora.toPage(), 1);
        return false;
    };
    QTest::mouseClick(botao(janela, janela.btnImprimir), Qt::LeftButton);
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(QFile::exists(arquivo));

    // Printing into a PDF lets the page be read back without a device.
    janela.EscolherImpressora = [&](QPrinter &impressora) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        return true;
    };
    QTest::mouseClick(botao(janela, janela.btnImprimir), Qt::LeftButton);
    // The count runs over both clicks: each asks once, and the earlier refusal is not remembered.
    EXPECT_EQ(perguntas, 2);
    QStringList palavras;
    for (const PalavraPdf &p : palavrasPdf(arquivo))
        palavras << p.texto;
    for (const QString &p : { QStringLiteral("Nome:"), QStringLiteral("Vera"),
             QStringLiteral("Lúcia"), QStringLiteral("Empresa:"), QStringLiteral("Acme"),
             QStringLiteral("Visitado:"), QStringLiteral("Ana") })
        EXPECT_TRUE(palavras.contains(p))
            << p.toStdString() << " in " << palavras.join(u' ').toStdString();
    // At the label's place: "Nome:" 6 points right of X0 = 3960 twips.
    int nomes = 0;
    for (const PalavraPdf &p : palavrasPdf(arquivo)) {
        if (p.texto == QStringLiteral("Nome:")) {
            ++nomes;
            // A twip is a twentieth of a point: 3960 / 20 = 198, plus 6 gives 204 points from the
            // left edge, within half a point.
            EXPECT_NEAR(p.caixa.left(), 3960 / 20.0 + 6, 0.5);
        }
    }
    // Exactly one label shows that the badge was drawn once, and that the position check above did
    // run.
    EXPECT_EQ(nomes, 1);
}

TEST_F(PreviaCracha, ABadgeThatCannotBeDrawnShowsTheErrorAndNoWindow)
{
    QWidget dono;
    dono.show();
    frmRelatorios janela(config, &dono);
    CrachaVisitante::Dados d = dados();
    // Eleven digits, one more than a card number may have.
    d.cartao = QStringLiteral("12345678901");
    bool modalAberta = false;
    // Should the window open after all, the call below would wait for it to close. The timer notes
    // that and closes it, so the test fails instead of hanging.
    QTimer::singleShot(0, &dono, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            modalAberta = true;
            m->close();
        }
    });
    janela.ImprimeCartaoVisitante(QStringLiteral("Crachá"), d.nome, d.documento, d.empresa,
        d.cartao, d.visitado, d.linha, d.coluna, d.foto);
    // Without a modal loop the timer is still pending, so it is given its turn before the flag is
    // read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(modalAberta);
    EXPECT_FALSE(janela.isVisible());
    ASSERT_EQ(caixa->pedidos.size(), 1);
    const PedidoMensagem &m = caixa->pedidos.first();
    EXPECT_EQ(m.texto,
        QStringLiteral("Não foi possível concluir esta tarefa. O seguinte erro ocorreu:  "
                       "Número de cartão inválido (10 dígitos)"));
    EXPECT_EQ(m.botoes, 16);
    EXPECT_EQ(m.titulo, QStringLiteral("Portaris"));
    // Override cursors are stacked for the whole application, so null here means that the error
    // path left none behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PreviaCracha, TheCallReturnsWhenTheOperatorClosesTheWindow)
{
    QWidget dono;
    dono.show();
    frmRelatorios janela(config, &dono);
    QString visto;
    // Must be armed before the call, which does not return while the window is open.
    QTimer::singleShot(0, &dono, [&] {
        // Another kind of modal window gives null here; visto then stays empty and the label check
        // below fails.
        auto *aberta = qobject_cast<frmRelatorios *>(QApplication::activeModalWidget());
        if (!aberta)
            return;
        visto = aberta->lblPagina->text();
        // Clicking the close button ends the modal loop and lets ImprimeCartaoVisitante return.
        QTest::mouseClick(botao(*aberta, aberta->btnSair), Qt::LeftButton);
    });
    const CrachaVisitante::Dados d = dados();
    janela.ImprimeCartaoVisitante(QStringLiteral("Crachá"), d.nome, d.documento, d.empresa,
        d.cartao, d.visitado, d.linha, d.coluna, d.foto);
    EXPECT_EQ(visto, QStringLiteral("Página: 1/1"));
    EXPECT_FALSE(janela.isVisible());
    // Closing the window is an ordinary end and must bring no message.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

} // namespace
} // namespace teste
