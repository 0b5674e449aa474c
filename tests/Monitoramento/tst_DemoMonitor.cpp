// The demo's program: prepared as the demo command prepares it, PortarisMon
// starts offscreen, logs its steps, stays up, and stops cleanly when asked;
// with the demo site's simulated terminals it configures all six.

#include "../CaminhoConstruido.h"
#include "../ProgramaSqlite3.h"
#include "../QuadrosDoSimulador.h"
#include "../VariavelDeAmbiente.h"
#include "ProgramaMonitor.h"
#include "modProcesso.h"
#ifdef PORTARIS_TELA_COM_GERENCIADOR
#include "../Client/TelaComGerenciador.h"
#endif

#include <CCifrel.h>
#include <modRegistry.h>
#include <shared/RastrosGuardados.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

using teste::esperarTexto;
using teste::portaLivre;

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

// The database driver is a plugin, which only an application loads: one
// for the test's reading of the demo's database, unless one exists.
class AplicacaoDoDriver
{
public:
    AplicacaoDoDriver()
    {
        if (!QCoreApplication::instance())
            m_aplicacao.emplace(m_argc, m_argv);
    }

private:
    int m_argc = 1;
    char m_nome[16] = "tst_DemoMonitor";
    char *m_argv[2] = { m_nome, nullptr };
    std::optional<QCoreApplication> m_aplicacao;
};

// Starts the monitor on the environment's installation and reads its output
// until its main window is open; false when it did not get there.
bool abrirMonitor(QProcess &monitor, const QProcessEnvironment &ambiente, QByteArray &saida)
{
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    return monitor.waitForStarted() && esperarTexto(monitor, saida, "main window open");
}

TEST(DemoMonitor, TheMonitorStartsOnTheDemoDatabaseStaysUpAndStopsWhenAsked)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    // The terminals are not there: the monitor listens for them in vain.
    const QString porta = QString::number(portaLivre());

    for (int vez = 0; vez < 2; ++vez) {
        QProcess preparar;
        preparar.setProcessEnvironment(ambiente);
        preparar.start(portaris::teste::CaminhoConstruido(PORTARIS_DEMO),
            { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--port"), porta });
        ASSERT_TRUE(preparar.waitForFinished(60000));
        EXPECT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
        EXPECT_TRUE(preparar.readAllStandardOutput().contains(vez == 0 ? "created" : "kept"));
    }

    // Ctrl-C at a terminal, and the stop request of a service manager.
    for (const int sinal : { SIGINT, SIGTERM }) {
        SCOPED_TRACE(sinal);
        QProcess monitor;
        QByteArray saida;
        ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
        for (const char *passo : { "bringing older settings over", "JPEG writer available",
                 "database open, version 6.3.7", "communication mode", "event types loaded" })
            EXPECT_TRUE(saida.contains(passo)) << passo;
        EXPECT_TRUE(saida.contains("] -> ")) << "lines in the trace's form";

        // Still up: it waits for the operator, not for an end.
        EXPECT_FALSE(monitor.waitForFinished(2000));
        EXPECT_EQ(monitor.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(monitor.processId()), sinal);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        saida += monitor.readAll();
        EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains("shutting down"));
    }
}

// The database out of reach for a while under a service that starts the
// monitor again and again: a dozen starts that never serve (each ends on the
// database it cannot open) keep no numbered trace of their own, so that the
// trace of the run before, the one an operator opens, is still there; their
// lines follow it. Each run that served keeps its own.
TEST(DemoMonitor, StartsThatCannotOpenTheDatabaseDoNotPushOutTheTraceOfTheRunBefore)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    ambiente.insert(QStringLiteral("PORTARIS_DEBUG"), QStringLiteral("1"));
    QProcess preparar;
    preparar.setProcessEnvironment(ambiente);
    preparar.start(portaris::teste::CaminhoConstruido(PORTARIS_DEMO),
        { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--port"),
            QString::number(portaLivre()) });
    ASSERT_TRUE(preparar.waitForFinished(60000));
    ASSERT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
    const QString rastro = pasta.filePath(QStringLiteral("Debug.txt"));
    const auto ler = [](const QString &caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto servir = [&](QByteArray &saida) {
        saida.clear();
        QProcess monitor;
        ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
        ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
        ASSERT_TRUE(monitor.waitForFinished(30000));
    };
    QByteArray saida;
    ASSERT_NO_FATAL_FAILURE(servir(saida));
    const QByteArray antes = ler(rastro);
    ASSERT_NO_FATAL_FAILURE(servir(saida));
    const QByteArray servida = ler(rastro);
    ASSERT_FALSE(antes.isEmpty());
    ASSERT_FALSE(servida.isEmpty());

    const QString banco = pasta.filePath(QStringLiteral("Portaris.db"));
    ASSERT_TRUE(QFile::rename(banco, banco + QStringLiteral(".fora")));
    for (int i = 0; i < 12; ++i) {
        QProcess monitor;
        monitor.setProcessEnvironment(ambiente);
        monitor.setProcessChannelMode(QProcess::MergedChannels);
        monitor.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
        ASSERT_TRUE(monitor.waitForFinished(60000));
        EXPECT_NE(monitor.exitCode(), 0) << monitor.readAll().toStdString();
    }
    const QByteArray falha = ler(rastro);
    EXPECT_FALSE(falha.isEmpty()) << "a failed start says why in its trace";
    ASSERT_TRUE(QFile::rename(banco + QStringLiteral(".fora"), banco));
    saida.clear();
    ASSERT_NO_FATAL_FAILURE(servir(saida));

    // Each run that served has a trace of its own.
    const QStringList rastros = RastrosGuardados::EmOrdem(pasta.path());
    ASSERT_EQ(rastros.size(), 3) << rastros.join(u' ').toStdString();
    EXPECT_EQ(ler(rastros.first()), antes);
    const QByteArray guardado = ler(rastros.at(1));
    EXPECT_TRUE(guardado.startsWith(servida));
    EXPECT_TRUE(guardado.endsWith(falha));
    EXPECT_EQ(QFileInfo(rastros.last()).fileName(), QStringLiteral("Debug.txt"));
}

