// PortarisMon, the monitor: the program's entry. Everything it does lives in
// the monitor's libraries; this file sets up the application, the message
// box, the texts and the log, and runs the start.
#include "CaixaMensagemQt.h"
#include "ContextoMonitor.h"
#include "DatasNoIdioma.h"
#include "GuardaDialogosArquivo.h"
#include "LimiteArquivos.h"
#include "ProgramFolder.h"
#include "TextosMonitor.h"
#include "comum/RegistroDebug.h"
#include "decisao/IdentificacaoOnline.h"
#include "frmAutorizacao.h"
#include "frmConexaoBD.h"
#include "frmMain.h"
#include "modGlobalMain.h"
#include "modProcesso.h"
#include "motor/COLZarvo.h"
#include "motor/GravadorRegistros.h"

#include <shared/RastrosGuardados.h>
#include <shared/modGlobal.h>

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_sinal[2] = { -1, -1 };
// A stop request the event loop has not taken yet; the deadline is set.
volatile sig_atomic_t g_pedidoPendente = 0;
volatile sig_atomic_t g_prazoArmado = 0;
// However the shutdown goes, the program has ended this long after the
// first stop request; longer when its terminals' relay times make the wait
// for the doors released just before the stop longer (PrazoParadaS).
constexpr unsigned kPrazoParadaS = modProcesso::PrazoParadaMinimoS;

// What escaped the monitor's own handling (an error of the transport or of a
// terminal library, a database driver's exception, a range error) goes to
// the debug file and the log with the program's name; the run then ends
// through main, which closes the database.
void registrarFalhaFatal(const QString &motivo)
{
    RegistroDebug::Gravar(QStringLiteral("PortarisMon ERRO: ") + motivo);
    qCritical("PortarisMon ends after an unexpected error: %s", qPrintable(motivo));
}

QString motivoAtual()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an error of unknown type");
    }
}

// An exception must not cross the event loop, which cannot unwind through
// it: the event that raised it ends the run here.
class AplicacaoMonitor final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *destino, QEvent *evento) override
    {
        try {
            return QApplication::notify(destino, evento);
        } catch (...) {
            registrarFalhaFatal(motivoAtual());
            QCoreApplication::exit(kSaidaFalha);
            return false;
        }
    }

    static constexpr int kSaidaFalha = 3;
};

// Every log line on the terminal in the trace's own form.
void escreverLinha(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    const QString linha
        = QStringLiteral("[%1] -> %2\n")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                  texto);
    std::fputs(linha.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void terminarJa(const char *texto, size_t tamanho)
{
    (void)!::write(STDERR_FILENO, texto, tamanho);
    ::_exit(modProcesso::SaidaFalha);
}

// A request is handed to the event loop, which runs the shutdown. Should the
// loop be held (a database call that does not come back), a second request
// before it took the first, or the deadline after the first, ends the
// process here; what it stored is in the database's own transactions.
void aoSinal(int)
{
    if (g_pedidoPendente != 0) {
        static constexpr char texto[] = "PortarisMon ends: stop requested again while held\n";
        terminarJa(texto, sizeof texto - 1);
    }
    g_pedidoPendente = 1;
    if (g_prazoArmado == 0) {
        g_prazoArmado = 1;
        ::alarm(kPrazoParadaS);
    }
    const char byte = 1;
    (void)!::write(g_sinal[0], &byte, 1);
}

void aoPrazo(int)
{
    static constexpr char texto[] = "PortarisMon ends: the shutdown did not end in time\n";
    terminarJa(texto, sizeof texto - 1);
}

// Ctrl-C and a stop request end the monitor through its shutdown, as closing
// it would after a confirmed logoff.
void tratarSinais(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_sinal[1], QSocketNotifier::Read, &app);
    // Every request is served, not only the first: after the window's
    // shutdown, the program is asked to end again.
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        (void)!::read(g_sinal[1], &byte, 1);
        g_pedidoPendente = 0;
        qInfo("stop requested");
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            auto *principal = qobject_cast<frmMain *>(janela);
            if (principal && !principal->Encerrado()) {
                // The deadline armed at the request knows nothing of the
                // terminals: it is set again, once, to leave room for the
                // longest wait for a released door.
                static bool prazoAjustado = false;
                if (!prazoAjustado && principal->Zarvos()) {
                    prazoAjustado = true;
                    const unsigned prazo
                        = modProcesso::PrazoParadaS(principal->Zarvos()->EsperaParadaMs());
                    if (prazo > kPrazoParadaS) {
                        const unsigned resta = ::alarm(0);
                        ::alarm(resta == 0 ? prazo : resta + (prazo - kPrazoParadaS));
                        qInfo("the shutdown may take up to %u s", prazo);
                    }
                }
                principal->Encerrar();
                return;
            }
        }
        QCoreApplication::exit(modProcesso::SaidaPedida().value_or(0));
    });
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
    struct sigaction prazo = {};
    prazo.sa_handler = aoPrazo;
    sigemptyset(&prazo.sa_mask);
    sigaction(SIGALRM, &prazo, nullptr);
}

