// The LM reader: the USB probe under a folder of our own, the settings the
// tool gets, and the run of a scripted tool that records what it received.

#include "../CaminhoConstruido.h"
#include "../VariavelDeAmbiente.h"

#include <LeitorLM.h>
#include <LeitoresVirtuais.h>
#include <modLeitorLM.h>
#include <modRegistry.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace platform::biometria;

namespace {

// Creates the parent folders first, so a test can lay out a small device tree file by file. ASSERT
// needs a function that returns void, which is why there is no result to check.
void escrever(const QString &arquivo, const QByteArray &conteudo, bool executavel = false)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // The file is closed before it becomes executable, because Linux refuses to run a program that
    // is still open for writing.
    f.close();
    if (executavel)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    // The marker keeps a file that was not written apart from one that was written empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(LeitorLM, FindsAMorphoDeviceByItsProductOrMaker)
{
    // The setting leaves out the virtual LM reader, so the answer depends on the folder alone.
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen,lc");
    // The text must begin with "morpho" in any case: "morphoX" passes, a leading blank does not.
    // It is looked for in the product and the maker, so the same word in the serial file finds
    // nothing.
    const struct
    {
        const char *caso;
        const char *arquivo;
        QByteArray texto;
        bool achado;
    } casos[] = {
        { "MORPHO Smart", "product", "MORPHO Smart\n", true },
        { "morphoX", "product", "morphoX", true },
        { "maker", "manufacturer", "Morpho\n", true },
        { "a leading blank", "product", " morpho\n", false },
        { "another device", "product", "USB Keyboard\n", false },
        { "no caption", "serial", "morpho", false },
    };
    for (const auto &caso : casos) {
        QTemporaryDir raiz;
        // A hub stands beside the device under test, so the probe has to look at more than one
        // entry.
        escrever(raiz.filePath(QStringLiteral("1-1/product")), "Hub\n");
        escrever(
            raiz.filePath(QStringLiteral("1-2/") + QString::fromLatin1(caso.arquivo)), caso.texto);
        const LeitorLM lm({}, {}, raiz.path(), raiz.path());
        EXPECT_EQ(lm.ExisteLeitorMorpho(), caso.achado) << caso.caso;
    }
    const LeitorLM semPasta({}, {}, QString(), QStringLiteral("/nonexistent/usb"));
    EXPECT_FALSE(semPasta.ExisteLeitorMorpho());
    // The same object now answers true, so the setting is read at each question and not when the
    // reader is built.
    const teste::VariavelDeAmbiente virtualLm("PORTARIS_BIOMETRIA", "lm");
    EXPECT_TRUE(semPasta.ExisteLeitorMorpho()) << "the virtual LM reader";
}

TEST(LeitorLM, TheDatabaseSettingsComeDecipheredWithTheDeclaredDefaults)
{
    QTemporaryDir pasta;
    // The settings go to a temporary folder, which keeps the test away from the user's own.
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(pasta.path()));
    ASSERT_TRUE(modRegistry::Gravar(
        modRegistry::Configuracoes::DBPath, QStringLiteral("/srv/portaris.db")));
    ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Pwd, QStringLiteral("s3gr3d0")));
    ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("3")));
    const DadosBancoLM dados = modLeitorLM::LerDadosBanco();
    EXPECT_EQ(dados.caminho, QStringLiteral("/srv/portaris.db"));
    // The user name was not stored, so its declared default must come back.
    EXPECT_EQ(dados.usuario, QString::fromLatin1(modRegistry::Configuracoes::User.padrao));
    EXPECT_EQ(dados.senha, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(modLeitorLM::LerIdioma(), QStringLiteral("3"));
    // Reading the raw entry bypasses the deciphering. It must differ from the password, or the
    // password would be lying there in plain text.
    EXPECT_NE(modRegistry::LerRegistroHKLM(
                  QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Pwd")),
        QStringLiteral("s3gr3d0"))
        << "stored enciphered";
}

// A tool that writes its arguments, its command line as other users see it
// and its standard input next to itself; with "espera" in the folder it then
// stays until it is ended. The tool reads its own command line because the
// parent may hear of the start while the kernel is still laying it out.
QByteArray roteiroFerramenta()
{
    // The second cat reads to the end of the input, so the script hangs unless the caller closes
    // it after writing. In the last line exec replaces the shell with sleep, so ending the started
    // process ends the sleep too and leaves no child behind.
    return "#!/bin/sh\n"
           "d=$(dirname \"$0\")\n"
           "printf '%s\\n' \"$@\" > \"$d/args.txt\"\n"
           "cat /proc/$$/cmdline > \"$d/cmdline\"\n"
           "cat > \"$d/stdin.txt\"\n"
           "if [ -e \"$d/espera\" ]; then exec sleep 600; fi\n";
}

TEST(LeitorLM, TheToolGetsTheCardAndTerminalsAsArgumentsAndTheCredentialsOnItsInput)
{
    QTemporaryDir pasta;
    escrever(pasta.filePath(QStringLiteral("PortarisUSBLM")), roteiroFerramenta(), true);
    LeitorLM lm(
        { QStringLiteral("/srv/portaris.db"), QStringLiteral("USR_PORTARIS"),
            QStringLiteral("senhaSecreta") },
        [] { return QStringLiteral("1"); }, pasta.path());
    qint64 iniciado = 0;
    // The signal arrives while RealizarLeituraLM is still waiting, the one moment at which this
    // test can see the tool running. After the call it must have ended.
    QObject::connect(&lm, &LeitorLM::Iniciado, [&](qint64 pid) {
        iniciado = pid;
        EXPECT_TRUE(lm.AppIsRunning());
    });
    const auto falha = lm.RealizarLeituraLM(QStringLiteral("123456"), { 3, 12 });
    ASSERT_FALSE(falha) << qPrintable(falha->descricao);
    EXPECT_FALSE(lm.AppIsRunning());
    // The card comes before the terminals, which keep the order of the list: 123456, 3, 12.
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("args.txt"))), QByteArray("1\n1\n123456\n3\n12\n"));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("stdin.txt"))),
        QByteArray("/srv/portaris.db\nUSR_PORTARIS\nsenhaSecreta\n"));
    EXPECT_GT(iniciado, 0);
    const QByteArray linhaDeComando = ler(pasta.filePath(QStringLiteral("cmdline")));
    ASSERT_FALSE(linhaDeComando.isEmpty());
    // Finding the card shows that the command line was really captured. Otherwise the three
    // absences below could pass on a useless file.
    EXPECT_TRUE(linhaDeComando.contains("123456"));
    EXPECT_FALSE(linhaDeComando.contains("senhaSecreta"));
    EXPECT_FALSE(linhaDeComando.contains("USR_PORTARIS"));
    EXPECT_FALSE(linhaDeComando.contains("/srv/portaris.db"));
}

