// portaris-site: makes the soak's site (the demo site grown, its people with
// a card each) in a database portaris-db created, and writes the settings a
// monitor station copies to reach it, to try the monitor by hand on a site
// of either engine.
//
//   portaris-site --home DIR --engine sqlite --location FILE [options]
//   portaris-site --home DIR --engine postgresql --location HOST:PORT --user USER [options]

#include "SiteSoak.h"

#include <Conexao.h>
#include <modDataBaseConexao.h>
#include <modRegistry.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Works in the order open, fill, save: the connection settings are written only after the database
// has opened and SiteSoak::Criar has succeeded, so a run that fails earlier never reaches them.
// The exit code is 2 when a required option is missing, 1 when a step fails and 0 at the end.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Makes the soak's site in an empty database."));
    p.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
        QStringLiteral("Folder of the site's settings (registry.ini)."), QStringLiteral("dir"));
    const QCommandLineOption motor(QStringLiteral("engine"), QStringLiteral("sqlite or postgresql"),
        QStringLiteral("engine"), QStringLiteral("sqlite"));
    const QCommandLineOption local(QStringLiteral("location"),
        QStringLiteral("The SQLite file or HOST:PORT."), QStringLiteral("location"));
    const QCommandLineOption usuario(
        QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"));
    const QCommandLineOption terminais(QStringLiteral("terminals"),
        QStringLiteral("Terminals (6 the demo's; 0 none)."), QStringLiteral("n"),
        QStringLiteral("6"));
    const QCommandLineOption pessoas(QStringLiteral("people"),
        QStringLiteral("People beyond the demo's."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption porta(QStringLiteral("port"),
        QStringLiteral("The terminals' TCP port."), QStringLiteral("port"), QStringLiteral("3570"));
    const QCommandLineOption sensor(QStringLiteral("sensor-door"),
        QStringLiteral("A door beyond the sixth with a sensor."), QStringLiteral("n"),
        QStringLiteral("0"));
    p.addOptions({ home, motor, local, usuario, terminais, pessoas, porta, sensor });
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only options declared above.
    p.process(app);
    QTextStream erros(stderr);
    if (!p.isSet(home) || !p.isSet(local)) {
        erros << "portaris-site: --home and --location are required\n";
        return 2;
    }
    QDir().mkpath(p.value(home));
    // The calls that write the settings take no folder, so the home goes through the environment
    // and has to be set before them.
    qputenv("PORTARIS_HOME", QFile::encodeName(p.value(home)));
    // The match is exact and case-sensitive: any value but "postgresql" selects SQLite.
    const bool postgres = p.value(motor) == QLatin1String("postgresql");
    const QString provedor = postgres ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite");
    // The password is left empty. The same parametros open the database here and are saved at the
    // end, so the settings describe the connection that worked.
    const auto parametros = modDataBase::ParametrosDaConexao(
        p.value(local), p.value(usuario), QString(), provedor, QStringLiteral("portaris"));
    platform::database::Conexao c;
    if (const auto e = c.abrir(parametros); !e.ok()) {
        erros << "portaris-site: cannot open the database: " << e.mensagem << "\n";
        return 1;
    }
    SiteSoak::Opcoes o;
    // toInt() gives 0 for text that is no number, and max() raises negatives to 0, so "-3" and
    // "abc" both mean no terminals.
    o.terminais = std::max(p.value(terminais).toInt(), 0);
    o.pessoas = p.value(pessoas).toInt();
    o.portaTcp = p.value(porta).toInt();
    o.portaComSensor = p.value(sensor).toInt();
    o.arquivoExportacao = QDir(p.value(home)).filePath(QStringLiteral("export.txt"));
    if (const auto e = SiteSoak::Criar(c, o); !e.ok()) {
        erros << "portaris-site: cannot make the site: " << e.mensagem << "\n";
        return 1;
    }
    QString erro;
    // The || stops at the first failure: the language is not written when the connection could not
    // be saved.
    if (!modDataBase::GravarConexao(
            parametros.local, parametros.usuario, parametros.senha, provedor, &erro)
        || !modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QStringLiteral("1"))) {
        erros << "portaris-site: cannot write the settings: " << erro << "\n";
        return 1;
    }
    return 0;
}
