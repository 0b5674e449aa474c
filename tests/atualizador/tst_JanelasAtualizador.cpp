// The updater's windows offscreen, as the operator sees them: the language
// window, the main window in each language, a run started from it over fake
// items, and the start sequence.
#include "../Client/CaixaRoteiro.h"
#include "AmbienteAtualizador.h"
#include "CFileDialog.h"
#include "CViewController.h"
#include "CaixaMensagemQt.h"
#include "InicioAtualizador.h"
#include "ItensFalsos.h"
#include "ProvedorIconesArquivo.h"
#include "frmIdioma.h"
#include "frmPrincipal.h"
#include "modInternacional.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using teste::CaixaRoteiro;
using teste::DialogosRoteiro;
using teste::FabricaFalsa;

// Fixture that replaces the message box with a scripted one: a test queues answers in respostas,
// acts on a window, then reads in pedidos what was asked. The false factory likewise records in
// rodados which items ran.
class Janelas : public teste::AmbienteAtualizador
{
protected:
    void SetUp() override
    {
        // The base environment is prepared first, and the box and translator are put on top of it;
        // TearDown undoes them in the reverse order.
        AmbienteAtualizador::SetUp();
        caixa = std::make_shared<CaixaRoteiro>();
        // The program and the fixture share the same box, so a test can change its answers after a
        // window has been built.
        modGlobal::DefinirCaixaMensagem(caixa);
        fabrica = std::make_shared<FabricaFalsa>();
        InicioAtualizador::InstalarTradutor();
    }
    void TearDown() override
    {
        // Box and translator are set outside the fixture and would outlast the test, so both are
        // cleared before the base is taken down.
        modGlobal::DefinirCaixaMensagem(nullptr);
        modAtualizador::DefinirTradutorJanelas({});
        AmbienteAtualizador::TearDown();
    }
    // Every control the operator sees is shown and lies inside the window.
    static void todosVisiveis(QWidget &janela, const QList<QWidget *> &controles)
    {
        for (QWidget *w : controles) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            // A control inside a group box has its position relative to that box, so it is mapped
            // to the window's coordinates before the two rectangles are compared.
            const QRect area(w->mapTo(&janela, QPoint(0, 0)), w->size());
            EXPECT_TRUE(janela.rect().contains(area)) << w->objectName().toStdString();
            EXPECT_GT(w->width(), 0);
        }
    }
    // The text box gives its lines back separated by \n alone, while the loaded texts may hold
    // \r\n; expected texts go through here before they are compared.
    static QString tela(const QString &texto)
    {
        return QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }

    std::shared_ptr<CaixaRoteiro> caixa;
    std::shared_ptr<FabricaFalsa> fabrica;
};

