// The demo's program: prepared as the demo command prepares it, PortarisMon
// starts offscreen, logs its steps, stays up, and stops cleanly when asked.

#include "../VariavelDeAmbiente.h"

#include <CCifrel.h>
#include <modRegistry.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/stat.h>

namespace {

// What the demo command sets for its programs: an installation of its own in
// the folder, and no display.
QProcessEnvironment ambienteDemo(const QTemporaryDir &pasta)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_HOME"), pasta.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return ambiente;
}

// Reads the program's output until it holds the text; false when the program
// ended first or the generous limit passed.
bool esperarTexto(QProcess &programa, QByteArray &saida, const QByteArray &texto)
{
    QDeadlineTimer limite(60000);
    while (!saida.contains(texto)) {
        if (programa.state() != QProcess::Running || limite.hasExpired())
            return false;
        programa.waitForReadyRead(500);
        saida += programa.readAll();
    }
    return true;
}

TEST(DemoMonitor, TheMonitorStartsOnTheDemoDatabaseStaysUpAndStopsWhenAsked)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);

    for (int vez = 0; vez < 2; ++vez) {
        QProcess preparar;
        preparar.setProcessEnvironment(ambiente);
        preparar.start(QStringLiteral(PORTARIS_DEMO), { QStringLiteral("--folder"), pasta.path() });
        ASSERT_TRUE(preparar.waitForFinished(60000));
        EXPECT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
        EXPECT_TRUE(preparar.readAllStandardOutput().contains(vez == 0 ? "created" : "kept"));
    }

    QProcess monitor;
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(esperarTexto(monitor, saida, "main window open")) << saida.toStdString();
    for (const char *passo : { "bringing older settings over", "JPEG writer available",
             "database open, version 6.3.7", "communication mode", "event types loaded" })
        EXPECT_TRUE(saida.contains(passo)) << passo;
    EXPECT_TRUE(saida.contains("] -> ")) << "lines in the trace's form";

    // Still up: it waits for the operator, not for an end.
    EXPECT_FALSE(monitor.waitForFinished(2000));
    EXPECT_EQ(monitor.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("shutting down"));
}

// The demo command's terminals: registered once, served by the simulator on
// the pseudo-terminal that stands for serial port 1, loaded into the tree.
TEST(DemoMonitor, TheMonitorLoadsTheDemosSimulatedTerminals)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    ambiente.insert(QStringLiteral("PORTARIS_ZARVO_COM1"), pasta.filePath(QStringLiteral("ttyZ1")));
    // Twice: the second run keeps the two terminals, it adds none.
    for (int vez = 0; vez < 2; ++vez) {
        QProcess preparar;
        preparar.setProcessEnvironment(ambiente);
        preparar.start(QStringLiteral(PORTARIS_DEMO),
            { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--terminals") });
        ASSERT_TRUE(preparar.waitForFinished(60000));
        ASSERT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
    }
    QFile cenario(pasta.filePath(QStringLiteral("zarvo-sim.ini")));
    ASSERT_TRUE(cenario.open(QIODevice::WriteOnly));
    cenario.write(
        QStringLiteral("[simulator]\nserial=%1\ncontrol=%2\n\n[terminal.1]\nlink=serial\n"
                       "profile=classico\n\n[terminal.2]\nlink=serial\nprofile=classico\n")
            .arg(pasta.filePath(QStringLiteral("ttyZ1")),
                pasta.filePath(QStringLiteral("zarvo-sim.sock")))
            .toUtf8());
    cenario.close();
    QProcess simulador;
    simulador.setProcessChannelMode(QProcess::MergedChannels);
    simulador.start(QStringLiteral(ZARVO_SIM), { cenario.fileName() });
    ASSERT_TRUE(simulador.waitForStarted());
    QByteArray saidaSim;
    ASSERT_TRUE(esperarTexto(simulador, saidaSim, "zarvo-sim: ready")) << saidaSim.toStdString();

    QProcess monitor;
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(esperarTexto(monitor, saida, "main window open")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("terminals in the tree: 2")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("no active terminal registered"));
    EXPECT_EQ(monitor.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

// The demo's files hold the operator's credentials and the people's data: no
// right for others, whatever the umask of whoever prepares it, and the
// operator's login and password enciphered, as a site that enciphers them
// keeps them.
TEST(DemoMonitor, TheDemosFilesAreClosedToOthersAndItsOperatorIsEnciphered)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(pasta.path()));
    const teste::VariavelDeAmbiente xdg(
        "XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("config"))));
    const QString demo = pasta.filePath(QStringLiteral("demo"));
    const mode_t antes = ::umask(022);
    QProcess preparar;
    preparar.start(QStringLiteral(PORTARIS_DEMO), { QStringLiteral("--folder"), demo });
    ASSERT_TRUE(preparar.waitForFinished(60000));
    ::umask(antes);
    ASSERT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
    EXPECT_FALSE(preparar.readAllStandardOutput().isEmpty());

    const QString banco = demo + QStringLiteral("/Portaris.db");
    for (const QString &arquivo :
        QStringList { demo, banco, pasta.filePath(QStringLiteral("registry.ini")) }) {
        struct stat estado
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &estado), 0)
            << arquivo.toStdString();
        EXPECT_EQ(estado.st_mode & 0007, 0u) << arquivo.toStdString();
    }

    // The database driver is a plugin, which only an application loads.
    int argc = 1;
    char nome[] = "tst_DemoMonitor";
    char *argv[] = { nome, nullptr };
    std::optional<QCoreApplication> aplicacao;
    if (!QCoreApplication::instance())
        aplicacao.emplace(argc, argv);
    QString login, senha;
    bool cifrado = false, politica = false;
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
        db.setDatabaseName(banco);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT Login, Senha, CriptedData FROM Funcionarios WHERE COD_PESSOA = 1")));
        ASSERT_TRUE(q.next());
        login = q.value(0).toString();
        senha = q.value(1).toString();
        cifrado = q.value(2).toBool();
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT HabilitarCriptoSenhaLogin FROM PoliticaSeguranca")));
        ASSERT_TRUE(q.next());
        politica = q.value(0).toBool();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    EXPECT_TRUE(cifrado);
    EXPECT_TRUE(politica);
    EXPECT_NE(senha, QStringLiteral("portaris"));
    const CCifrel cifrel = modRegistry::NovoCifrel();
    EXPECT_EQ(cifrel.DecriptText(senha), QStringLiteral("portaris"));
    EXPECT_EQ(cifrel.DecriptText(login), QStringLiteral("operador"));
}

} // namespace
