/*
 * Tests how windows get their texts, how the language window works, how message and input boxes
 * are built and answered, and two selection helpers. Widgets carry text ids, and
 * TraduzirFormulario replaces these by texts in the run's language, which is a global offset: 0
 * Portuguese, 10000 English, 20000 Spanish, 50000 French. The stored language is a separate value:
 * the language window preselects from it and writes it on OK. A modal window blocks its caller, so
 * the tests queue the operator's clicks on a zero timer before opening one. Message requests of
 * the language window are read back from the fixture's caixa->pedidos.
 */
#include "AmbienteTextos.h"

#include "CaixaMensagemQt.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "TextosMonitor.h"
#include "frmIdioma.h"
#include "modInternacionalJanelas.h"
#include "modPortarisClientGlobal.h"
#include "modRegistry.h"
#include "modRenomear.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace modInternacional;

namespace {

// Adds nothing to its base: caixa, which the tests use without declaring it, is inherited from
// AmbienteTextos.
class JanelasTest : public AmbienteTextos
{
};

// A window built as the monitor's windows are: ids in tags, captions, tooltips.
struct JanelaExemplo
{
    // Owns the widgets below once the constructor has put them in its central widget. The raw
    // pointers are therefore valid as long as the example lives, and nothing may delete them
    // separately.
    QMainWindow janela;
    QLabel *versao = new QLabel(QStringLiteral("design"));
    // Gets a tooltip id but no tag, so its tooltip must change while its caption stays.
    QLabel *semTag = new QLabel(QStringLiteral("fica"));
    QLabel *semTexto = new QLabel(QStringLiteral("desenho"));
    QPushButton *botao = new QPushButton(QStringLiteral("b"));
    QGroupBox *moldura = new QGroupBox(QStringLiteral("m"));
    QLineEdit *caixaTexto = new QLineEdit;
    QDateTimeEdit *data = new QDateTimeEdit;
    QTabWidget *abas = new QTabWidget;
    // Three by three, so that both places the test looks at exist: cell (0, 1) and the header of
    // column 2.
    QTableWidget *grade = new QTableWidget(3, 3);
    QTreeWidget *lista = new QTreeWidget;
    // The menu and the two actions are made by the menu bar and the tool bar, so they can only be
    // filled in the constructor.
    QMenu *arquivo = nullptr;
    QAction *sair = nullptr;
    QAction *ferramenta = nullptr;

    JanelaExemplo()
    {
        auto *centro = new QWidget;
        // The layout belongs to centro, so each addWidget also makes centro the parent of a widget
        // that was created without one.
        auto *layout = new QVBoxLayout(centro);
        for (QWidget *w : std::initializer_list<QWidget *> {
                 versao, semTag, semTexto, botao, moldura, caixaTexto, data, abas, grade, lista })
            layout->addWidget(w);
        janela.setCentralWidget(centro);
        DefinirTag(janela, 1235);
        DefinirTag(*versao, 1601);
        // 3620 is an id without a text at the offset tested, so the label must keep its design
        // caption instead of going blank.
        DefinirTag(*semTexto, 3620);
        semTag->setToolTip(QStringLiteral("603"));
        DefinirTag(*botao, 1224);
        DefinirTag(*moldura, 3402);
        DefinirTag(*caixaTexto, 2004);
        // An id can also stand in the tooltip itself, as digits. This field has no tag, so only
        // its tooltip is translated.
        data->setToolTip(QStringLiteral("1273"));
        abas->addTab(new QWidget, QStringLiteral("a1"));
        abas->addTab(new QWidget, QStringLiteral("a2"));
        // Tabs are not widgets with tags of their own: the id of a caption goes in the tab's data,
        // and the id of a tooltip in the tooltip text. Each tab gets just one of the two, which
        // shows that they are handled independently.
        abas->tabBar()->setTabData(0, 1213);
        abas->tabBar()->setTabToolTip(1, QStringLiteral("1214"));
        // The grid's own tag names no caption: its text ends up in cell (0, 1). A column header
        // carries its id in the header item's UserRole instead.
        DefinirTag(*grade, 1270);
        grade->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("h")));
        grade->horizontalHeaderItem(2)->setData(Qt::UserRole, 1271);
        lista->setColumnCount(2);
        // The id is a string here and a number in the grid's header above; both forms must be
        // understood.
        lista->headerItem()->setData(1, Qt::UserRole, QStringLiteral("1273"));
        // Menus and their actions carry the id as their caption, so 1201 itself is replaced, by
        // "&File" in English.
        arquivo = janela.menuBar()->addMenu(QStringLiteral("1201"));
        sair = arquivo->addAction(QStringLiteral("1206"));
        ferramenta = janela.addToolBar(QStringLiteral("t"))->addAction(QStringLiteral("f"));
        // The tool bar action has two ids, 1221 for its caption and 1222 for its tooltip, and the
        // two must not be mixed up.
        DefinirTag(*ferramenta, 1221);
        ferramenta->setToolTip(QStringLiteral("1222"));
    }
};