TEST_F(Janelas, LanguageWindowNamesEachLanguageInItselfAndTranslatesAsChosen)
{
    Atualizador::frmIdioma janela;
    janela.show();
    // Positions and visibility are only worth checking once the window is really up, so the test
    // stops here if it never is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    todosVisiveis(janela, { janela.Frame1, janela.lblIdioma, janela.cboIdioma, janela.cmdOk });
    EXPECT_EQ(janela.size(), janela.minimumSize()) << "a fixed dialog";
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowMaximizeButtonHint);
    ASSERT_EQ(janela.cboIdioma->count(), 2);
    EXPECT_EQ(janela.cboIdioma->itemText(0), QStringLiteral("Português"));
    EXPECT_EQ(janela.cboIdioma->itemText(1), QStringLiteral("Español"));
    EXPECT_TRUE(janela.cmdOk->isDefault());

    struct Caso
    {
        int indice;
        const char *quadro;
        const char *rotulo;
        qint32 offset;
    };
    // Each language is chosen twice, in turn, to show that a change replaces the former one: the
    // second Spanish choice must give 10000 again and not 20000, and Portuguese must return to 0.
    for (const Caso &c : { Caso { 0, "Escolha seu idioma", "Idioma:", 0 },
             Caso { 1, "Elija su idioma", "Idioma:", 10000 },
             Caso { 0, "Escolha seu idioma", "Idioma:", 0 },
             Caso { 1, "Elija su idioma", "Idioma:", 10000 } }) {
        janela.cboIdioma->setCurrentIndex(c.indice);
        EXPECT_EQ(janela.Frame1->title(), QString::fromUtf8(c.quadro));
        EXPECT_EQ(janela.lblIdioma->text(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(modAtualizador::OffsetIdioma(), c.offset);
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Update Portaris"));
    }
    // Moving through the list already translates the window, but nothing counts as confirmed until
    // OK is pressed; -1 marks that state.
    EXPECT_EQ(janela.CodigoConfirmado(), -1);
    janela.cmdOk->click();
    // Language codes count from 1 and list positions from 0: the last case left index 1 selected,
    // so OK confirms code 2.
    EXPECT_EQ(janela.CodigoConfirmado(), 2);
    EXPECT_EQ(modAtualizador::IdiomaAtual(), 2);
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(Janelas, ClosingTheLanguageWindowWithoutAChoiceAsksWhetherToEnd)
{
    Atualizador::frmIdioma janela;
    janela.show();
    // Answers are used in order: No for the close below, then Yes for the Escape key.
    caixa->respostas = { modGlobal::vbNo, modGlobal::vbYes };
    janela.close();
    EXPECT_TRUE(janela.isVisible()) << "No keeps it open";
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos[0].texto, QStringLiteral("Deseja fechar esta janela?"));
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbQuestion | modGlobal::vbYesNo);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("Update Portaris"));
    // Escape must ask the same question as closing the window; this time Yes lets it go.
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    // The window being hidden does not tell a confirmed language from a wish to leave, so the
    // caller has this flag to read.
    EXPECT_TRUE(janela.EncerrarPrograma());
}

TEST_F(Janelas, MainWindowOpensReadyInTheChosenLanguage)
{
    struct Caso
    {
        quint8 idioma;
        const char *quadroProgramas;
        const char *sair;
        const char *cliente;
    };
    for (const Caso &c : { Caso { 1, "Atualizar qual Portaris?", "&Sair", "Cliente" },
             Caso { 2, "¿Actualizar cuál Portaris?", "&Salir", "Cliente" },
             // English has no texts for the choices: they stay Portuguese.
             Caso { 3, "Atualizar qual Portaris?", "E&xit", "Cliente" } }) {
        // The language is set before the window is built, and each case builds a new window, so
        // the texts checked are those it opens with.
        modAtualizador::DefinirIdioma(c.idioma);
        frmPrincipal janela(fabrica, nullptr);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        todosVisiveis(janela,
            { janela.imgPrincipal, janela.txtResultadoAtualizacao, janela.Frame2,
                janela.optPortaris[0], janela.optPortaris[1], janela.optPortaris[2], janela.Frame3,
                janela.optBancoDados[0], janela.optBancoDados[1], janela.Label1, janela.cboProvedor,
                janela.prgAtualizando, janela.cmdSair, janela.cmdAtualizar });
        EXPECT_EQ(janela.size(), janela.minimumSize()) << "a fixed dialog";
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Update Portaris"));
        // Text 111 is what the box shows before any run; the refused update further down expects
        // to find it still there.
        EXPECT_EQ(janela.txtResultadoAtualizacao->toPlainText(),
            tela(modAtualizador::CarregarTexto(111)));
        EXPECT_TRUE(janela.txtResultadoAtualizacao->isReadOnly());
        EXPECT_EQ(janela.Frame2->title(), QString::fromUtf8(c.quadroProgramas));
        EXPECT_EQ(janela.cmdSair->text(), QString::fromUtf8(c.sair));
        EXPECT_EQ(janela.optPortaris[0]->text(), QString::fromUtf8(c.cliente));
        EXPECT_EQ(janela.Label1->text(), QStringLiteral("Provedor:"))
            << "its text number is not the updater's";
        EXPECT_TRUE(janela.optPortaris[0]->isChecked());
        EXPECT_TRUE(janela.optBancoDados[1]->isChecked());
        // The index is not the place on screen: optBancoDados[0] is Access and stands to the right
        // of optBancoDados[1], which is SQL Server and the one chosen at the start.
        EXPECT_LT(janela.optBancoDados[1]->x(), janela.optBancoDados[0]->x()) << "SQL Server first";
        EXPECT_TRUE(janela.cboProvedor->isEnabled());
        ASSERT_EQ(janela.cboProvedor->count(), 2);
        EXPECT_EQ(
            janela.cboProvedor->currentText(), QStringLiteral("OLE DB - Sem suporte ao TLS 1.2"));
        // The list shows a description for the operator, while the controller holds the provider's
        // own name that belongs to it.
        EXPECT_EQ(janela.Controlador().Provedor(), QStringLiteral("SQLOLEDB.1"));
        EXPECT_EQ(janela.Controlador().TipoBancoDados(), tbSQLServer);
        EXPECT_EQ(janela.Controlador().Orquestrador().TipoExecutavelEscolhido(), teCliente);
        EXPECT_TRUE(janela.cmdAtualizar->isDefault());
    }
}