// The demo program run on the folder: what it printed, or nothing when it
// did not end well (a failure of the test, said).
std::optional<QByteArray> executarDemo(
    const QTemporaryDir &pasta, const QProcessEnvironment &ambiente)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(portaris::teste::CaminhoConstruido(PORTARIS_DEMO),
        { QStringLiteral("--folder"), pasta.path() });
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "the demo program did not end in 60 s";
        return std::nullopt;
    }
    if (p.exitCode() != 0) {
        ADD_FAILURE() << "the demo program ended with " << p.exitCode() << ": "
                      << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

// The demo's site made in the folder, then changed by the statements.
void prepararDemo(const QTemporaryDir &pasta, const QProcessEnvironment &ambiente,
    std::initializer_list<const char *> alteracoes)
{
    ASSERT_TRUE(executarDemo(pasta, ambiente));
    const AplicacaoDoDriver aplicacao;
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alterado"));
        db.setDatabaseName(pasta.filePath(QStringLiteral("Portaris.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char *sql : alteracoes)
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alterado"));
}

// A new site's database holds no terminal yet.
void prepararSemTerminais(const QTemporaryDir &pasta, const QProcessEnvironment &ambiente)
{
    prepararDemo(pasta, ambiente,
        { "DELETE FROM IntertravamentosDados", "DELETE FROM ArquivosZarvos",
            "DELETE FROM Zarvos" });
}

// A serial port that does not open is said in the monitor's log, and the
// monitor goes on trying it again rather than ending with its terminals
// unserved; a stop request ends it cleanly.
TEST(DemoMonitor, ASerialPortThatDoesNotOpenIsSaidAndTriedAgain)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    // Port 3 of the site is a device that is not there.
    ambiente.insert(QStringLiteral("PORTARIS_ZARVO_COM3"), pasta.filePath(QStringLiteral("ttyX")));
    ASSERT_NO_FATAL_FAILURE(
        prepararDemo(pasta, ambiente, { "UPDATE Configuracoes SET Comunicacao = 0, Porta = 3" }));

    QProcess monitor;
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray saida;
    const QByteArray falhou = "ERRO: the communication port did not open";
    QDeadlineTimer limite(60000);
    while ((!saida.contains("main window open") || !saida.contains(falhou))
        && monitor.state() == QProcess::Running && !limite.hasExpired()) {
        monitor.waitForReadyRead(100);
        saida += monitor.readAll();
    }
    EXPECT_TRUE(saida.contains(falhou)) << saida.toStdString();
    EXPECT_TRUE(saida.contains("communication mode 0")) << saida.toStdString();
    ASSERT_EQ(monitor.state(), QProcess::Running) << saida.toStdString();
    EXPECT_FALSE(saida.contains("PortarisMon ends")) << saida.toStdString();
    ::kill(static_cast<pid_t>(monitor.processId()), SIGTERM);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
}

// The security policy asks for the operator's logon at the monitor's start
// and an operator exists; offscreen (a service) nobody can type it: the
// monitor ends at once, the line naming the setting, with the status its
// service unit does not start again, instead of waiting unseen.
TEST(DemoMonitor, ALogonNobodyCanTypeEndsTheStartSayingWhichSettingAsksForIt)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QProcessEnvironment ambiente = ambienteDemo(pasta);
    ASSERT_NO_FATAL_FAILURE(prepararDemo(pasta, ambiente,
        { "UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = 1",
            "UPDATE Funcionarios SET Login = 'porteiro', Senha = 'segredo' WHERE COD_PESSOA = "
            "(SELECT MIN(COD_PESSOA) FROM Funcionarios)" }));

    QProcess monitor;
    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForStarted());
    const bool terminou = monitor.waitForFinished(60000);
    const QByteArray saida = monitor.readAll();
    if (!terminou) {
        ::kill(static_cast<pid_t>(monitor.processId()), SIGKILL);
        monitor.waitForFinished(30000);
    }
    ASSERT_TRUE(terminou) << "still waiting for a logon nobody sees:\n" << saida.toStdString();
    EXPECT_TRUE(saida.contains("asking for the operator's logon")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("PoliticaSeguranca.PedirSenhaLoginMon = 1")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("main window open")) << saida.toStdString();
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), modProcesso::SaidaConfiguracao) << saida.toStdString();
}

// A new site's database holds no terminal yet. On a display the monitor says
// so in a box that asks nothing: its window opens and serves the terminals
// registered later, whoever clicks the box or not. (The minimal platform is
// a window system nobody looks at: a box that waited for a click would wait
// for ever.)
TEST(DemoMonitor, WithoutTerminalsOnADisplayTheWindowOpensWithoutWaitingForAClick)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    ASSERT_NO_FATAL_FAILURE(prepararSemTerminais(pasta, ambiente));

    QProcess monitor;
    QByteArray saida;
    EXPECT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
    EXPECT_TRUE(saida.contains("no active terminal registered")) << saida.toStdString();
    ASSERT_EQ(monitor.state(), QProcess::Running) << saida.toStdString();
    ::kill(static_cast<pid_t>(monitor.processId()), SIGTERM);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
}

#ifdef PORTARIS_TELA_COM_GERENCIADOR
// The same on a station's desktop, whose window manager stacks the windows
// and makes the main window the active one as it opens: the notice stands
// above the main window, where the operator sees it, not behind it.
TEST(DemoMonitor, WithoutTerminalsUnderAWindowManagerTheNoticeStandsAboveTheMainWindow)
{
    teste::TelaComGerenciador tela;
    QString semTela;
    if (!tela.iniciar(&semTela))
        GTEST_SKIP() << "no display with a window manager: " << semTela.toStdString();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = ambienteDemo(pasta);
    ASSERT_NO_FATAL_FAILURE(prepararSemTerminais(pasta, ambiente));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("DISPLAY"), tela.display());

    QProcess monitor;
    QByteArray saida;
    ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
    // The notice's title is the program's; the main window's goes on with
    // its version.
    const QString aviso = QStringLiteral("Portaris - Monitoramento");
    QStringList empilhadas;
    qsizetype noAviso = -1, naPrincipal = -1;
    const QDeadlineTimer prazo(20000);
    while (!prazo.hasExpired() && (noAviso < 0 || naPrincipal < 0 || noAviso < naPrincipal)) {
        monitor.waitForReadyRead(100);
        saida += monitor.readAll();
        empilhadas = tela.titulosEmpilhados();
        noAviso = empilhadas.lastIndexOf(aviso);
        naPrincipal = -1;
        for (qsizetype i = 0; i < empilhadas.size(); ++i)
            if (empilhadas[i].startsWith(aviso) && empilhadas[i] != aviso)
                naPrincipal = i;
    }
    const std::string pilha = empilhadas.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(noAviso, 0) << "the notice is not shown: " << pilha;
    EXPECT_GE(naPrincipal, 0) << "the main window is not shown: " << pilha;
    EXPECT_GT(noAviso, naPrincipal) << "bottom to top: " << pilha;
    ASSERT_EQ(monitor.state(), QProcess::Running) << saida.toStdString();
    ::kill(static_cast<pid_t>(monitor.processId()), SIGTERM);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
}
#endif

