// PortarisMon, the monitor: the program's entry. Everything it does lives in
// the monitor's libraries; this file sets up the application, the message
// box, the texts and the log, and runs the start.
#include "CaixaMensagemQt.h"
#include "IdentificacaoOnline.h"
#include "TextosMonitor.h"
#include "frmConexaoBD.h"
#include "frmMain.h"
#include "modDataBase.h"
#include "modGlobalMain.h"

#include <shared/modGlobal.h>

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_sinal[2] = { -1, -1 };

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

void aoSinal(int)
{
    const char byte = 1;
    (void)!::write(g_sinal[0], &byte, 1);
}

// Ctrl-C and a stop request end the monitor through its shutdown, as closing
// it would after a confirmed logoff.
void tratarSinais(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_sinal[1], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [aviso] {
        char byte = 0;
        (void)!::read(g_sinal[1], &byte, 1);
        aviso->setEnabled(false);
        qInfo("stop requested");
        if (frmMain *principal = frmMain::Atual())
            principal->Encerrar();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(escreverLinha);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PortarisMon"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The one connection is closed while the database drivers still exist.
    struct FecharBanco
    {
        ~FecharBanco() { modDataBase::Conexao().fechar(); }
    } fecharBanco;

    // Without a display no window can wait for an answer: messages go to the
    // log and are answered with their default button, and no connection
    // window is offered.
    const bool comTela = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (comTela) {
        modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaMensagemQt>());
        frmConexaoBD::Instalar();
    }
    QString erro;
    if (!TextosMonitor::Instalar(&erro)) {
        qCritical("cannot load the monitor's texts: %s", qPrintable(erro));
        return 1;
    }
    tratarSinais(app);
    // Every terminal object identifies the person behind a card on the
    // program's connection, at its own event time.
    modPessoaZarvo::DefinirIdentificacao(
        std::make_shared<IdentificacaoOnline>(modDataBase::Conexao(), modRelogioZarvo::Relogio(),
            modGlobal::Funcoes, modGlobal::Politica()));

    switch (modGlobal::Main(QApplication::arguments().mid(1), comTela)) {
    case FimInicio::JanelaAberta:
        return QApplication::exec();
    case FimInicio::SemJanela:
        return 0;
    case FimInicio::Encerrar:
        break;
    }
    return 1;
}