// Qt's own texts (a box's standard buttons) speak the chosen language: the
// updater has no French, and Portuguese is not taken for it.
TEST_F(Janelas, QtsOwnButtonsSpeakTheChosenLanguage)
{
    struct Caso
    {
        quint8 idioma;
        const char *sim, *nao;
    };
    // Portuguese comes back once after Spanish and once after English, so a translation left over
    // from either language would show in the second or the last case.
    for (const Caso &c : { Caso { 2, "&Sí", "&No" }, Caso { 1, "&Sim", "&Não" },
             Caso { 3, "&Yes", "&No" }, Caso { 1, "&Sim", "&Não" } }) {
        modAtualizador::DefinirIdioma(c.idioma);
        // A new box is built for each case, since the buttons' texts are examined as they stand on
        // creation; it is never run, so no answer is needed.
        auto pergunta = CaixaMensagemQt::Montar(
            { QStringLiteral("?"), modGlobal::vbYesNo, QString(), {}, -1 });
        EXPECT_EQ(pergunta->button(QMessageBox::Yes)->text(), QString::fromUtf8(c.sim)) << c.idioma;
        EXPECT_EQ(pergunta->button(QMessageBox::No)->text(), QString::fromUtf8(c.nao)) << c.idioma;
    }
}

// The file dialog the updater shares with the other programs (the choice of
// a database file) speaks the updater's languages: its refusals, its list's
// kinds and its read-only box are none of them left in English.
TEST_F(Janelas, TheFileDialogsWordsAreInTheUpdatersLanguages)
{
    struct Caso
    {
        quint8 idioma;
        const char *pasta, *somenteLeitura;
    };
    for (const Caso &c : { Caso { 1, "Pasta", "Abrir somente para leitura" },
             Caso { 2, "Carpeta", "Abrir como solo lectura" } }) {
        modAtualizador::DefinirIdioma(c.idioma);
        // TentarCarregarTexto gives no value for a text that is not there, so this loop finds a
        // missing number that a call with a fallback would hide.
        for (qint32 id : { CFileDialog::TextoArquivoDoBanco, CFileDialog::TextoCuringa,
                 CFileDialog::TextoPastaInexistente, CFileDialog::TextoSomenteLeitura,
                 ProvedorIconesArquivo::TextoPasta, ProvedorIconesArquivo::TextoArquivo,
                 ProvedorIconesArquivo::TextoArquivoTipo, ProvedorIconesArquivo::TextoUnidade })
            EXPECT_TRUE(modInternacional::TentarCarregarTexto(id).has_value())
                << id << " in language " << int(c.idioma);
        // The "?" is the fallback for a missing text, and it can never equal the expected word.
        EXPECT_EQ(modInternacional::CarregarTextoOu(ProvedorIconesArquivo::TextoPasta, "?"),
            QString::fromUtf8(c.pasta));
        EXPECT_EQ(modInternacional::CarregarTextoOu(CFileDialog::TextoSomenteLeitura, "?"),
            QString::fromUtf8(c.somenteLeitura));
    }
    // The chosen language is held outside this test, so it is set back to Portuguese at the end.
    modAtualizador::DefinirIdioma(1);
}