TEST_F(JanelasTest, AWindowIsTranslatedFromItsTags)
{
    // The offset must be set before TraduzirFormulario runs, since the texts are looked up during
    // that call.
    DefinirDeslocamento(10000);
    JanelaExemplo e;
    TraduzirFormulario(e.janela);
    EXPECT_EQ(e.janela.windowTitle(), QStringLiteral("Portaris Monitoring - Debug"));
    EXPECT_EQ(e.versao->text(), QStringLiteral("Version: "));
    EXPECT_EQ(e.semTag->text(), QStringLiteral("fica"));
    EXPECT_EQ(e.semTag->toolTip(), QStringLiteral("Double-click to change the window orientation"));
    EXPECT_EQ(e.semTexto->text(), QStringLiteral("desenho"))
        << "an id without text keeps the design";
    EXPECT_EQ(e.botao->text(), QStringLiteral("Release"));
    EXPECT_EQ(e.moldura->title(), QStringLiteral("Language:"));
    EXPECT_EQ(e.caixaTexto->text(), QStringLiteral("Server"));
    EXPECT_EQ(e.data->toolTip(), QStringLiteral("Date/Time"));
    EXPECT_EQ(e.abas->tabText(0), QStringLiteral("Alerts"));
    // The second tab has no data, so its caption stays even though its tooltip is translated.
    EXPECT_EQ(e.abas->tabText(1), QStringLiteral("a2"));
    EXPECT_EQ(e.abas->tabToolTip(1), QStringLiteral("Events"));
    // A new QTableWidget has no items, so this one was made by the translation. The assertion
    // stops the test before a null item is used.
    ASSERT_TRUE(e.grade->item(0, 1));
    EXPECT_EQ(e.grade->item(0, 1)->text(), QStringLiteral("Type"));
    // Translating the grid also moves its current cell to the one that received the text; a new
    // grid has no current cell.
    EXPECT_EQ(e.grade->currentRow(), 0);
    EXPECT_EQ(e.grade->currentColumn(), 1);
    EXPECT_EQ(e.grade->horizontalHeaderItem(2)->text(), QStringLiteral("Location"));
    EXPECT_EQ(e.lista->headerItem()->text(1), QStringLiteral("Date/Time"));
    EXPECT_EQ(e.arquivo->title(), QStringLiteral("&File"));
    EXPECT_EQ(e.sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(e.ferramenta->text(), QStringLiteral("Open the door"));
    EXPECT_EQ(e.ferramenta->toolTip(), QStringLiteral("Open the door of reader 1"));
}

TEST_F(JanelasTest, AWindowWithoutATagKeepsItsTitleAndTextsAreRenamed)
{
    // The rename is applied on top of the translation: id 1201 is looked up first, and the text
    // "Arquivo" found for it is then shown as "Cadastro".
    modRenomear::CarregarRenomear({ { 1, QStringLiteral("Arquivo"), QStringLiteral("Cadastro") } });
    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("desenho"));
    QMenu *menu = janela.menuBar()->addMenu(QStringLiteral("1201"));
    TraduzirFormulario(janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("desenho"));
    EXPECT_EQ(menu->title(), QStringLiteral("Cadastro"));
}

