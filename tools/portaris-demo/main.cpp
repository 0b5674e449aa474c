// portaris-demo: prepares the demo installation the README's demo command
// runs the monitor on.
//
//   portaris-demo --folder ./demo-home [--logon] [--terminals]
//
// The database is made once in the folder (Portaris.db); later runs keep it
// and only store the settings again. --logon makes the monitor ask for the
// operator's logon; --terminals gives a database without terminals the
// demo's simulated ones.

#include "DemoBanco.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("portaris-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares the demo database and settings."));
    parser.addHelpOption();
    const QCommandLineOption pasta(QStringLiteral("folder"),
        QStringLiteral("The demo's program folder."), QStringLiteral("folder"));
    const QCommandLineOption logon(
        QStringLiteral("logon"), QStringLiteral("The monitor asks for the operator's logon."));
    const QCommandLineOption terminais(QStringLiteral("terminals"),
        QStringLiteral("Registers the simulated terminals the demo command starts."));
    parser.addOptions({ pasta, logon, terminais });
    parser.process(app);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    if (!parser.isSet(pasta)) {
        erros << "portaris-demo: --folder is required\n";
        return 2;
    }
    const DemoBanco::Resultado r
        = DemoBanco::Preparar(parser.value(pasta), parser.isSet(logon), parser.isSet(terminais));
    if (!r.ok) {
        erros << "portaris-demo: " << r.erro << "\n";
        return 1;
    }
    saida << (r.criado ? "demo database created: " : "demo database kept: ") << r.arquivo << "\n"
          << "operator: " << DemoBanco::kLoginOperador
          << " / password: " << DemoBanco::kSenhaOperador << "\n";
    return 0;
}