TEST_F(Janelas, EngineAndProviderChoicesReachTheController)
{
    frmPrincipal janela(fabrica, nullptr);
    janela.show();
    // click() acts as the operator does and emits the button's signals, which is what carries the
    // choice to the controller.
    janela.optBancoDados[0]->click();
    EXPECT_FALSE(janela.cboProvedor->isEnabled());
    EXPECT_EQ(janela.Controlador().TipoBancoDados(), tbAccess);
    // The provider is changed while its list is disabled, which code can still do; the check after
    // the return to SQL Server shows that the choice was kept.
    janela.cboProvedor->setCurrentIndex(1);
    janela.optBancoDados[1]->click();
    EXPECT_TRUE(janela.cboProvedor->isEnabled());
    EXPECT_EQ(janela.Controlador().TipoBancoDados(), tbSQLServer);
    EXPECT_EQ(janela.Controlador().Provedor(), QStringLiteral("SQLNCLI11"));
    janela.optPortaris[2]->click();
    EXPECT_EQ(janela.Controlador().Orquestrador().TipoExecutavelEscolhido(), teAmbos);
}

TEST_F(Janelas, UpdateButtonConfirmsRunsAndShowsTheResult)
{
    // Declared before the window, which receives its address, so that it is destroyed after the
    // window.
    DialogosRoteiro perguntas;
    frmPrincipal janela(fabrica, &perguntas);
    janela.show();
    // The first click is declined, to show that the backup question comes before any item runs;
    // the second one below accepts it.
    caixa->respostas = { modGlobal::vbNo };
    janela.cmdAtualizar->click();
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbExclamation | modGlobal::vbYesNo);
    EXPECT_EQ(caixa->pedidos[0].texto,
        QStringLiteral(
            "Antes de continuar esse processo, certifique-se que foi realizado o backup da base de "
            "dados.\r\nDeseja continuar?"));
    EXPECT_TRUE(fabrica->rodados.isEmpty()) << "declined: nothing ran";

    // During the run the controls are disabled; afterwards they are back.
    bool desabilitadoDuranteARun = false;
    perguntas.respostas = {};
    fabrica->codigos("CAtualizaBD", { 38 });
    // The click returns only when the run is over, so the state in between has to be caught from
    // inside, when the progress bar changes.
    QObject::connect(janela.prgAtualizando, &QProgressBar::valueChanged, &janela, [&](int valor) {
        // One value along the way is enough; if the bar never stops at exactly 14 the flag stays
        // false and the test fails.
        if (valor == 14)
            desabilitadoDuranteARun = !janela.cmdAtualizar->isEnabled()
                && !janela.cmdSair->isEnabled() && !janela.Frame2->isEnabled()
                && !janela.Frame3->isEnabled()
                && janela.txtResultadoAtualizacao->toPlainText()
                    == QStringLiteral("Atualizando...");
    });
    caixa->respostas = { modGlobal::vbYes };
    janela.cmdAtualizar->click();
    EXPECT_TRUE(desabilitadoDuranteARun);
    // The final text is two texts joined, 103 and then 105, and it must have replaced the
    // "Atualizando..." seen during the run.
    EXPECT_EQ(janela.txtResultadoAtualizacao->toPlainText(),
        tela(modAtualizador::CarregarTexto(103) + modAtualizador::CarregarTexto(105)));
    EXPECT_EQ(janela.prgAtualizando->value(), 98);
    EXPECT_TRUE(janela.cmdAtualizar->isEnabled() && janela.Frame2->isEnabled()
        && janela.Frame3->isEnabled());
}