TEST_F(JanelasTest, LanguageWindowPreselectsTheStoredLanguageInItsTexts)
{
    // Two separate settings: the stored language decides which option is checked, the offset
    // decides the language of the captions.
    ASSERT_TRUE(GravarIdioma(Idioma::Frances));
    DefinirDeslocamento(50000);
    frmIdioma janela;
    EXPECT_TRUE(janela.optFrances->isChecked());
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Sélectionnez la langue de Portaris"));
    EXPECT_EQ(janela.optIngles->text(), QStringLiteral("Anglais"));
    EXPECT_EQ(janela.cmdCancelar->text(), QStringLiteral("&Annuler"));
    // A stored value that is blank counts as no choice, and the window falls back to Portuguese. A
    // second window is needed, built after the value has changed.
    ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Idioma"),
        QStringLiteral(" ")));
    frmIdioma branco;
    EXPECT_TRUE(branco.optPortugues->isChecked());
}

TEST_F(JanelasTest, AtStartOKStoresTheLanguageAndAnswersItsOffset)
{
    frmIdioma janela;
    // RecebeIdioma does not return until the window closes, so the clicks are queued first and run
    // inside its event loop.
    QTimer::singleShot(0, &janela, [&janela] {
        janela.optIngles->setChecked(true);
        janela.cmdOK->click();
    });
    EXPECT_EQ(janela.RecebeIdioma(), 10000);
    // The stored value is the language's number, "3" for English, and not the offset 10000 that
    // the caller receives.
    EXPECT_EQ(modRegistry::LerRegistroHKLM(
                  QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Idioma")),
        QStringLiteral("3"));
    EXPECT_TRUE(caixa->pedidos.isEmpty()) << "no restart message during the start";
}

TEST_F(JanelasTest, AtStartTheCloseBoxOrCancelMeansPortugueseAndStoresNothing)
{
    for (const bool cancelar : { false, true }) {
        frmIdioma janela;
        // Another language is checked first, to prove that leaving without OK ignores the
        // selection: the answer is 0, not the Spanish 20000.
        janela.optEspanhol->setChecked(true);
        QTimer::singleShot(0, &janela, [&janela, cancelar] {
            if (cancelar)
                janela.cmdCancelar->click();
            else
                janela.close();
        });
        EXPECT_EQ(janela.RecebeIdioma(), 0);
        // Not even the key may exist. On the second pass this also confirms that the first left
        // nothing behind.
        EXPECT_FALSE(platform::Registry(platform::RegistryScope::Machine)
                         .keyExists(QString::fromLatin1(modRegistry::kChavePortaris)));
    }
}

TEST_F(JanelasTest, OpenedOnItsOwnOKStoresTheLanguageForTheNextStart)
{
    DefinirDeslocamento(20000);
    frmIdioma janela;
    // Shown without blocking, so the click below runs its handler at once and no timer is needed.
    // Opened this way, OK also asks for a restart message, which RecebeIdioma does not.
    janela.show();
    janela.optIngles->setChecked(true);
    janela.cmdOK->click();
    EXPECT_EQ(janela.IdiomaEscolhido(), Idioma::Ingles);
    EXPECT_EQ(IdiomaGravado(), Idioma::Ingles);
    EXPECT_EQ(DeslocamentoIdioma(), 20000) << "the running program keeps its language";
    ASSERT_EQ(caixa->pedidos.size(), 1);
    // The message is in Spanish, the language of the run, although English has just been chosen.
    EXPECT_EQ(caixa->pedidos[0].texto,
        QStringLiteral(
            "Usted tiene que reiniciar el programa para que los cambios tengan efecto."));
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbInformation);
    EXPECT_EQ(caixa->pedidos[0].titulo, QStringLiteral("Portaris - Monitoreamento"));
    EXPECT_FALSE(janela.isVisible());
}

