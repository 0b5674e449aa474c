// portaris-demo: prepares the demo installation the README's demo command
// runs the monitor on, writes the simulator's scenario of its terminals and
// prints what a run left in the database.
//
//   portaris-demo --folder ./demo-home [--logon] [--new-run] [--port N]
//   portaris-demo --folder ./demo-home --scenario FILE [--control SOCKET] [--port N] [--no-script]
//   portaris-demo --folder ./demo-home --summary
//
// The database (Portaris.db) is made in the folder when it is missing, or
// when it holds an older demo's site, which is put aside beside it. --new-run
// makes the site ready for a run of the script that starts now: the time
// zones, visit and periods around the present hour, the last run's records
// and export file gone. --logon makes the monitor ask for the operator's
// logon. --scenario writes the simulator's scenario (its terminals and,
// unless --no-script, the script, which it lists). --summary prints the
// counts of the last run.

#include "DemoBanco.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("portaris-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares the demo database and settings, writes the simulator's "
                       "scenario, prints the summary of a run."));
    parser.addHelpOption();
    const QCommandLineOption pasta(QStringLiteral("folder"),
        QStringLiteral("The demo's program folder."), QStringLiteral("folder"));
    const QCommandLineOption logon(
        QStringLiteral("logon"), QStringLiteral("The monitor asks for the operator's logon."));
    const QCommandLineOption novaExecucao(QStringLiteral("new-run"),
        QStringLiteral("Makes the site ready for a run of the script that starts now."));
    const QCommandLineOption porta(QStringLiteral("port"),
        QStringLiteral("The TCP port the monitor listens on for the terminals (3570)."),
        QStringLiteral("port"), QStringLiteral("3570"));
    const QCommandLineOption cenario(QStringLiteral("scenario"),
        QStringLiteral("Writes the simulator's scenario to the file."), QStringLiteral("file"));
    const QCommandLineOption controle(QStringLiteral("control"),
        QStringLiteral("The simulator's control socket (with --scenario)."),
        QStringLiteral("socket"));
    const QCommandLineOption semRoteiro(QStringLiteral("no-script"),
        QStringLiteral("The scenario without the script (with --scenario)."));
    const QCommandLineOption resumo(
        QStringLiteral("summary"), QStringLiteral("Prints the counts of the last run."));
    parser.addOptions({ pasta, logon, novaExecucao, porta, cenario, controle, semRoteiro, resumo });
    parser.process(app);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    if (!parser.isSet(pasta)) {
        erros << "portaris-demo: --folder is required\n";
        return 2;
    }
    bool portaOk = false;
    const uint numeroPorta = parser.value(porta).toUInt(&portaOk);
    if (!portaOk || numeroPorta == 0 || numeroPorta > 65535) {
        erros << "portaris-demo: --port takes a TCP port (1-65535)\n";
        return 2;
    }

    if (parser.isSet(resumo)) {
        const auto r = DemoBanco::Resumo(parser.value(pasta));
        if (!r.ok()) {
            erros << "portaris-demo: " << r.erro().mensagem << "\n";
            return 1;
        }
        saida << SiteDemo::TextoResumo(*r);
        return 0;
    }

    if (parser.isSet(cenario)) {
        SiteDemo::OpcoesCenario o;
        o.portaTcp = quint16(numeroPorta);
        o.controle = parser.value(controle);
        o.comRoteiro = !parser.isSet(semRoteiro);
        QFile arquivo(parser.value(cenario));
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || arquivo.write(SiteDemo::Cenario(o).toUtf8()) < 0 || !arquivo.flush()) {
            erros << "portaris-demo: cannot write " << arquivo.fileName() << ": "
                  << arquivo.errorString() << "\n";
            return 1;
        }
        if (o.comRoteiro) {
            saida << "The script (seconds after the simulator's start):\n";
            for (const SiteDemo::Passo &p : SiteDemo::Roteiro())
                if (!p.descricao.isEmpty())
                    saida << QStringLiteral("%1 s  %2. ").arg(p.ms / 1000.0, 6, 'f', 1).arg(p.etapa)
                          << p.descricao << "\n";
            saida << "the script ends after " << SiteDemo::FimDoRoteiroMs / 1000 << " s\n";
        }
        return 0;
    }

    DemoBanco::Opcoes opcoes;
    opcoes.pedirLogon = parser.isSet(logon);
    opcoes.novaExecucao = parser.isSet(novaExecucao);
    opcoes.portaTcp = quint16(numeroPorta);
    const DemoBanco::Resultado r = DemoBanco::Preparar(parser.value(pasta), opcoes);
    if (!r.anterior.isEmpty())
        saida << "an older demo database was put aside: " << r.anterior << "\n";
    if (!r.ok) {
        erros << "portaris-demo: " << r.erro << "\n";
        return 1;
    }
    saida << (r.criado ? "demo database created: " : "demo database kept: ") << r.arquivo << "\n"
          << "operator: " << DemoBanco::kLoginOperador
          << " / password: " << DemoBanco::kSenhaOperador << "\n";
    return 0;
}