TEST_F(Janelas, UpdateIsRefusedWhileAFolderCannotBeWritten)
{
    // Linux lets no ordinary file be created in /proc/sys, even by root, so the refusal does not
    // depend on the user who runs the tests.
    CInfoSistema::Definir({ pasta("home"), QStringLiteral("/proc/sys"), QStringLiteral("/proc/sys"),
        pasta("programas") });
    frmPrincipal janela(fabrica, nullptr);
    janela.show();
    janela.cmdAtualizar->click();
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("ATENÇÃO"));
    // There is no vbYesNo here: the operator is told and not asked, and as this is the only box,
    // the backup question was never reached.
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbExclamation);
    // The folder was given as /proc/sys and is named with a closing slash, so the expected text
    // has one too.
    EXPECT_TRUE(
        caixa->pedidos[0].texto.contains(QStringLiteral("/proc/sys/ (sem permissão de gravação)")))
        << caixa->pedidos[0].texto.toStdString();
    EXPECT_TRUE(fabrica->rodados.isEmpty());
    EXPECT_EQ(
        janela.txtResultadoAtualizacao->toPlainText(), tela(modAtualizador::CarregarTexto(111)));
}

// Answers the language window of the start once it is up.
void responderIdioma(int indice, bool fechar)
{
    // The timer fires only when an event loop runs, which is inside the language window that Main
    // opens. This must therefore be called before Main, and the arguments are captured by value
    // because the function has returned by then.
    QTimer::singleShot(0, [indice, fechar] {
        // Main builds the language window itself and the test has no pointer to it, so it is
        // looked for among the application's top-level windows.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *idioma = qobject_cast<Atualizador::frmIdioma *>(w);
            if (!idioma || !idioma->isVisible())
                continue;
            // The language is chosen before either way out, so even a window that is then closed
            // has already changed language.
            idioma->cboIdioma->setCurrentIndex(indice);
            // Closing brings up the question about ending, so the caller must have queued an
            // answer in the scripted box; OK asks nothing.
            if (fechar)
                idioma->close();
            else
                idioma->cmdOk->click();
        }
    });
}

TEST_F(Janelas, StartEndsWhenTheOperatorLeavesOrTheRuntimeIsMissing)
{
    int verificacoes = 0;
    bool instalado = true;
    // The check reads instalado by reference, so changing the variable between starts is enough
    // and the check need not be set again.
    modAtualizador::DefinirVerificacaoFramework([&] {
        ++verificacoes;
        return instalado;
    });
    // Yes to ending, from the language window: no runtime check.
    caixa->respostas = { modGlobal::vbYes };
    responderIdioma(0, true);
    // A null window is how Main says that the program must end; the count below shows it left
    // before the runtime check.
    EXPECT_EQ(InicioAtualizador::Main(fabrica), nullptr);
    EXPECT_EQ(verificacoes, 0);

    // The runtime missing: its message, in the chosen language, and the end.
    caixa->pedidos.clear();
    instalado = false;
    responderIdioma(1, false);
    EXPECT_EQ(InicioAtualizador::Main(fabrica), nullptr);
    // The requests were cleared above, so this count covers the second start alone.
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos[0].texto, modAtualizador::CarregarTexto(207));
    // The line above compares the message with a text loaded in the current language, which would
    // pass in any language; the opening words prove it is Spanish.
    EXPECT_TRUE(caixa->pedidos[0].texto.startsWith(QStringLiteral("Para la actualización")));
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbExclamation);

    // Installed: the main window, in Spanish, with its provider label as built.
    instalado = true;
    responderIdioma(1, false);
    // Main hands the main window over to the caller, who owns it through the pointer.
    std::unique_ptr<frmPrincipal> janela = InicioAtualizador::Main(fabrica);
    ASSERT_NE(janela, nullptr);
    janela->show();
    EXPECT_EQ(janela->cmdAtualizar->text(), QStringLiteral("&Actualizar"));
    EXPECT_EQ(janela->Label1->text(), QStringLiteral("Provedor:"));
    // The real runtime check: the database drivers are here.
    modAtualizador::DefinirVerificacaoFramework({});
    EXPECT_TRUE(modAtualizador::VerificaFramework());
}

} // namespace