// A program folder that takes no write (a full disk, say): the language
// chosen is not kept, and the window says so, naming the settings' file, in
// the language chosen at start (which the run still takes) and in the run's
// own language when opened later.
TEST_F(JanelasTest, ALanguageThatCannotBeKeptIsSaidSo)
{
    const QString arquivo = platform::ProgramFolder::machineStoreFile();
    // Where the settings' file goes, a folder: every write of it fails.
    ASSERT_TRUE(QDir().mkpath(arquivo));
    const QString nome = QDir::toNativeSeparators(arquivo);
    {
        frmIdioma janela;
        QTimer::singleShot(0, &janela, [&janela] {
            janela.optIngles->setChecked(true);
            janela.cmdOK->click();
        });
        // The failed write does not change the answer: the caller still gets 10000 and can run in
        // English this time.
        EXPECT_EQ(janela.RecebeIdioma(), 10000);
        EXPECT_FALSE(IdiomaGravado().has_value());
        ASSERT_EQ(caixa->pedidos.size(), 1);
        // In English, the language just chosen, although the global offset is still 0.
        EXPECT_EQ(caixa->pedidos[0].texto.toStdString(),
            "The chosen language could not be saved in the program's settings ("
                + nome.toStdString()
                + "). The next time the program starts, this language will not be used.");
        EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbExclamation);
        EXPECT_EQ(DeslocamentoIdioma(), 0) << "the start sets the run's language itself";
    }
    // The same caixa serves both halves of the test, so the first warning is cleared or the count
    // of 1 below would be 2.
    caixa->pedidos.clear();
    DefinirDeslocamento(20000);
    frmIdioma janela;
    janela.show();
    janela.optFrances->setChecked(true);
    janela.cmdOK->click();
    ASSERT_EQ(caixa->pedidos.size(), 1) << "no restart message for a choice not kept";
    EXPECT_EQ(caixa->pedidos[0].texto.toStdString(),
        "No se pudo guardar el idioma elegido en la configuración del programa ("
            + nome.toStdString()
            + "). La próxima vez que se inicie el programa, este idioma no se usará.");
    EXPECT_EQ(DeslocamentoIdioma(), 20000);
}

TEST_F(JanelasTest, TheAdministrationProgramsOffsetsComeFromItsProfile)
{
    // The profile decides the offsets: English gives 35000 here, and 10000 in the tests that set
    // no profile.
    DefinirPerfil(PerfilCliente);
    frmIdioma janela;
    QTimer::singleShot(0, &janela, [&janela] {
        janela.optIngles->setChecked(true);
        janela.cmdOK->click();
    });
    EXPECT_EQ(janela.RecebeIdioma(), 35000);
}

// One row of the table below: the flags of a request and the icon, exact set of buttons and
// default button they must give.
struct CasoCaixa
{
    qint32 flags;
    QMessageBox::Icon icone;
    QList<QMessageBox::StandardButton> botoes;
    QMessageBox::StandardButton padrao;
};

TEST(CaixaMensagemQt, BuildsTheBoxTheFlagsAskFor)
{
    using M = QMessageBox;
    // The flags add up a button set (lowest digit), an icon (second digit) and the default
    // button's position (third digit). 0x134 is 4 for Yes/No, 0x30 for the warning icon and 0x100
    // for the second button, hence No. 0x241 asks for the third button of a box with only OK and
    // Cancel, and the default falls back to the first, OK.
    const CasoCaixa casos[] = {
        { 0x10, M::Critical, { M::Ok }, M::Ok },
        { 0x134, M::Warning, { M::Yes, M::No }, M::No },
        { 0x23, M::Question, { M::Yes, M::No, M::Cancel }, M::Yes },
        { 0x241, M::Information, { M::Ok, M::Cancel }, M::Ok },
        { 0x2, M::NoIcon, { M::Abort, M::Retry, M::Ignore }, M::Abort },
    };
    for (const CasoCaixa &caso : casos) {
        auto caixa = CaixaMensagemQt::Montar(
            { QStringLiteral("linha 1\r\rlinha 3"), caso.flags, QStringLiteral("T"), {}, -1 });
        EXPECT_EQ(caixa->windowTitle(), QStringLiteral("T"));
        // Each carriage return becomes one line feed, so the two in a row keep their blank line.
        EXPECT_EQ(caixa->text(), QStringLiteral("linha 1\n\nlinha 3"));
        EXPECT_EQ(caixa->icon(), caso.icone) << caso.flags;
        // The count together with the presence check below proves the exact set: no button is
        // missing and none is extra.
        EXPECT_EQ(caixa->buttons().size(), caso.botoes.size()) << caso.flags;
        for (QMessageBox::StandardButton b : caso.botoes)
            EXPECT_TRUE(caixa->button(b)) << caso.flags;
        EXPECT_EQ(caixa->defaultButton(), caixa->button(caso.padrao)) << caso.flags;
    }
}

