// The file dialog: its stored switches, filter and names, the results it
// takes from a choice, and Qt's dialog itself driven offscreen.
#include "../Monitoramento/AplicacaoTeste.h"

#include "CFileDialog.h"
#include "ICaixaMensagem.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Dots are removed before the text is cut to three characters. Cutting first would leave just "c"
// of "..c.s.v" instead of "csv".
TEST(CFileDialog, StoresTheDefaultExtensionShortAndInLowerCase)
{
    const QList<std::pair<QString, QString>> casos {
        { QStringLiteral(".TXT"), QStringLiteral("txt") },
        { QStringLiteral("jpeg"), QStringLiteral("jpe") },
        { QStringLiteral("..c.s.v"), QStringLiteral("csv") },
        { QStringLiteral("Xl"), QStringLiteral("xl") },
        { QString(), QString() },
    };
    for (const auto &[escrita, guardada] : casos) {
        // A new dialog for each row, so that the empty case cannot show an extension left from an
        // earlier one.
        CFileDialog d;
        d.Extension(escrita);
        EXPECT_EQ(d.ExtensaoPadrao(), guardada) << escrita.toStdString();
    }
}

// The filter index counts from 1, so 0, -1 and 3 with two pairs point at nothing and read as
// empty.
TEST(CFileDialog, ReadsBackThePairOfTheChosenFilter)
{
    struct Caso
    {
        qint32 indice;
        QString lido;
    };
    const QList<Caso> casos {
        { 0, QString() },
        { 1, QStringLiteral("Texto|*.txt") },
        { 2, QStringLiteral("Todos|*.*") },
        { 3, QString() },
        { -1, QString() },
    };
    CFileDialog texto;
    texto.Filter(QStringLiteral("Texto|*.txt|Todos|*.*"));
    CFileDialog partes;
    // The same filter given as separate parts must behave exactly like the text joined with bars.
    partes.Filter(QStringList { QStringLiteral("Texto"), QStringLiteral("*.txt"),
        QStringLiteral("Todos"), QStringLiteral("*.*") });
    for (const auto &c : casos) {
        texto.FilterIndex(c.indice);
        partes.FilterIndex(c.indice);
        EXPECT_EQ(texto.Filter(), c.lido) << c.indice;
        EXPECT_EQ(partes.Filter(), c.lido) << c.indice;
    }
    // Qt wants the patterns in brackets after the label. "*.*" turns into "*", because in a Qt
    // pattern the dot would have to be present in the name.
    EXPECT_EQ(texto.FiltrosDialogo(),
        (QStringList { QStringLiteral("Texto (*.txt)"), QStringLiteral("Todos (*)") }));
    CFileDialog imagens;
    // Several patterns of one filter are separated by semicolons here and by blanks in Qt's form.
    imagens.Filter(QStringLiteral("Imagens|*.jpg;*.bmp"));
    EXPECT_EQ(imagens.FiltrosDialogo(), QStringList { QStringLiteral("Imagens (*.jpg *.bmp)") });
}

TEST(CFileDialog, KeepsAnInitialNameThatFitsAndTheFlagsItsSwitchesSet)
{
    CFileDialog d;
    d.FileName(QStringLiteral("antes.txt"));
    // 261 characters are one too many. The name is ignored rather than cut, so the earlier one
    // stays.
    d.FileName(QString(261, u'a'));
    EXPECT_EQ(d.ArquivoInicial(), QStringLiteral("antes.txt"));
    d.FileName(QString(260, u'b'));
    EXPECT_EQ(d.ArquivoInicial(), QString(260, u'b'));

    // The starting flags include 0x4, which hides the read-only box.
    EXPECT_EQ(d.Flags(), 0x280004u);
    d.AllowMultiSelect(true);
    d.RestoreCurDir(true);
    d.CheckBoxVisible(true);
    d.CheckBoxSelected(true);
    // Several files add 0x200, restoring the folder 0x8 and the ticked box 0x1, while showing the
    // box takes 0x4 away.
    EXPECT_EQ(d.Flags(), 0x280000u | 0x200 | 0x8 | 0x1);
    EXPECT_TRUE(d.CheckBoxSelected());
    d.ExistFlags(0x1000);
    d.AllowMultiSelect(false);
    d.RestoreCurDir(false);
    d.CheckBoxVisible(false);
    d.CheckBoxSelected(false);
    // ExistFlags adds bits and never removes them: 0x1000 from the call above is still in the
    // expected 0x281004, next to the 0x4 that hiding the box put back.
    d.ExistFlags(0);
    EXPECT_EQ(d.Flags(), 0x281004u);
    EXPECT_FALSE(d.CheckBoxSelected());
}