// The demo command's site in the folder, made once and kept (the second run
// says so), with the scenario of its six terminals for the simulator program
// (its control channel in the folder, no script), and that program started
// and ready.
void prepararSitioSimulado(const QTemporaryDir &pasta, const QProcessEnvironment &ambiente,
    quint16 porta, QProcess &simulador)
{
    const QString textoPorta = QString::number(porta);
    const QString arquivoCenario = pasta.filePath(QStringLiteral("zarvo-sim.ini"));
    // Twice: the second run keeps the site; then the scenario, without the script.
    const QStringList chamadas[] = {
        { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--port"), textoPorta,
            QStringLiteral("--new-run") },
        { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--port"), textoPorta,
            QStringLiteral("--new-run") },
        { QStringLiteral("--folder"), pasta.path(), QStringLiteral("--port"), textoPorta,
            QStringLiteral("--scenario"), arquivoCenario, QStringLiteral("--control"),
            pasta.filePath(QStringLiteral("zarvo-sim.sock")), QStringLiteral("--no-script") },
    };
    for (const QStringList &argumentos : chamadas) {
        QProcess preparar;
        preparar.setProcessEnvironment(ambiente);
        preparar.start(portaris::teste::CaminhoConstruido(PORTARIS_DEMO), argumentos);
        ASSERT_TRUE(preparar.waitForFinished(60000));
        ASSERT_EQ(preparar.exitCode(), 0) << preparar.readAllStandardError().toStdString();
        if (&argumentos == &chamadas[1]) {
            EXPECT_TRUE(preparar.readAllStandardOutput().contains("kept"));
        }
    }
    simulador.setProcessChannelMode(QProcess::MergedChannels);
    simulador.start(portaris::teste::CaminhoConstruido(ZARVO_SIM), { arquivoCenario });
    ASSERT_TRUE(simulador.waitForStarted());
    QByteArray saidaSim;
    ASSERT_TRUE(esperarTexto(simulador, saidaSim, "zarvo-sim: ready")) << saidaSim.toStdString();
}

// What a test on the simulated demo site holds: its folder, the environment
// of its programs, the simulator, the monitor and the monitor's output.
struct SitioSimulado
{
    // A failed test leaves the site's folder (database, trace, journal) for
    // whoever looks into it.
    ~SitioSimulado()
    {
        if (::testing::Test::HasFailure() && pasta.isValid()) {
            pasta.setAutoRemove(false);
            std::cerr << "site folder kept: " << pasta.path().toStdString() << '\n';
        }
    }

    QTemporaryDir pasta;
    QProcessEnvironment ambiente;
    QProcess simulador;
    QProcess monitor;
    QByteArray saida;
};

// The end of the engine's trace, for a failure's message: what the
// terminals and the engine last did.
QByteArray fimDoRastro(const QTemporaryDir &pasta, int linhas = 120)
{
    QFile rastro(pasta.filePath(QStringLiteral("Debug.txt")));
    if (!rastro.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no trace)\n");
    const QList<QByteArray> todas = rastro.readAll().split('\n');
    QByteArray fim = QByteArrayLiteral("--- the trace's last lines ---\n");
    for (qsizetype i = std::max<qsizetype>(0, todas.size() - linhas); i < todas.size(); ++i)
        fim += todas[i] + '\n';
    return fim;
}

// The simulated demo site of prepararSitioSimulado in the folder, the
// environment of its programs (the engine's trace on from the start, as the
// demo has it), the simulator running and the monitor's main window open.
void abrirSitioSimulado(SitioSimulado &sitio)
{
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    ASSERT_TRUE(pasta.isValid());
    ambiente = ambienteDemo(pasta);
    ambiente.insert(QStringLiteral("PORTARIS_DEBUG"), QStringLiteral("1"));
    const quint16 porta = portaLivre();
    ASSERT_NE(porta, 0);
    prepararSitioSimulado(pasta, ambiente, porta, simulador);
    if (::testing::Test::HasFatalFailure())
        return;
    // The site interlocks the doors of T1 and T5: a card at T1 is refused
    // while T5 is anywhere but waiting for a card, and on a loaded machine
    // T5 may still be taking its configuration or its offline records when
    // the test's card comes. These tests follow passages, not the interlock.
    QByteArray saidaSqlite;
    ASSERT_TRUE(teste::sqlite3(pasta.filePath(QStringLiteral("Portaris.db")),
        QStringLiteral("DELETE FROM IntertravamentosDados"), &saidaSqlite))
        << saidaSqlite.toStdString();
    ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
}

// The test's own connection to the site's database, beside the monitor's:
// what the tests count and, for one, the transaction that holds the file.
class BancoDoSitio
{
public:
    BancoDoSitio(const QTemporaryDir &pasta, QString nome)
        : m_nome(std::move(nome))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        db.setDatabaseName(pasta.filePath(QStringLiteral("Portaris.db")));
        m_aberto = db.open();
        consulta = QSqlQuery(db);
    }
    ~BancoDoSitio()
    {
        consulta = QSqlQuery();
        QSqlDatabase::database(m_nome, false).close();
        QSqlDatabase::removeDatabase(m_nome);
    }
    BancoDoSitio(const BancoDoSitio &) = delete;
    BancoDoSitio &operator=(const BancoDoSitio &) = delete;

    bool aberto() const { return m_aberto; }
    // The first column of the first row; -1 when the statement failed.
    int contar(const QString &sql)
    {
        return consulta.exec(sql) && consulta.next() ? consulta.value(0).toInt() : -1;
    }

private:
    // Declared first: the driver's plugin needs an application until the
    // connection is gone.
    const AplicacaoDoDriver m_aplicacao;
    const QString m_nome;
    bool m_aberto = false;

public:
    QSqlQuery consulta;
};

// Follows the monitor's output and its trace (Debug.txt in the folder) until
// each of the terminals was taken through its configuration; the trace read.
QByteArray esperarConfigurados(const QTemporaryDir &pasta, QProcess &monitor, QByteArray &saida,
    std::initializer_list<int> terminais)
{
    QFile rastro(pasta.filePath(QStringLiteral("Debug.txt")));
    QByteArray linhas;
    const auto configurados = [&] {
        for (const int n : terminais)
            if (!linhas.contains(
                    QStringLiteral("(EnviaConfiguracaoOnLine) (Zarvo: %1)").arg(n).toUtf8()))
                return false;
        return true;
    };
    QDeadlineTimer limite(90000);
    while (!configurados() && !limite.hasExpired() && monitor.state() == QProcess::Running) {
        monitor.waitForReadyRead(500);
        saida += monitor.readAll();
        if (rastro.open(QIODevice::ReadOnly)) {
            linhas = rastro.readAll();
            rastro.close();
        }
    }
    EXPECT_TRUE(configurados()) << linhas.toStdString();
    return linhas;
}