// The input box as the operator answers it: what he typed, or nothing when
// he cancels.
TEST(CaixaMensagemQt, TheInputBoxGivesWhatWasTypedOrNothingWhenCancelled)
{
    CaixaMensagemQt caixa;
    const struct
    {
        bool aceitar;
        std::optional<QString> esperado;
    } casos[] = { { true, QStringLiteral("23") }, { false, std::nullopt } };
    for (const auto &caso : casos) {
        // Title and proposed text are copied out while the dialog is open and checked after
        // PerguntarTexto has returned.
        QString titulo;
        QString proposto;
        // The lambda may hold references to these locals because PerguntarTexto blocks until the
        // lambda has closed the dialog.
        QTimer::singleShot(0, [&, aceitar = caso.aceitar] {
            auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            titulo = d->windowTitle();
            // Must be read before the next line overwrites it, or the proposed "1" would be lost.
            proposto = d->textValue();
            // Typed in both cases, so that the cancelled one proves the text is dropped and
            // nullopt returned.
            d->setTextValue(QStringLiteral("23"));
            if (aceitar)
                d->accept();
            else
                d->reject();
        });
        const auto resposta = caixa.PerguntarTexto(
            { QStringLiteral("Qual linha?"), QStringLiteral("Crachá"), QStringLiteral("1") });
        EXPECT_EQ(resposta, caso.esperado);
        EXPECT_EQ(titulo, QStringLiteral("Crachá"));
        EXPECT_EQ(proposto, QStringLiteral("1"));
    }
}

TEST(CaixaMensagemQt, TheStandardButtonsSpeakTheChosenLanguage)
{
    using M = QMessageBox;
    struct Caso
    {
        modInternacional::Idioma idioma;
        const char *sim, *nao, *cancelar;
    };
    const Caso casos[] = {
        { modInternacional::Idioma::Portugues, "&Sim", "&Não", "Cancelar" },
        { modInternacional::Idioma::Espanhol, "&Sí", "&No", "Cancelar" },
        { modInternacional::Idioma::Ingles, "&Yes", "&No", "Cancel" },
        { modInternacional::Idioma::Frances, "&Oui", "&Non", "Annuler" },
    };
    for (const Caso &c : casos) {
        // Each pass sets the global offset first, so the box built next takes its button captions
        // from that language.
        modInternacional::DefinirDeslocamento(modInternacional::DeslocamentoDe(c.idioma));
        auto caixa = CaixaMensagemQt::Montar(
            { QStringLiteral("?"), modGlobal::vbYesNoCancel, QString(), {}, -1 });
        const QStringList vistos { caixa->button(M::Yes)->text(), caixa->button(M::No)->text(),
            caixa->button(M::Cancel)->text() };
        EXPECT_EQ(vistos,
            (QStringList { QString::fromUtf8(c.sim), QString::fromUtf8(c.nao),
                QString::fromUtf8(c.cancelar) }))
            << static_cast<int>(c.idioma);
    }
    // These tests have no fixture to restore the offset, so it is set back to Portuguese here;
    // otherwise the French of the last case would leak into later tests.
    modInternacional::DefinirDeslocamento(
        modInternacional::DeslocamentoDe(modInternacional::Idioma::Portugues));
}