TEST(CFileDialog, TakesOneOrSeveralFilesAndAddsEveryChoiceToTheCollections)
{
    CFileDialog d;
    // Aplicar takes a finished choice and its folder without opening a dialog, so the results can
    // be checked on their own.
    ASSERT_TRUE(d.Aplicar({ QStringLiteral("/dados/x.csv") }, QStringLiteral("/dados")));
    EXPECT_EQ(d.FileName(), QStringLiteral("/dados/x.csv"));
    EXPECT_EQ(d.FileTitle(), QStringLiteral("x.csv"));
    EXPECT_EQ(d.Directory(), QStringLiteral("/dados"));
    EXPECT_EQ(d.Extension(), QStringLiteral("csv"));
    EXPECT_EQ(d.FileNames(), QStringList { QStringLiteral("/dados/x.csv") });

    // For a file in the root the folder stays "/", not the empty text that cutting at the last
    // separator would leave.
    ASSERT_TRUE(d.Aplicar({ QStringLiteral("/x.csv") }, QStringLiteral("/")));
    EXPECT_EQ(d.Directory(), QStringLiteral("/"));

    ASSERT_TRUE(
        d.Aplicar({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("/")));
    EXPECT_EQ(d.Directory(), QStringLiteral("/"));
    // With several files there is no single name to give; callers have to read FileNames instead.
    EXPECT_TRUE(d.FileName().isEmpty());
    EXPECT_TRUE(d.FileTitle().isEmpty());
    EXPECT_EQ(d.FileNames(),
        (QStringList { QStringLiteral("/dados/x.csv"), QStringLiteral("/x.csv"),
            QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }));
    // The lists grow with every accepted choice and keep duplicates, so "x.csv" from two folders
    // appears twice. A caller that reuses the object finds the earlier files in them as well.
    EXPECT_EQ(d.FileTitles(),
        (QStringList { QStringLiteral("x.csv"), QStringLiteral("x.csv"), QStringLiteral("a.txt"),
            QStringLiteral("b.txt") }));

    ASSERT_TRUE(d.Aplicar({ QStringLiteral("/dados/a.txt"), QStringLiteral("/dados/b.txt") },
        QStringLiteral("/dados")));
    EXPECT_EQ(d.Directory(), QStringLiteral("/dados"));
    // The first four entries come from the three choices before, so the new pair starts at index
    // 4.
    EXPECT_EQ(d.FileNames().mid(4),
        (QStringList { QStringLiteral("/dados/a.txt"), QStringLiteral("/dados/b.txt") }));

    // A file without an extension has none; a choice that would not fit the
    // older buffers changes nothing.
    ASSERT_TRUE(d.Aplicar({ QStringLiteral("/dados/LEIAME") }, QStringLiteral("/dados")));
    EXPECT_TRUE(d.Extension().isEmpty());
    // With the separator this is 261 characters, one more than a single path may have.
    const QString longo = QStringLiteral("/") + QString(260, u'n');
    EXPECT_FALSE(d.Aplicar({ longo }, QStringLiteral("/")));
    QStringList muitos;
    // Each path has 72 to 74 characters and would fit alone; it is the sum of about 14,700
    // characters that is refused.
    for (int i = 0; i < 200; ++i)
        muitos << QStringLiteral("/dados/%1.txt").arg(QString(60, u'm') + QString::number(i));
    EXPECT_FALSE(d.Aplicar(muitos, QStringLiteral("/dados")));
    EXPECT_FALSE(d.Aplicar({}, QStringLiteral("/dados")));
    EXPECT_EQ(d.FileName(), QStringLiteral("/dados/LEIAME"));
    // The accepted choices add up to 1 + 1 + 2 + 2 + 1 = 7; the three refused ones added nothing.
    EXPECT_EQ(d.FileNames().size(), 7);
}

// Qt's dialog, offscreen: each test answers it from the event loop while
// ShowOpen or ShowSave waits.
class DialogoArquivos : public ::testing::Test
{
protected:
    // Qt needs the application object before the first widget is created, so it is set up once
    // ahead of the tests.
    static void SetUpTestSuite() { teste::Aplicacao("Portaris"); }

    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // Empty files are enough, since the dialog looks at names and existence and not at
        // contents. QFile closes them when it goes out of scope.
        for (const char *nome : { "a.txt", "b.txt", "x.csv" }) {
            QFile f(pasta.filePath(QLatin1String(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // Runs acao on the dialog once it is open.
    void responder(std::function<void(QFileDialog &)> acao)
    {
        // The timer fires once an event loop runs, which is the one ShowOpen or ShowSave waits in,
        // so responder must be called before them. The action is copied because responder has
        // returned by then. Actions may hold references to the test's locals, which are still
        // alive while the dialog waits.
        QTimer::singleShot(0, qApp, [this, acao] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Lets a test tell that the action really ran on a file dialog; if another window or
            // none is in front, nothing is answered.
            aberto = d != nullptr;
            if (!d)
                return;
            acao(*d);
        });
    }

    static void digitar(QFileDialog &d, const QString &texto)
    {
        // This is the name of the input field inside Qt's own dialog. A native dialog has no such
        // child, so these tests depend on the non-native one.
        auto *campo = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(campo, nullptr);
        campo->setText(texto);
    }

    // OK, as the dialog's button gives it (QFileDialog keeps its override
    // protected).
    static void aceitar(QFileDialog &d) { static_cast<QDialog &>(d).accept(); }

    QString caminho(const char *nome) const { return pasta.filePath(QLatin1String(nome)); }

    QTemporaryDir pasta;
    bool aberto = false;
};

TEST_F(DialogoArquivos, OpensInTheFolderWithTheFilterAndTitleAndTakesTheChosenFile)
{
    CFileDialog d;
    d.DialogTitle(QStringLiteral("Importar"));
    d.Directory(pasta.path());
    d.Filter(QStringLiteral("Texto|*.txt|Todos|*.*"));
    d.FilterIndex(2);
    bool naoNativo = false;
    QString titulo;
    QString filtro;
    // Title, filter and option are copied out while the dialog is open and compared after ShowOpen
    // has returned.
    responder([&](QFileDialog &f) {
        naoNativo = f.testOption(QFileDialog::DontUseNativeDialog);
        titulo = f.windowTitle();
        filtro = f.selectedNameFilter();
        EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptOpen);
        // Neither CheckBoxVisible nor CheckBoxSelected was called, so the read-only box must not
        // even be created.
        EXPECT_EQ(f.findChild<QCheckBox *>(QStringLiteral("chkSomenteLeitura")), nullptr);
        f.selectNameFilter(QStringLiteral("Texto (*.txt)"));
        // The name does not match the "*.txt" filter just selected and is still taken: the filter
        // narrows the list, not what may be typed.
        digitar(f, QStringLiteral("x.csv"));
        aceitar(f);
    });
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(naoNativo);
    EXPECT_EQ(titulo, QStringLiteral("Importar"));
    EXPECT_EQ(filtro, QStringLiteral("Todos (*)"));
    EXPECT_EQ(d.FileName(), caminho("x.csv"));
    EXPECT_EQ(d.FileTitle(), QStringLiteral("x.csv"));
    EXPECT_EQ(d.Directory(), pasta.path());
    EXPECT_EQ(d.Extension(), QStringLiteral("csv"));
    // The operator changed the filter from 2 to 1, and the index is written back so the caller can
    // see which one was in use.
    EXPECT_EQ(d.FilterIndex(), 1);
    EXPECT_EQ(d.Filter(), QStringLiteral("Texto|*.txt"));
}

TEST_F(DialogoArquivos, TakesSeveralFilesAndACancelChangesNothing)
{
    CFileDialog d;
    d.Directory(pasta.path());
    d.AllowMultiSelect(true);
    responder([&](QFileDialog &f) {
        EXPECT_EQ(f.fileMode(), QFileDialog::ExistingFiles);
        // Several names are typed in quotes with a blank between them, the form QFileDialog splits
        // into separate files.
        digitar(f, QStringLiteral("\"a.txt\" \"b.txt\""));
        aceitar(f);
    });
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_TRUE(d.FileName().isEmpty());
    EXPECT_EQ(d.Directory(), pasta.path());
    EXPECT_EQ(d.FileNames(), (QStringList { caminho("a.txt"), caminho("b.txt") }));
    EXPECT_EQ(d.FileTitles(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));

    responder([&](QFileDialog &f) {
        // A name is already typed when the dialog is cancelled; it must not reach the results of
        // the first choice.
        digitar(f, QStringLiteral("x.csv"));
        f.reject();
    });
    EXPECT_FALSE(d.ShowOpen());
    EXPECT_TRUE(aberto);
    EXPECT_EQ(d.FileNames().size(), 2);
    EXPECT_EQ(d.Directory(), pasta.path());
}

TEST_F(DialogoArquivos, SavesOneFileWithTheDefaultExtensionAndAsksBeforeReplacing)
{
    CFileDialog d;
    d.Directory(pasta.path());
    // Asked for on purpose: saving takes one file, so ShowSave has to ignore the switch. The file
    // mode and the cleared bit 0x200 below show that it does.
    d.AllowMultiSelect(true);
    d.Extension(QStringLiteral(".TXT"));
    d.FileName(QStringLiteral("relatorio"));
    QString sufixo;
    QString inicial;
    responder([&](QFileDialog &f) {
        EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(f.fileMode(), QFileDialog::AnyFile);
        // With this option off Qt asks before it replaces a file. No relatorio.txt exists here, so
        // the question does not come up.
        EXPECT_FALSE(f.testOption(QFileDialog::DontConfirmOverwrite));
        sufixo = f.defaultSuffix();
        inicial = f.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        aceitar(f);
    });
    ASSERT_TRUE(d.ShowSave());
    EXPECT_EQ(sufixo, QStringLiteral("txt"));
    EXPECT_EQ(inicial, QStringLiteral("relatorio"));
    // The mask leaves three bits: 0x200 must be gone, while 0x800 and 0x2 have been set by saving.
    EXPECT_EQ(d.Flags() & (0x200u | 0x800 | 0x2), 0x800u | 0x2);
    // The name was entered without an extension; the default suffix "txt" completes it.
    EXPECT_EQ(d.FileName(), caminho("relatorio.txt"));
    EXPECT_EQ(d.Extension(), QStringLiteral("txt"));
}

// Writes down what the file dialog says and answers OK.
class CaixaAnotada : public ICaixaMensagem
{
public:
    // Answers at once without a window. A real box would wait for the operator in the middle of
    // the action and the test would not go on.
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos << pedido;
        return modGlobal::vbOK;
    }
    QList<PedidoMensagem> pedidos;
};

TEST_F(DialogoArquivos, ASaveIntoAFolderThatDoesNotExistIsRefusedAndTheDialogStaysOpen)
{
    // Shared with modGlobal, so the test can still read the requests after the box has been taken
    // out again.
    auto caixa = std::make_shared<CaixaAnotada>();
    modGlobal::DefinirCaixaMensagem(caixa);
    CFileDialog d;
    d.DialogTitle(QStringLiteral("Exportar"));
    d.Directory(pasta.path());
    bool abertoAposRecusa = false;
    responder([&](QFileDialog &f) {
        digitar(f, QStringLiteral("falta/novo.csv"));
        aceitar(f);
        // accept() has returned without closing the dialog. This is noted at once, because the
        // second name closes it.
        abertoAposRecusa = f.isVisible() && f.result() != QDialog::Accepted;
        digitar(f, QStringLiteral("novo.csv"));
        aceitar(f);
    });
    const bool escolheu = d.ShowSave();
    // The normal box is put back before the first ASSERT, which would otherwise leave this one
    // installed for later tests when it fails. That is why the result of ShowSave is kept in a
    // variable.
    modGlobal::DefinirCaixaMensagem(nullptr);
    ASSERT_TRUE(escolheu);
    EXPECT_TRUE(abertoAposRecusa);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_TRUE(caixa->pedidos.at(0).texto.contains(QStringLiteral("falta")));
    EXPECT_EQ(caixa->pedidos.at(0).botoes, modGlobal::vbExclamation);
    // The message takes over the title given to the dialog.
    EXPECT_EQ(caixa->pedidos.at(0).titulo, QStringLiteral("Exportar"));
    EXPECT_EQ(d.FileName(), caminho("novo.csv"));
}

// The export layout's file: a pattern typed as its name would be stored as
// the layout's file ("…/*.txt"), which no export can write.
TEST_F(DialogoArquivos, ANameWithAWildcardIsRefusedAndTheDialogStaysOpen)
{
    auto caixa = std::make_shared<CaixaAnotada>();
    modGlobal::DefinirCaixaMensagem(caixa);
    CFileDialog d;
    d.Directory(pasta.path());
    d.Filter(QStringLiteral("Arquivos texto (*.txt)|*.txt|Todos os arquivos (*.*)|*.*"));
    d.FilterIndex(1);
    d.Extension(QStringLiteral("txt"));
    const QStringList curingas
        = { QStringLiteral("*"), QStringLiteral("*.txt"), QStringLiteral("saida?.txt") };
    QStringList abertos;
    responder([&](QFileDialog &f) {
        // The three names are tried one after another in the same open dialog, so a refusal must
        // also leave it fit for the next attempt.
        for (const QString &nome : curingas) {
            digitar(f, nome);
            aceitar(f);
            if (f.isVisible() && f.result() != QDialog::Accepted)
                abertos << nome;
        }
        digitar(f, QStringLiteral("saida.txt"));
        aceitar(f);
    });
    const bool escolheu = d.ShowSave();
    modGlobal::DefinirCaixaMensagem(nullptr);
    ASSERT_TRUE(escolheu);
    // Comparing the whole list shows which name was let through, if one was.
    EXPECT_EQ(abertos, curingas);
    // One message for each refused name, and none for the valid one at the end.
    ASSERT_EQ(caixa->pedidos.size(), curingas.size());
    for (const PedidoMensagem &p : caixa->pedidos)
        EXPECT_TRUE(p.texto.contains(QStringLiteral("* or ?"))) << p.texto.toStdString();
    EXPECT_EQ(d.FileName(), caminho("saida.txt"));
}

TEST_F(DialogoArquivos, ShowsTheReadOnlyBoxAndWritesBackTheOperatorsChoice)
{
    CFileDialog d;
    d.Directory(pasta.path());
    d.ExistFlags(CFileDialog::OFN_FILEMUSTEXIST);
    // The box is ticked without a call to CheckBoxVisible; ticking it has to be enough to show it.
    d.CheckBoxSelected(true);
    bool marcada = false;
    responder([&](QFileDialog &f) {
        // The flag that a file must exist selects the mode for one existing file.
        EXPECT_EQ(f.fileMode(), QFileDialog::ExistingFile);
        auto *caixa = f.findChild<QCheckBox *>(QStringLiteral("chkSomenteLeitura"));
        ASSERT_NE(caixa, nullptr);
        // A ticked box is always shown.
        marcada = caixa->isChecked();
        caixa->setChecked(false);
        digitar(f, QStringLiteral("a.txt"));
        aceitar(f);
    });
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_TRUE(marcada);
    // The operator's unticking wins over the value the caller had set.
    EXPECT_FALSE(d.CheckBoxSelected());
    // The hide flag stays cleared even though the box is no longer ticked.
    EXPECT_EQ(d.Flags() & CFileDialog::OFN_HIDEREADONLY, 0u);
    EXPECT_EQ(d.FileName(), caminho("a.txt"));
}

} // namespace