// The simulated site open, each of the terminals taken through its
// configuration, and the test's own connection to the site's database; null,
// with the test failed, when one of them could not be had.
std::unique_ptr<BancoDoSitio> abrirSitioConfigurado(
    SitioSimulado &sitio, std::initializer_list<int> terminais, const QString &conexao)
{
    abrirSitioSimulado(sitio);
    if (::testing::Test::HasFatalFailure())
        return nullptr;
    (void)esperarConfigurados(sitio.pasta, sitio.monitor, sitio.saida, terminais);
    if (::testing::Test::HasFailure())
        return nullptr;
    auto banco = std::make_unique<BancoDoSitio>(sitio.pasta, conexao);
    EXPECT_TRUE(banco->aberto());
    if (!banco->aberto())
        return nullptr;
    return banco;
}

// The demo command's site: made once and kept, its six terminals served by
// the simulator over the event library (communication mode 2), loaded into
// the tree and each taken through its configuration, as the engine's trace
// (switched on from the start, as the demo does) shows.
TEST(DemoMonitor, TheMonitorConfiguresTheDemoSitesSixTerminals)
{
    SitioSimulado sitio;
    abrirSitioSimulado(sitio);
    if (HasFatalFailure())
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    EXPECT_TRUE(saida.contains("communication mode 2")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("terminals in the tree: 6")) << saida.toStdString();
    (void)esperarConfigurados(pasta, monitor, saida, { 1, 2, 3, 4, 5, 6 });
    EXPECT_EQ(monitor.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

// One line to the simulator's control channel; its answer.
QString controlarSimulador(const QTemporaryDir &pasta, const QString &comando)
{
    QLocalSocket s;
    s.connectToServer(pasta.filePath(QStringLiteral("zarvo-sim.sock")));
    if (!s.waitForConnected(5000))
        return QStringLiteral("no control channel");
    s.write(comando.toUtf8() + '\n');
    s.flush();
    while (!s.canReadLine())
        if (!s.waitForReadyRead(5000))
            return QStringLiteral("no answer");
    return QString::fromUtf8(s.readLine()).trimmed();
}

// An administration station holds the site's database for a long save while
// people pass two terminals: their passages and events wait in the
// monitor's journal beside the database. The monitor is killed (kill -9)
// before the database is free; the next run stores what was kept, once
// each, and empties the journal.
TEST(DemoMonitor, PassagesKeptWhileTheDatabaseIsHeldSurviveAKilledMonitor)
{
    SitioSimulado sitio;
    // Every terminal through its configuration before the database is held:
    // a terminal still being configured would wait on the held file at each
    // of its own writes, and on a loaded machine hold the passages' visits
    // past the wait below.
    const auto banco
        = abrirSitioConfigurado(sitio, { 1, 2, 3, 4, 5, 6 }, QStringLiteral("administracao"));
    if (!banco)
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;

    // The station's journal beside the database bears the station's name.
    const auto arquivoDiario = [&] {
        const QStringList nomes
            = QDir(pasta.path())
                  .entryList({ QStringLiteral("Portaris.db-pendentes-*") }, QDir::Files);
        return nomes.isEmpty() ? QString() : pasta.filePath(nomes.first());
    };
    {
        QSqlQuery &q = banco->consulta;
        const auto contar = [&](const QString &sql) {
            return banco->contar(sql);
        };
        const int bilhetesAntes = contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes"));
        const int eventosAntes = contar(QStringLiteral("SELECT COUNT(*) FROM Eventos"));
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));

        // Ana through the door of T1, Eva through the tourniquet of T6.
        for (const char *comando : { "card 1 1 1001", "card 6 1 1005" })
            ASSERT_EQ(
                controlarSimulador(pasta, QString::fromLatin1(comando)), QStringLiteral("OK"));
        QByteArray diario;
        const auto guardados = [&](const QByteArray &tipo) {
            const QByteArray marca = QByteArray("\"k\":\"") + tipo + QByteArray("\"");
            return int(diario.count(marca));
        };
        QDeadlineTimer limite(60000);
        while (guardados("B") < 2 && !limite.hasExpired() && monitor.state() == QProcess::Running) {
            monitor.waitForReadyRead(200);
            saida += monitor.readAll();
            QFile f(arquivoDiario());
            if (f.open(QIODevice::ReadOnly))
                diario = f.readAll();
        }
        ASSERT_EQ(guardados("B"), 2) << saida.toStdString() << fimDoRastro(pasta).toStdString();
        ::kill(static_cast<pid_t>(monitor.processId()), SIGKILL);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        QFile f(arquivoDiario());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        diario = f.readAll();
        const int bilhetesGuardados = guardados("B");
        const int eventosGuardados = guardados("E");
        EXPECT_GT(eventosGuardados, 0);
        // Nothing reached the database while it was held.
        ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), bilhetesAntes);

        QProcess seguinte;
        QByteArray saidaSeguinte;
        ASSERT_TRUE(abrirMonitor(seguinte, ambiente, saidaSeguinte)) << saidaSeguinte.toStdString();
        QDeadlineTimer fim(60000);
        while (QFile::exists(arquivoDiario()) && !fim.hasExpired()
            && seguinte.state() == QProcess::Running) {
            seguinte.waitForReadyRead(200);
            saidaSeguinte += seguinte.readAll();
        }
        EXPECT_FALSE(QFile::exists(arquivoDiario())) << saidaSeguinte.toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")),
            bilhetesAntes + bilhetesGuardados);
        // The events of the next run come on top; those kept are there once.
        EXPECT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")),
            eventosAntes + eventosGuardados);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Tipo, DataHora, nZarvo FROM "
                                        "Eventos GROUP BY Tipo, DataHora, nZarvo HAVING COUNT(*) "
                                        "> 1)")),
            0);
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_PESSOA, Ordem FROM "
                                  "Bilhetes GROUP BY COD_PESSOA, Ordem HAVING COUNT(*) > 1)")),
            0);
        ::kill(static_cast<pid_t>(seguinte.processId()), SIGINT);
        EXPECT_TRUE(seguinte.waitForFinished(30000));
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