// A short message under a long title: the box is as wide as its title needs,
// so that the window system does not cut the title.
TEST(CaixaMensagemQt, TheBoxIsAsWideAsItsTitle)
{
    // The rows cover a title much longer than its message, a message longer than its title, and
    // both short.
    const struct
    {
        const char *texto;
        const char *titulo;
    } casos[] = {
        { "?", "Selecionar registros - Portaris" },
        { "Nenhum registro foi selecionado!", "Portaris 6.3.7 - Aviso" },
        { "Ok", "Portaris" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        auto caixa = CaixaMensagemQt::Montar({ QString::fromUtf8(c.texto),
            modGlobal::vbOKOnly | modGlobal::vbExclamation, QString::fromUtf8(c.titulo), {}, -1 });
        caixa->show();
        // Lets the show take effect, so that the width measured is the one really displayed.
        QApplication::processEvents();
        const int titulo = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                               .horizontalAdvance(QString::fromUtf8(c.titulo));
        EXPECT_GE(caixa->width(), titulo + 100);
        caixa->hide();
    }
    // The input box as well.
    CaixaMensagemQt caixa;
    const QString titulo = QStringLiteral("Cadastro de Visitantes");
    // Stays 0 if no input box is found, which makes the width check at the end fail.
    int largura = 0;
    QTimer::singleShot(0, [&largura] {
        if (auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            // The width is taken before the rejection closes the box; the rejection is also why
            // PerguntarTexto must give no text.
            largura = d->width();
            d->reject();
        }
    });
    EXPECT_FALSE(caixa.PerguntarTexto(
        { QStringLiteral("Imprimir em qual linha?"), titulo, QStringLiteral("1") }));
    EXPECT_GE(largura,
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(titulo) + 100);
}

TEST(CaixaMensagemQt, AnswersAsTheOriginalBox)
{
    auto caixa = CaixaMensagemQt::Montar(
        { QStringLiteral("?"), modGlobal::vbYesNoCancel, QString(), {}, -1 });
    EXPECT_EQ(CaixaMensagemQt::Resposta(*caixa, caixa->button(QMessageBox::Yes)), modGlobal::vbYes);
    EXPECT_EQ(CaixaMensagemQt::Resposta(*caixa, caixa->button(QMessageBox::No)), modGlobal::vbNo);
    // A null button stands for a box closed without a click. Where there is a Cancel button, that
    // counts as Cancel.
    EXPECT_EQ(CaixaMensagemQt::Resposta(*caixa, nullptr), modGlobal::vbCancel);
    auto simNao
        = CaixaMensagemQt::Montar({ QStringLiteral("?"), modGlobal::vbYesNo, QString(), {}, -1 });
    // A Yes/No box has no Cancel to fall back on, and the answer is then vbYes: callers cannot
    // tell closing the box from agreeing.
    EXPECT_EQ(CaixaMensagemQt::Resposta(*simNao, nullptr), modGlobal::vbYes);
    // The last two values are about help. The Help button appears with a file given; the number 7
    // alone, as in the next box, does not bring it.
    auto ajuda = CaixaMensagemQt::Montar(
        { QStringLiteral("?"), 0, QString(), QStringLiteral("/x.html"), 7 });
    EXPECT_TRUE(ajuda->button(QMessageBox::Help));
    auto semArquivo = CaixaMensagemQt::Montar({ QStringLiteral("?"), 0, QString(), QString(), 7 });
    EXPECT_FALSE(semArquivo->button(QMessageBox::Help));
}

TEST(ModPortarisClientGlobalJanelas, ComboAndTextSelection)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("a"), 5);
    combo.addItem(QStringLiteral("b"), 7);
    combo.addItem(QStringLiteral("c"), 7);
    modPortarisClientGlobal::SelecionarItemCombo(combo, 7);
    // Two items hold 7, at positions 1 and 2, and the first one wins.
    EXPECT_EQ(combo.currentIndex(), 1);
    modPortarisClientGlobal::SelecionarItemCombo(combo, 9);
    // A value not in the list clears the selection instead of leaving the earlier item chosen.
    EXPECT_EQ(combo.currentIndex(), -1);
    // Long on purpose: the selection must cover the whole text, whatever its length.
    QLineEdit texto(QString(1200, QLatin1Char('x')));
    modPortarisClientGlobal::SelecionarTexto(&texto);
    EXPECT_EQ(texto.selectedText().size(), 1200);
    // A label and a null pointer must both be accepted; the test passes if the two calls simply
    // return.
    QLabel rotulo;
    modPortarisClientGlobal::SelecionarTexto(&rotulo); // nothing to select: no failure
    modPortarisClientGlobal::SelecionarTexto(nullptr);
}

} // namespace