TEST(LeitorLM, TheWaitCanBeCancelledAndEndsTheTool)
{
    QTemporaryDir pasta;
    escrever(pasta.filePath(QStringLiteral("PortarisUSBLM")), roteiroFerramenta(), true);
    // The script tests just for the existence of this file, so it may be empty.
    escrever(pasta.filePath(QStringLiteral("espera")), "");
    LeitorLM lm(
        { QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("p") }, {}, pasta.path());
    // The operator cancels once the tool has taken its input.
    QTimer cancelar;
    // The reading blocks this function but keeps the event loop running, so the timer can fire in
    // the middle of it. It looks for the file every millisecond and stops itself before
    // cancelling, which makes the cancel happen once.
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        if (QFile::exists(pasta.filePath(QStringLiteral("stdin.txt")))) {
            cancelar.stop();
            lm.Cancelar();
        }
    });
    cancelar.start(1);
    const auto falha = lm.RealizarLeituraLM(QStringLiteral("1"), {});
    // Ending the tool by a cancel is not reported as a failure, so the operator gets no error
    // message.
    EXPECT_FALSE(falha);
    EXPECT_FALSE(lm.AppIsRunning());
}

TEST(LeitorLM, AMissingToolIsAFailureToShow)
{
    QTemporaryDir pasta;
    // The folder is empty, so the start itself fails. The number is the QProcess error, and a
    // description must come with it for display.
    LeitorLM lm({}, {}, pasta.path());
    const auto falha = lm.RealizarLeituraLM(QStringLiteral("1"), { 2 });
    ASSERT_TRUE(falha);
    EXPECT_EQ(falha->numero, static_cast<int>(QProcess::FailedToStart));
    EXPECT_FALSE(falha->descricao.isEmpty());
    EXPECT_FALSE(lm.AppIsRunning());
}

// The demo's finger tool appends what the operator types to the finger file
// the virtual readers read.
TEST(DedosVirtuais, TheToolLaysTheTypedFingersOnTheVirtualReaders)
{
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("dedos.txt"));
    QProcess ferramenta;
    ferramenta.start(portaris::teste::CaminhoConstruido(DEDOS_VIRTUAIS_PATH), { nome });
    ASSERT_TRUE(ferramenta.waitForStarted());
    // The empty line repeats the finger before it and "x" is ignored, so these four lines lay the
    // fingers 5, 5 and 7.
    ferramenta.write("5\n\nx\n7\n");
    // Closing the input tells the tool that no more fingers follow. It must come before the wait,
    // which has no time limit.
    ferramenta.closeWriteChannel();
    ASSERT_TRUE(ferramenta.waitForFinished(-1));
    EXPECT_EQ(ferramenta.exitCode(), 0);
    const teste::VariavelDeAmbiente arquivo("PORTARIS_DEDOS", QFile::encodeName(nome));
    leitor_virtual::FonteDedos fonte;
    EXPECT_EQ(fonte.Proximo(), 5u);
    EXPECT_EQ(fonte.Proximo(), 5u);
    EXPECT_EQ(fonte.Proximo(), 7u);
    EXPECT_FALSE(fonte.Proximo());
}

} // namespace

// The tests use QProcess and QTimer, which rely on an application object, so it is created before
// the tests run and outlives them.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