// Follows the monitor's output and trace until the trace holds the text;
// false when the monitor ended or a minute passed first.
bool esperarNoRastro(
    const QTemporaryDir &pasta, QProcess &monitor, QByteArray &saida, const QByteArray &texto)
{
    QFile rastro(pasta.filePath(QStringLiteral("Debug.txt")));
    QDeadlineTimer limite(60000);
    while (!limite.hasExpired() && monitor.state() == QProcess::Running) {
        if (rastro.open(QIODevice::ReadOnly)) {
            const bool achou = rastro.readAll().contains(texto);
            rastro.close();
            if (achou)
                return true;
        }
        monitor.waitForReadyRead(50);
        saida += monitor.readAll();
    }
    return false;
}

// A stop request (a service manager's, Ctrl-C) right after a release: the
// monitor waits for the door that opens 1.5 s later, or the tourniquet's
// turn, stores the passage once and ends; no forced door follows at the next
// start.
// The site's database is of this version but was made before the releases'
// identities were kept beside the records: it lacks their table. The monitor
// says which table and that the updater adds it, and ends without serving a
// door (a door released with no record to come is a passage lost). Once the
// updater has added the table the next start serves the doors and records
// each passage with its release.
TEST(DemoMonitor, ADatabaseWithoutTheReleasesTableServesNoDoorUntilTheUpdaterAddsIt)
{
    SitioSimulado sitio;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    ASSERT_TRUE(pasta.isValid());
    ambiente = ambienteDemo(pasta);
    ambiente.insert(QStringLiteral("PORTARIS_DEBUG"), QStringLiteral("1"));
    prepararSitioSimulado(pasta, ambiente, portaLivre(), simulador);
    if (HasFatalFailure())
        return;
    const QString arquivo = pasta.filePath(QStringLiteral("Portaris.db"));
    QByteArray saidaSqlite;
    ASSERT_TRUE(teste::sqlite3(arquivo,
        QStringLiteral("DELETE FROM IntertravamentosDados; DROP TABLE LiberacoesGravadas;"),
        &saidaSqlite))
        << saidaSqlite.toStdString();

    monitor.setProcessEnvironment(ambiente);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    ASSERT_TRUE(monitor.waitForFinished(60000));
    saida = monitor.readAll();
    EXPECT_NE(monitor.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("the database has no table LiberacoesGravadas"))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains("the updater AtualizaPortaris adds it")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("main window open")) << saida.toStdString();

    QProcess atualizador;
    atualizador.setProcessEnvironment(ambiente);
    atualizador.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
        { QStringLiteral("upgrade"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
            QStringLiteral("--location"), arquivo });
    ASSERT_TRUE(atualizador.waitForFinished(60000));
    ASSERT_EQ(atualizador.exitCode(), 0) << atualizador.readAllStandardError().toStdString();

    saida.clear();
    ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
    (void)esperarConfigurados(pasta, monitor, saida, { 1 });
    {
        BancoDoSitio banco(pasta, QStringLiteral("atualizado"));
        ASSERT_TRUE(banco.aberto());
        const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1");
        const int antes = banco.contar(bilhetes);
        ASSERT_EQ(controlarSimulador(pasta, QStringLiteral("walk 1 1 open 300 close 1500")),
            QStringLiteral("OK"));
        ASSERT_EQ(controlarSimulador(pasta, QStringLiteral("card 1 1 1001")), QStringLiteral("OK"));
        QDeadlineTimer limite(60000);
        while (banco.contar(bilhetes) != antes + 1 && !limite.hasExpired()
            && monitor.state() == QProcess::Running) {
            monitor.waitForReadyRead(100);
            saida += monitor.readAll();
        }
        EXPECT_EQ(banco.contar(bilhetes), antes + 1) << fimDoRastro(pasta).toStdString();
        EXPECT_EQ(banco.contar(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas")), 1);
    }
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    saida += monitor.readAll();
    EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

TEST(DemoMonitor, AStopRightAfterAReleaseStoresThePassageOnce)
{
    SitioSimulado sitio;
    const auto banco = abrirSitioConfigurado(sitio, { 1, 2, 3, 4, 5, 6 }, QStringLiteral("parada"));
    if (!banco)
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    {
        const auto contar = [&](const QString &sql) {
            return banco->contar(sql);
        };
        struct Caso
        {
            int terminal;
            const char *preparo; // what the terminal's door or tourniquet does
            const char *cartao;
        };
        bool primeiro = true;
        for (const Caso &c : { Caso { 1, "walk 1 1 open 1500 close 1500", "card 1 1 1001" },
                 Caso { 6, "turnstile 6 next 66 1500", "card 6 1 1005" } }) {
            SCOPED_TRACE(c.terminal);
            if (!primeiro) {
                saida.clear();
                ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
                QFile::remove(pasta.filePath(QStringLiteral("Debug.txt")));
                (void)esperarConfigurados(pasta, monitor, saida, { c.terminal });
            }
            primeiro = false;
            const QString onde = QStringLiteral(" WHERE NumZarvo = %1").arg(c.terminal);
            const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes") + onde);
            ASSERT_EQ(
                controlarSimulador(pasta, QString::fromLatin1(c.preparo)), QStringLiteral("OK"));
            ASSERT_EQ(
                controlarSimulador(pasta, QString::fromLatin1(c.cartao)), QStringLiteral("OK"));
            ASSERT_TRUE(esperarNoRastro(pasta, monitor, saida,
                QStringLiteral("(ValidaAcesso) (Zarvo: %1) ACESSO_LIB").arg(c.terminal).toUtf8()))
                << saida.toStdString();
            ::kill(static_cast<pid_t>(monitor.processId()), SIGTERM);
            ASSERT_TRUE(monitor.waitForFinished(30000));
            saida += monitor.readAll();
            EXPECT_EQ(monitor.exitCode(), 0) << saida.toStdString();
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes") + onde), antes + 1)
                << saida.toStdString();
        }
        // The next start hears no opening that no release explains.
        saida.clear();
        ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
        (void)esperarConfigurados(pasta, monitor, saida, { 1, 6 });
        ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2")), 0);
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

// Eva's card at terminal 1 (she is exempt from the route: she may enter
// again and again), until the terminal's state shows `momento` (its relay
// on, its door open); false when it never did.
bool liberarEva(const QTemporaryDir &pasta, QProcess &monitor, QLatin1String momento)
{
    if (controlarSimulador(pasta, QStringLiteral("card 1 1 1005")) != QLatin1String("OK"))
        return false;
    QDeadlineTimer limite(60000);
    while (!limite.hasExpired()) {
        if (controlarSimulador(pasta, QStringLiteral("state 1")).contains(momento))
            return true;
        monitor.waitForReadyRead(5);
    }
    return false;
}

// The monitor is killed (kill -9) right after a release; the door opens a
// moment later, while no monitor runs, and the terminal reports the opening
// to the next run once it has started, seconds after the door opened (the
// event then takes the computer's time: the terminals keep their clocks to
// the second). Every door that opened is its release's passage, stored
// once; none is a forced door.
TEST(DemoMonitor, ADoorOpeningAfterAKilledMonitorIsItsReleasesPassageAtTheNextStart)
{
    SitioSimulado sitio;
    const auto banco = abrirSitioConfigurado(sitio, { 1 }, QStringLiteral("morte"));
    if (!banco)
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    {
        const auto contar = [&](const QString &sql) {
            return banco->contar(sql);
        };
        const auto passagensVistas = [&] {
            const QString r = controlarSimulador(pasta, QStringLiteral("passages 1"));
            return r.startsWith(QLatin1String("OK ")) ? r.mid(3).toInt() : -1;
        };
        const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1");
        const QString arrombadas = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2");
        // The lines of terminal 1 in the site's automatic export.
        const auto exportadas = [&] {
            QFile f(pasta.filePath(QStringLiteral("export.txt")));
            int n = 0;
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray &l : f.readAll().split('\n'))
                    n += l.trimmed().endsWith(" 001") ? 1 : 0;
            return n;
        };
        ASSERT_EQ(controlarSimulador(pasta, QStringLiteral("walk 1 1 open 300 close 1500")),
            QStringLiteral("OK"));
        for (int rodada = 0; rodada < 4; ++rodada) {
            SCOPED_TRACE(rodada);
            const int antes = contar(bilhetes);
            const int exportadasAntes = exportadas();
            const int vistasAntes = passagensVistas();
            ASSERT_GE(vistasAntes, 0);
            QFile::remove(pasta.filePath(QStringLiteral("Debug.txt")));
            // Killed as soon as the terminal's relay is on (the door opens
            // 300 ms later), or once the door is open (its opening on its
            // way to the monitor, or taken by it).
            const auto estado = [&] {
                return controlarSimulador(pasta, QStringLiteral("state 1"));
            };
            const QLatin1String momento
                = rodada % 2 == 0 ? QLatin1String("relays=1") : QLatin1String("doors=10");
            ASSERT_TRUE(liberarEva(pasta, monitor, momento)) << saida.toStdString();
            ::kill(static_cast<pid_t>(monitor.processId()), SIGKILL);
            ASSERT_TRUE(monitor.waitForFinished(30000));
            // The killed run's trace, whole, as its service would find it.
            const QByteArray rastroMorto = [&] {
                QFile f(pasta.filePath(QStringLiteral("Debug.txt")));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            ASSERT_FALSE(rastroMorto.isEmpty());
            const qsizetype guardadosAntes = RastrosGuardados::EmOrdem(pasta.path()).size() - 1;
            // The door opens and closes with no monitor.
            QDeadlineTimer passou(30000);
            while (
                (passagensVistas() == vistasAntes || !estado().contains(QLatin1String("doors=00")))
                && !passou.hasExpired())
                simulador.waitForReadyRead(50);
            const int vistas = passagensVistas() - vistasAntes;
            ASSERT_EQ(vistas, 1);
            saida.clear();
            ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
            (void)esperarConfigurados(pasta, monitor, saida, { 1 });
            // The next run keeps it beside its own, which it begins anew,
            // also with its trace switched on at the start.
            const QStringList rastros = RastrosGuardados::EmOrdem(pasta.path());
            ASSERT_EQ(rastros.size(), guardadosAntes + 2) << rastros.join(u' ').toStdString();
            EXPECT_EQ(QFileInfo(rastros.at(guardadosAntes)).fileName(),
                QStringLiteral("Debug.%1.txt").arg(guardadosAntes, 3, 10, QLatin1Char('0')));
            {
                QFile guardado(rastros.at(guardadosAntes));
                ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
                EXPECT_EQ(guardado.readAll(), rastroMorto);
                QFile atual(pasta.filePath(QStringLiteral("Debug.txt")));
                ASSERT_TRUE(atual.open(QIODevice::ReadOnly));
                EXPECT_FALSE(atual.readAll().contains(rastroMorto.left(200)));
            }
            QDeadlineTimer limite(60000);
            while (!limite.hasExpired() && contar(bilhetes) < antes + vistas
                && contar(arrombadas) == 0 && monitor.state() == QProcess::Running) {
                monitor.waitForReadyRead(100);
                saida += monitor.readAll();
            }
            EXPECT_EQ(contar(bilhetes), antes + vistas) << saida.toStdString();
            EXPECT_EQ(contar(arrombadas), 0) << saida.toStdString();
            // Exported once, by whichever run stored it; the line follows
            // the row.
            QDeadlineTimer exportou(30000);
            while (exportadas() < exportadasAntes + vistas && !exportou.hasExpired()
                && monitor.state() == QProcess::Running) {
                monitor.waitForReadyRead(100);
                saida += monitor.readAll();
            }
            EXPECT_EQ(exportadas(), exportadasAntes + vistas) << saida.toStdString();
        }
        ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        EXPECT_EQ(contar(arrombadas), 0);
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

// A terminal offers an event again until the monitor's answer reaches it.
// The monitor took the opening of a released door, stored the passage and
// was killed (kill -9) before its answer reached the terminal: the next run
// hears the same opening again. It is the passage stored already, not a
// forced door; a door forced open after it still is one.
TEST(DemoMonitor, AnOpeningReportedAgainAfterAKilledMonitorIsTheStoredPassageNotAForcedDoor)
{
    SitioSimulado sitio;
    const auto banco = abrirSitioConfigurado(sitio, { 1 }, QStringLiteral("repeticao"));
    if (!banco)
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    {
        const auto contar = [&](const QString &sql) {
            return banco->contar(sql);
        };
        const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1");
        const QString arrombadas = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2");
        const QString fechadas
            = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 6 AND nZarvo = 1");
        ASSERT_EQ(controlarSimulador(pasta, QStringLiteral("walk 1 1 open 1500 close 1500")),
            QStringLiteral("OK"));
        const int antes = contar(bilhetes);
        ASSERT_TRUE(liberarEva(pasta, monitor, QLatin1String("relays=1"))) << saida.toStdString();
        // The answer to the next ticket, the door's opening, is lost.
        ASSERT_EQ(
            controlarSimulador(pasta, QStringLiteral("ticketloss 1 1")), QStringLiteral("OK"));
        QDeadlineTimer gravou(60000);
        while (contar(bilhetes) == antes && !gravou.hasExpired()) {
            monitor.waitForReadyRead(20);
            saida += monitor.readAll();
        }
        ASSERT_EQ(contar(bilhetes), antes + 1) << saida.toStdString();
        ::kill(static_cast<pid_t>(monitor.processId()), SIGKILL);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        QDeadlineTimer fechou(30000);
        while (!controlarSimulador(pasta, QStringLiteral("state 1")).contains(u"doors=00")
            && !fechou.hasExpired())
            simulador.waitForReadyRead(50);
        ASSERT_FALSE(fechou.hasExpired());

        // The next run hears the opening again, then the closing.
        const int fechadasAntes = contar(fechadas);
        saida.clear();
        ASSERT_TRUE(abrirMonitor(monitor, ambiente, saida)) << saida.toStdString();
        QDeadlineTimer limite(60000);
        while (contar(fechadas) == fechadasAntes && !limite.hasExpired()
            && monitor.state() == QProcess::Running) {
            monitor.waitForReadyRead(100);
            saida += monitor.readAll();
        }
        EXPECT_GT(contar(fechadas), fechadasAntes) << saida.toStdString();
        EXPECT_EQ(contar(bilhetes), antes + 1) << saida.toStdString();
        EXPECT_EQ(contar(arrombadas), 0) << saida.toStdString();

        // A door forced open with no release is one.
        ASSERT_EQ(controlarSimulador(pasta, QStringLiteral("force 1 1 close 1500")),
            QStringLiteral("OK"));
        QDeadlineTimer forcada(60000);
        while (contar(arrombadas) == 0 && !forcada.hasExpired()
            && monitor.state() == QProcess::Running) {
            monitor.waitForReadyRead(100);
            saida += monitor.readAll();
        }
        EXPECT_EQ(contar(arrombadas), 1) << saida.toStdString();
        EXPECT_EQ(contar(bilhetes), antes + 1);
        ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
        ASSERT_TRUE(monitor.waitForFinished(30000));
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(30000));
}

using teste::QuadroRecebido;

// How many frames the terminal received so far.
qint64 quadrosRecebidos(const QTemporaryDir &pasta, int terminal)
{
    return controlarSimulador(pasta, QStringLiteral("log %1 count").arg(terminal))
        .section(QLatin1Char(' '), 1, 1)
        .toLongLong();
}

// The frames the terminal received after the first `desde` ones, oldest
// first.
QList<QuadroRecebido> quadrosDesde(const QTemporaryDir &pasta, int terminal, qint64 desde)
{
    const qint64 total = quadrosRecebidos(pasta, terminal);
    return teste::quadrosDoLog(
        controlarSimulador(pasta, QStringLiteral("log %1").arg(terminal)), total, desde);
}

// The frames, for a failure's message: "kind:code@moment" each.
std::string descreverQuadros(const QList<QuadroRecebido> &quadros)
{
    std::string texto;
    for (const QuadroRecebido &q : quadros)
        texto += ' ' + q.tipo.toStdString() + ':' + std::to_string(q.codigo) + '@'
            + q.momento.toString(Qt::ISODateWithMs).toStdString();
    return texto;
}

// A terminal that fell silent is given up after a command left unanswered
// and tried again with its configuration (100), whose answer the event
// library waits for three seconds. At rest that command is the keep-alive
// (26); on a loaded machine the monitor may still be sending what follows
// the terminal's configuration or its door's opening (the entry
// configuration, the message) as the silence begins, and that one is lost.
// The terminal speaks again right after that try went out, unheard: the
// report it kept while silent, or a card. Its readers are back (the entry
// configuration, 107) before that wait for the lost try would have run out,
// whatever its door did: none forced, held open by a release or forced open,
// each closed while it was silent (its close on record, its readers switched
// on again); the forced door's record is the one of its forcing. The close's
// record is written once the readers are back: with the database held by
// another station it waits in the journal, and the readers do not wait for
// it.
TEST(DemoMonitor, ASilentTerminalSpeakingAgainHasItsReadersBackWithoutWaitingForItsLostTry)
{
    SitioSimulado sitio;
    const auto banco = abrirSitioConfigurado(sitio, { 1 }, QStringLiteral("silencio"));
    if (!banco)
        return;
    auto &[pasta, ambiente, simulador, monitor, saida] = sitio;
    // How long the event library waits for a command's answer.
    constexpr qint64 kEsperaRespostaMs = 3000;
    const auto contar = [&](const QString &sql) {
        return banco->contar(sql);
    };
    const auto comando = [&](const QString &linha) {
        return controlarSimulador(pasta, linha);
    };
    const auto esperar = [&](const std::function<bool()> &condicao) {
        QDeadlineTimer limite(60000);
        while (!condicao()) {
            if (limite.hasExpired() || monitor.state() != QProcess::Running)
                return false;
            monitor.waitForReadyRead(10);
            saida += monitor.readAll();
        }
        return true;
    };
    const QString arrombadas
        = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 2 AND nZarvo = 1");
    const QString fechadas
        = QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 6 AND nZarvo = 1");
    const QString bilhetes = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 1");
    struct Caso
    {
        const char *nome;
        const char *porta; // what the door does before the silence; none: nothing
        bool fechaCalado; // the door closes while the terminal is silent
        const char *fala; // what the terminal says after the silence; none: its close
        bool bancoPreso = false; // another station holds the database meanwhile
    };
    const Caso casos[] = {
        { "no door forced", nullptr, false, "card 1 1 424242" },
        { "the door held open by a release", "walk 1 1 open 300 stay", true, nullptr },
        { "the door forced open", "force 1 1", true, nullptr },
        { "the door forced open, the database held", "force 1 1", true, nullptr, true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(esperar([&] {
            const QString estado = comando(QStringLiteral("state 1"));
            return estado.contains(u"inputs=12") && estado.contains(u"doors=00")
                && estado.contains(u"continuous=0");
        })) << fimDoRastro(pasta).toStdString();
        const int arrombadasAntes = contar(arrombadas);
        const int fechadasAntes = contar(fechadas);
        const int bilhetesAntes = contar(bilhetes);
        if (c.porta) {
            ASSERT_EQ(comando(QString::fromLatin1(c.porta)), QStringLiteral("OK"));
            // Its watch under way: the release's passage on record, or the
            // forced door's, its readers off and the beep on.
            if (QByteArray(c.porta).startsWith("walk")) {
                ASSERT_TRUE(liberarEva(pasta, monitor, QLatin1String("doors=10")));
                ASSERT_TRUE(esperar([&] { return contar(bilhetes) == bilhetesAntes + 1; }))
                    << fimDoRastro(pasta).toStdString();
            } else {
                ASSERT_TRUE(esperar([&] {
                    const QString estado = comando(QStringLiteral("state 1"));
                    return contar(arrombadas) == arrombadasAntes + 1
                        && estado.contains(u"inputs=--") && estado.contains(u"continuous=1");
                })) << fimDoRastro(pasta).toStdString();
            }
        }

        if (c.bancoPreso) {
            ASSERT_TRUE(banco->consulta.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        // Counted before the silence: a loaded machine may send the
        // keep-alive that goes unanswered before the count is read.
        const qint64 inicio = quadrosRecebidos(pasta, 1);
        ASSERT_EQ(comando(QStringLiteral("silent 1 on")), QStringLiteral("OK"));
        // Given up after a command left unanswered, and tried again: a
        // configuration that follows another command sent since the count
        // (the lost one may itself be a configuration on its way).
        QDateTime tentativa;
        ASSERT_TRUE(esperar([&] {
            bool perdido = false;
            for (const QuadroRecebido &q : quadrosDesde(pasta, 1, inicio)) {
                if (q.tipo != u"command")
                    continue;
                if (perdido && q.codigo == 100) {
                    tentativa = q.momento;
                    return true;
                }
                perdido = true;
            }
            return false;
        })) << "received since the silence:"
            << descreverQuadros(quadrosDesde(pasta, 1, inicio)) << '\n'
            << fimDoRastro(pasta).toStdString();
        if (c.fechaCalado) {
            ASSERT_EQ(comando(QStringLiteral("door 1 1 close")), QStringLiteral("OK"));
        }
        const qint64 calado = quadrosRecebidos(pasta, 1);
        const qint64 rastroAntes = QFileInfo(pasta.filePath(QStringLiteral("Debug.txt"))).size();
        ASSERT_EQ(comando(QStringLiteral("silent 1 off")), QStringLiteral("OK"));
        if (c.fala) {
            ASSERT_EQ(comando(QString::fromLatin1(c.fala)), QStringLiteral("OK"));
        }

        // Heard (the monitor's answer to its report), then its readers.
        QDateTime ouvido;
        QDateTime leitores;
        ASSERT_TRUE(esperar([&] {
            for (const QuadroRecebido &q : quadrosDesde(pasta, 1, calado)) {
                if (!ouvido.isValid() && q.tipo == u"ticket-answer")
                    ouvido = q.momento;
                if (ouvido.isValid() && q.tipo == u"command" && q.codigo == 107) {
                    leitores = q.momento;
                    return comando(QStringLiteral("state 1")).contains(u"inputs=12");
                }
            }
            return false;
        })) << fimDoRastro(pasta).toStdString();
        EXPECT_LT(tentativa.msecsTo(leitores), kEsperaRespostaMs)
            << "tried " << tentativa.toString(Qt::ISODateWithMs).toStdString() << ", heard "
            << ouvido.toString(Qt::ISODateWithMs).toStdString() << ", readers "
            << leitores.toString(Qt::ISODateWithMs).toStdString() << "\n"
            << fimDoRastro(pasta).toStdString();
        if (c.bancoPreso) {
            // The return's trace: its online configuration, then the close
            // kept for the database.
            QFile rastro(pasta.filePath(QStringLiteral("Debug.txt")));
            ASSERT_TRUE(rastro.open(QIODevice::ReadOnly) && rastro.seek(rastroAntes));
            QByteArray linhas;
            const QByteArray guardada = "Journal: the event of type 6 of terminal 1 is kept";
            EXPECT_TRUE(esperar([&] {
                linhas += rastro.readAll();
                return linhas.contains(guardada);
            })) << linhas.toStdString();
            const qsizetype configurado = linhas.indexOf("(EnviaConfiguracaoOnLine) (Zarvo: 1)");
            EXPECT_GE(configurado, 0) << linhas.toStdString();
            EXPECT_GT(linhas.indexOf(guardada), configurado) << linhas.toStdString();
            ASSERT_TRUE(banco->consulta.exec(QStringLiteral("ROLLBACK")));
        }
        EXPECT_TRUE(esperar([&] {
            return contar(arrombadas) == arrombadasAntes + (c.porta && c.porta[0] == 'f' ? 1 : 0);
        }));
        if (c.fechaCalado) {
            EXPECT_TRUE(esperar([&] { return contar(fechadas) == fechadasAntes + 1; }));
        }
    }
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
    preparar.start(
        portaris::teste::CaminhoConstruido(PORTARIS_DEMO), { QStringLiteral("--folder"), demo });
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

    const AplicacaoDoDriver aplicacao;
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

// The database of an older demo (another site, without the mark of this
// one) is put aside, not lost, and the site made again beside it.
TEST(DemoMonitor, AnOlderDemoDatabaseIsPutAsideAndTheSiteMadeAgain)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QProcessEnvironment ambiente = ambienteDemo(pasta);
    const auto preparar = [&] {
        return executarDemo(pasta, ambiente).value_or(QByteArray());
    };
    ASSERT_TRUE(preparar().contains("created"));

    const AplicacaoDoDriver aplicacao;
    const QString banco = pasta.filePath(QStringLiteral("Portaris.db"));
    const auto consultar = [&banco](const QString &sql) {
        QVariant valor;
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("antigo"));
            db.setDatabaseName(banco);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            if (q.next())
                valor = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("antigo"));
        return valor;
    };
    // What the older demo left: no mark, two terminals, a passage.
    consultar(QStringLiteral("DELETE FROM Parametros WHERE Nome = 'SiteDemo'"));
    consultar(QStringLiteral("DELETE FROM Zarvos WHERE Numero > 2"));

    const QByteArray saida = preparar();
    EXPECT_TRUE(saida.contains("an older demo database was put aside")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("created")) << saida.toStdString();
    const QStringList antigos
        = QDir(pasta.path()).entryList({ QStringLiteral("Portaris.db.*.old") }, QDir::Files);
    ASSERT_EQ(antigos.size(), 1);
    EXPECT_EQ(consultar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")).toInt(), 6);
    // The site now in place is kept by the next run.
    EXPECT_TRUE(preparar().contains("kept"));
}

} // namespace