int executar(AplicacaoMonitor &app)
{
    QApplication::setApplicationName(QStringLiteral("PortarisMon"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The last run's trace is kept beside this run's before anything writes
    // to it: a run that was killed, or that the server ended, is read after
    // its service has started the monitor again.
    if (QString motivo; !RastrosGuardados::Guardar(platform::ProgramFolder::path(), &motivo))
        qWarning("the last run's trace is not kept apart (this run appends to it): %s",
            qPrintable(motivo));
    // The run's state; its connection is closed while the database drivers
    // still exist.
    ContextoMonitor contexto;

    // Without a display no window can wait for an answer: messages go to the
    // log and are answered with their default button, and no connection
    // window is offered.
    const bool comTela = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (comTela) {
        modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaMensagemQt>());
        frmConexaoBD::Instalar(contexto);
    }
    QString erro;
    if (!TextosMonitor::Instalar(&erro)) {
        qCritical("cannot load the monitor's texts: %s", qPrintable(erro));
        return 1;
    }
    tratarSinais(app);
    // Every terminal object identifies the person behind a card on the
    // run's connection, at its own event time.
    auto identificacao = std::make_shared<IdentificacaoOnline>(
        contexto.Conexao(), contexto.Relogio(), contexto.Funcoes, contexto.Politica());
    identificacao->DefinirGiroAnterior(
        [&contexto](qint32 pessoa, qint32 zarvo, const QDateTime &momento) {
            return contexto.Gravador().Limpeza().GiroAnterior(pessoa, zarvo, momento);
        });
    contexto.DefinirIdentificacao(std::move(identificacao));

    // The main window loads the active terminals into the polling engine,
    // which reports to the window; the collection's consent requests are
    // answered in one authorization window centred on it.
    contexto.FabricaColecao = [&contexto](IConsoleZarvos &console) {
        auto colecao = std::make_unique<COLZarvo>(contexto, console);
        COLAutorizacoes &fila = colecao->Autorizacoes();
        fila.DefinirJanela(
            std::make_unique<frmAutorizacao>(contexto, &fila, dynamic_cast<QWidget *>(&console)));
        return std::unique_ptr<IColecaoZarvos>(std::move(colecao));
    };

    switch (modGlobal::Main(contexto, QApplication::arguments().mid(1), comTela)) {
    case FimInicio::JanelaAberta:
        // The main window's load ended the program (its port did not open):
        // the exit it asked for came before the loop that would have taken it.
        if (const std::optional<int> saida = modProcesso::SaidaPedida())
            return *saida;
        // This run's trace is one an operator may open: it is kept as a
        // numbered trace of its own at the next start.
        RastrosGuardados::Serviu(platform::ProgramFolder::path());
        // PORTARIS_DEBUG switches the trace on at the start, as the debug
        // menu does: the demo follows the engine's steps in its file.
        if (!qEnvironmentVariableIsEmpty("PORTARIS_DEBUG"))
            for (QWidget *janela : QApplication::topLevelWidgets())
                if (auto *principal = qobject_cast<frmMain *>(janela))
                    principal->miDebug_Click();
        return QApplication::exec();
    case FimInicio::SemJanela:
        return modProcesso::SaidaPedida().value_or(0);
    case FimInicio::Encerrar:
        break;
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    platform::ProgramFolder::shareNewFilesWithGroup();
    platform::EscritaAlemDoLimiteFalha();
    qInstallMessageHandler(escreverLinha);
    AplicacaoMonitor app(argc, argv);
    // No dialog may open the database's files behind SQLite.
    GuardaDialogosArquivo::Instalar();
    // Date pickers' calendars in the run's language.
    DatasNoIdioma::Instalar();
    try {
        return executar(app);
    } catch (...) {
        registrarFalhaFatal(motivoAtual());
        return AplicacaoMonitor::kSaidaFalha;
    }
}
