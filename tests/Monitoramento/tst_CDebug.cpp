/*
 * Drives the debug recorder through its file and its window. Text is accepted only between the
 * start and the end of debugging; each accepted line can go to the file, to the window, or to
 * both, depending on the settings and on the window's check box. Most settings are made before the
 * start, since they decide whether a window is made and at what size. The tests read the file back
 * from disk and ask the recorder for the window's text.
 */
#include "AplicacaoTeste.h"

#include <CDebug.h>
#include <TextosMonitor.h>
#include <frmDebug.h>
#include <modInternacional.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Debug : public testing::Test
{
protected:
    // The recorder creates widgets, which Qt allows only once an application object exists, so it
    // is made before the first fixture.
    static void SetUpTestSuite() { teste::Aplicacao(); }

    // A file that cannot be opened reads as empty text, so a check that something is absent also
    // holds when no file was written.
    QString conteudoArquivo() const
    {
        QFile f(debug.ArquivoDebug());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    // The folder is declared before the recorder, which needs its path when it is built. Members
    // are destroyed in reverse order, so the recorder goes before the folder is removed.
    QTemporaryDir pasta;
    CDebug debug { pasta.path() };
};

TEST_F(Debug, NothingIsRecordedOutsideDebugging)
{
    EXPECT_FALSE(debug.AdicionarDebug(QStringLiteral("cedo")));
    ASSERT_TRUE(debug.InicializarDebug(false));
    EXPECT_TRUE(debug.AdicionarDebug(QStringLiteral("durante")));
    EXPECT_FALSE(debug.FinalizaDebug(true));
    EXPECT_FALSE(debug.AdicionarDebug(QStringLiteral("tarde")));
    // Each recorded line ends in one CR LF, so a count of one proves that neither the early nor
    // the late text reached the file.
    EXPECT_EQ(conteudoArquivo().count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(conteudoArquivo().contains(QStringLiteral("-> durante")));
}

TEST_F(Debug, DefaultLineFormat)
{
    const QDateTime momento(QDate(2024, 12, 25), QTime(14, 3, 7));
    EXPECT_EQ(debug.FormatarLinha(QStringLiteral("x"), momento, 0),
        QStringLiteral("[25/12/2024 14:03:07] -> x"));
    // %C gives the number passed last (5 here), %T the date and time, and %S the text. The text
    // holds %t and %s itself, to show that what is put in is not searched for placeholders again.
    debug.setFormatoDebug(QStringLiteral("%C|%D|%T|%S"));
    const QString linha = debug.FormatarLinha(QStringLiteral("a %t %s"), momento, 5);
    EXPECT_TRUE(linha.startsWith(QStringLiteral("5|")));
    EXPECT_TRUE(linha.endsWith(QStringLiteral("|25/12/2024 14:03:07|a %t %s")))
        << "text placeholders stay as written";
}

TEST_F(Debug, WindowShowsNewestFirstAndKeepsTheLimit)
{
    // A line is 25 characters of time stamp and arrow, the text, and CR LF: 35 for "terceira" and
    // 34 for "segunda". Together they make 69, so the limit of 60 cuts into the end of the second
    // line, and nothing of "primeira" can be left.
    debug.setDebugMaxLength(60);
    ASSERT_TRUE(debug.InicializarDebug(true));
    ASSERT_NE(debug.janela(), nullptr);
    EXPECT_TRUE(debug.janela()->isVisible());
    debug.AdicionarDebug(QStringLiteral("primeira"));
    debug.AdicionarDebug(QStringLiteral("segunda"));
    EXPECT_TRUE(debug.TextoJanela().contains(QStringLiteral("segunda\r\n[")));
    debug.AdicionarDebug(QStringLiteral("terceira"));
    EXPECT_EQ(debug.TextoJanela().size(), 60);
    EXPECT_TRUE(debug.TextoJanela().contains(QStringLiteral("-> terceira\r\n")));
    EXPECT_FALSE(debug.TextoJanela().contains(QStringLiteral("primeira"))) << "oldest text is cut";
}

TEST_F(Debug, CheckBoxSwitchesFileOutputUnlessForced)
{
    ASSERT_TRUE(debug.InicializarDebug(true));
    // The box acts on each line as it comes, not once at the start: "fora" is lost for good, and
    // ticking the box again does not bring it back.
    debug.janela()->chkSalvarArquivo()->setChecked(false);
    debug.AdicionarDebug(QStringLiteral("fora"));
    // Forcing overrides the cleared box, so this line is written although the box still says no.
    debug.setForcarGravacaoArquivo(true);
    debug.AdicionarDebug(QStringLiteral("forcada"));
    debug.setForcarGravacaoArquivo(false);
    debug.janela()->chkSalvarArquivo()->setChecked(true);
    debug.AdicionarDebug(QStringLiteral("de novo"));
    const QString arquivo = conteudoArquivo();
    EXPECT_FALSE(arquivo.contains(QStringLiteral("fora")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("forcada")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("de novo")));
}

// The check box in the run's language, in each of the monitor's four.
TEST_F(Debug, TheCheckBoxIsInTheRunsLanguage)
{
    QString erro;
    ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();
    const struct
    {
        qint32 deslocamento;
        const char *texto;
    } casos[] = {
        { 0, "Salvar as informações do debug em um arquivo de log." },
        { 20000, "Guardar la información de depuración en un archivo de registro." },
        { 10000, "Save the debug information to a log file." },
        { 50000, "Enregistrer les informations de débogage dans un fichier journal." },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.deslocamento);
        modInternacional::DefinirDeslocamento(c.deslocamento);
        // A new recorder for each language, made after the offset is set, so that its window is
        // built with that language's text.
        CDebug outro { pasta.path() };
        ASSERT_TRUE(outro.InicializarDebug(false));
        QCheckBox *caixa = outro.janela()->chkSalvarArquivo();
        EXPECT_EQ(caixa->text().toStdString(), std::string(c.texto));
        // Whole, not cut at a size the Portuguese text had, and inside the
        // window at its opening size.
        EXPECT_GE(caixa->width(), caixa->sizeHint().width());
        EXPECT_LE(caixa->geometry().right(), outro.janela()->width() - 1)
            << "box " << caixa->width() << " px, window " << outro.janela()->width() << " px";
        outro.FinalizaDebug(true);
    }
    // Back to Portuguese, because the offset outlives this test and would change the texts in
    // later ones.
    modInternacional::DefinirDeslocamento(0);
}

// The window opens whole on its screen, at its usual size and at a size
// larger than the screen alike.
TEST_F(Debug, TheWindowOpensWholeOnItsScreen)
{
    // At 15 twips to the pixel these are 277 and about 2667 pixels, the second one meant to be
    // taller than the screen.
    for (const int alturaTwips : { 4155, 40000 }) {
        SCOPED_TRACE(alturaTwips);
        CDebug outro { pasta.path() };
        outro.setWindowHeight(alturaTwips);
        ASSERT_TRUE(outro.InicializarDebug(false));
        QWidget *janela = outro.janela();
        // The frame's geometry can be relied on only once the window is really shown, so the test
        // waits for that before comparing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
        const QRect livre = janela->screen()->availableGeometry();
        EXPECT_TRUE(livre.contains(janela->frameGeometry()))
            << "screen " << livre.width() << "x" << livre.height() << "+" << livre.x() << "+"
            << livre.y() << ", window " << janela->frameGeometry().width() << "x"
            << janela->frameGeometry().height() << "+" << janela->frameGeometry().x() << "+"
            << janela->frameGeometry().y();
        outro.FinalizaDebug(true);
    }
}

TEST_F(Debug, FileOnlyNeverShowsTheWindow)
{
    debug.setSomenteArquivo(true);
    // The two settings contradict each other, and file-only wins: the line is still written. No
    // window is created at all, not merely a hidden one.
    debug.setPermiteGravarArquivo(false);
    ASSERT_TRUE(debug.InicializarDebug(true));
    EXPECT_EQ(debug.janela(), nullptr);
    debug.AdicionarDebug(QStringLiteral("so arquivo"));
    EXPECT_TRUE(conteudoArquivo().contains(QStringLiteral("so arquivo")));
}

TEST_F(Debug, StartDeletesOrAppends)
{
    debug.setSomenteArquivo(true);
    debug.InicializarDebug(false);
    debug.AdicionarDebug(QStringLiteral("um"));
    // Starting again without ending first is accepted. The argument decides the file's fate: false
    // keeps what is there and appends, true begins with an empty file.
    debug.InicializarDebug(false);
    debug.AdicionarDebug(QStringLiteral("dois"));
    EXPECT_TRUE(conteudoArquivo().contains(QStringLiteral("um")));
    debug.InicializarDebug(true);
    debug.AdicionarDebug(QStringLiteral("tres"));
    EXPECT_FALSE(conteudoArquivo().contains(QStringLiteral("um")));
    EXPECT_TRUE(conteudoArquivo().contains(QStringLiteral("tres")));
}

TEST_F(Debug, ClosingTheWindowIsReportedOnceAndDebuggingGoesOn)
{
    // The spy has to be connected before the window closes, or the signal would go unseen.
    QSignalSpy fechou(&debug, &CDebug::FechouJanelaDebug);
    ASSERT_TRUE(debug.InicializarDebug(true));
    debug.janela()->close();
    EXPECT_EQ(fechou.count(), 1);
    EXPECT_TRUE(debug.Debugando());
    EXPECT_TRUE(debug.AdicionarDebug(QStringLiteral("ainda no arquivo")));
    EXPECT_TRUE(conteudoArquivo().contains(QStringLiteral("ainda no arquivo")));
}

TEST_F(Debug, UnwritableFileRaisesDebugError)
{
    debug.setSomenteArquivo(true);
    // The folders in this path do not exist, and opening a file does not create them, so the write
    // must fail. The start still succeeds; the failure comes with the first line, as a false
    // result and one signal.
    debug.setArquivoDebug(pasta.filePath(QStringLiteral("nao/existe/Debug.txt")));
    QSignalSpy erro(&debug, &CDebug::DebugError);
    ASSERT_TRUE(debug.InicializarDebug(false));
    EXPECT_FALSE(debug.AdicionarDebug(QStringLiteral("x")));
    EXPECT_EQ(erro.count(), 1);
}

} // namespace
