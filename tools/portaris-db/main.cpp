// portaris-db: the installer's and the tests' tool for the shared database.
//
//   portaris-db create   --engine sqlite --location /var/lib/portaris/Portaris.db
//   portaris-db describe --engine postgresql --location dbhost:5432 --database portaris
//   portaris-db version  ...
//   portaris-db create   --version 1.9.0 ...   (the oldest schema the updater upgrades)
//   portaris-db upgrade  --engine sqlite --location old.db [--to 1.39.0]
//
// upgrade runs the updater's database item without its window and prints its
// result code and the versions before and after. Like the updater, it
// remembers a location that worked in the settings store ("DB Path").
//
// PostgreSQL credentials come from the environment (PORTARIS_DB_USER and
// PORTARIS_DB_PASSWORD, else libpq's PGUSER and PGPASSWORD) or, with
// --ask-password, from a prompt; never from the command line.
//
//   portaris-db alarm-mail --server smtp.site.example --user alarme@site.example --ask-password
//   portaris-db alarm-mail --off
//   portaris-db alarm-mail                      (prints the account, never its password)
//
// alarm-mail stores the monitor's alarm e-mail account in the settings store
// of this machine (PORTARIS_HOME) and switches the mail on, or off with
// --off. An option not given keeps its stored value. The password, from the
// prompt or from PORTARIS_ALARM_MAIL_PASSWORD, is stored enciphered.
//
//   portaris-db connection --engine postgresql --location dbhost:5432
//                          --user portaris --ask-password      (one line)
//   portaris-db connection --engine sqlite --location /var/lib/portaris/Portaris.db
//   portaris-db connection --untried ...        (stores it without opening it)
//   portaris-db connection                      (prints it, never the password)
//
// connection stores the station's database connection in the settings store
// of this machine, as the connection window does on OK (server, user and
// password enciphered, the provider as it is), for a station without a
// display. The password comes from the prompt or PORTARIS_DB_PASSWORD. The
// programs always open the PostgreSQL database "portaris". The database is
// opened with it first, as the programs will open it, and a connection that
// does not open is refused with the reason; --untried stores it unopened.

#include "CAtualizaBD.h"
#include "Catalogo.h"
#include "CriacaoBanco.h"
#include "EsquemaAtual.h"
#include "EsquemaInicial.h"
#include "LimiteArquivos.h"
#include "ProgramFolder.h"
#include "VersoesBD.h"
#include "modDataBaseConexao.h"
#include "modRegistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

using namespace platform::database;

namespace {

// The stream is built on first use and then shared by every function here. It buffers, so the text
// may reach standard output only when the program ends.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

// The password prompt goes here along with the errors, so standard output carries results alone
// and the text of describe can be redirected to a file with --ask-password in use.
QTextStream &erros()
{
    static QTextStream s(stderr);
    return s;
}

// Reads one line from standard input, hiding what is typed when that input is a terminal. A piped
// password works too: the terminal steps are then skipped. End of input gives a null string, which
// the callers pass on as an empty password.
QString lerSenha()
{
    erros() << "Password: " << Qt::flush;
    termios antes {};
    // tcgetattr does two jobs: it confirms that the terminal's settings can be read, and it fills
    // antes, which is needed to put them back. If it fails, echo is left alone.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        // Echo is cleared in a copy, so antes still holds the settings found at the start.
        termios sem = antes;
        sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sem);
    }
    // The stream reads ahead, so piped lines after the first are lost when it goes away. This
    // suffices because main asks for at most one password in a run.
    QTextStream entrada(stdin);
    const QString senha = entrada.readLine();
    if (terminal) {
        // Without this the user's shell would stay without echo after the program ends. The line
        // break stands in for the Enter key, which was not echoed.
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        erros() << "\n" << Qt::flush;
    }
    return senha;
}

// A variable that is set but empty counts as missing: with PORTARIS_DB_USER="" and PGUSER=ana the
// answer is "ana". When both are missing the answer is an empty string, not an error.
QString ambiente(const char *nome, const char *alternativo)
{
    const QString v = qEnvironmentVariable(nome);
    return v.isEmpty() ? qEnvironmentVariable(alternativo) : v;
}

// Prints the reason with the kind of error and returns 1, so a caller can end with "return
// falhar(...)". Exit code 1 stands for work that failed, 2 for arguments that cannot be used.
int falhar(const QString &oque, const ErroBanco &e)
{
    erros() << "portaris-db: " << oque << ": " << e.mensagem << " (" << nomeTipoErro(e.tipo)
            << ")\n";
    return 1;
}

// Takes a connection that is not open yet and opens it once there is a database to open. An empty
// versao means the current schema; otherwise just the current and the initial version are
// accepted, since the steps between them exist only as upgrades.
int criar(Conexao &c, const ParametrosConexao &p, const QString &versao)
{
    // The version is checked before anything else, so a wrong one is refused before a database is
    // made on the server or a file on disk.
    const bool inicial = versao == QLatin1String(EsquemaInicial::Versao);
    if (!versao.isEmpty() && !inicial && versao != QLatin1String(EsquemaAtual::Versao)) {
        erros() << "portaris-db: a new database is created at " << EsquemaAtual::Versao << " or "
                << EsquemaInicial::Versao << "\n";
        return 2;
    }
    // A PostgreSQL connection needs a database that already exists, so it is made first, through a
    // call that takes the parameters and not c. For SQLite the file is left to abrir, as main sets
    // criarArquivo for this command.
    if (motorDoProvedor(p.provedor) == Motor::PostgreSQL) {
        bool criado = false;
        if (ErroBanco e = criarBancoPostgreSQL(p, &criado); !e.ok())
            return falhar(QStringLiteral("cannot create the database"), e);
    }
    if (ErroBanco e = c.abrir(p); !e.ok())
        return falhar(QStringLiteral("cannot open the database"), e);
    // The schema is asked for by the engine of the open connection, so this has to come after
    // abrir.
    const Esquema &esquema
        = inicial ? EsquemaInicial::esquema1_9_0(c.motor()) : EsquemaAtual::esquema(c.motor());
    if (ErroBanco e = criarEsquema(c, esquema); !e.ok())
        return falhar(QStringLiteral("cannot create the schema"), e);
    saida() << "created a " << esquema.versao() << " database (" << nomeMotor(c.motor()) << ")\n";
    return 0;
}

// Never reports an error: each case without a version gives a text in parentheses, so atualizar
// can print a before and an after even when the database does not open. It uses a connection of
// its own, apart from the updater's.
QString versaoDoBanco(const ParametrosConexao &p)
{
    Conexao c;
    if (!c.abrir(p).ok())
        return QStringLiteral("(cannot open)");
    Registros r = c.consultar(QStringLiteral("SELECT Versao FROM Configuracoes"));
    if (!r.ok() || r.vazio())
        return QStringLiteral("(none)");
    // A settings row whose version is null is told apart from a missing row, which gave "(none)"
    // above.
    return r.nulo(QStringLiteral("Versao")) ? QStringLiteral("(null)")
                                            : r.texto(QStringLiteral("Versao"));
}

// Hands the work to CAtualizaBD and reports on it. An empty alvo leaves indiceAlvo without a
// value, so no target is set; a version that is not in the list is refused before the database is
// touched.
int atualizar(const ParametrosConexao &p, const QString &alvo)
{
    std::optional<int> indiceAlvo;
    if (!alvo.isEmpty()) {
        indiceAlvo = VersoesBD::indiceDaVersao(alvo);
        if (!indiceAlvo) {
            erros() << "portaris-db: unknown version " << alvo << "\n";
            return 2;
        }
    }
    // Has to be read before Atualizar runs, since the upgrade changes the stored version.
    const QString antes = versaoDoBanco(p);
    CAtualizaBD item;
    const bool postgres = motorDoProvedor(p.provedor) == Motor::PostgreSQL;
    // The updater takes the engine as a number: 1 for PostgreSQL, 0 for SQLite.
    item.SetTipoBancoDados(postgres ? 1 : 0);
    item.Setprovedor(p.provedor);
    item.SetCaminhoArquivo(p.local);
    item.SetNomeBanco(p.banco);
    // With no user in the environment the updater is given no credentials at all, rather than
    // empty ones.
    if (postgres && !p.usuario.isEmpty())
        item.SetCredenciais(p.usuario, p.senha);
    item.SetVersaoAlvo(indiceAlvo);
    const int resultado = item.Atualizar();
    // The version before appears twice, as the text read above and as the index the updater itself
    // found. The version after is read from the database again and not taken from the updater, so
    // it shows what was really stored.
    saida() << "result " << resultado << "\n"
            << "version before " << antes << " (index "
            << item.GetDadosArquivoAtualizado().VersaoOriginal << ")\n"
            << "version after " << versaoDoBanco(p) << "\n";
    // Notices are printed but do not change the exit code.
    for (const auto &aviso : item.avisos())
        saida() << "passed over: " << aviso << "\n";
    if (!item.falha().isEmpty())
        erros() << "portaris-db: " << item.falha() << "\n";
    // A database that was already up to date counts as success, so a script can run upgrade again
    // without harm to its flow.
    return resultado == rbdAtualizado || resultado == rbdJaAtualizado ? 0 : 1;
}

// Runs the four commands that work on a database. The parameter versao means the schema to create
// for create and the version to stop at for upgrade; describe and version ignore it.
int executar(const QString &comando, const ParametrosConexao &p, const QString &versao)
{
    // create and upgrade branch off before the open below: create may first have to make the
    // database, and upgrade works through connections of its own.
    Conexao c;
    if (comando == QLatin1String("create"))
        return criar(c, p, versao);
    if (comando == QLatin1String("upgrade"))
        return atualizar(p, versao);
    if (ErroBanco e = c.abrir(p); !e.ok())
        return falhar(QStringLiteral("cannot open the database"), e);
    if (comando == QLatin1String("describe")) {
        ErroBanco e;
        const auto texto = textoDoBanco(c, &e);
        if (!texto)
            return falhar(QStringLiteral("cannot read the schema"), e);
        saida() << *texto;
        return 0;
    }
    // Only the version command gets this far, because main admits no other name.
    Registros r = c.consultar(QStringLiteral("SELECT Versao FROM Configuracoes"));
    if (!r.ok())
        return falhar(QStringLiteral("cannot read the version"), r.erro());
    // A query that succeeds without a row is a different failure from one the engine refuses, so
    // it has its own message.
    if (r.vazio()) {
        erros() << "portaris-db: the settings row is missing\n";
        return 1;
    }
    saida() << r.texto(QStringLiteral("Versao")) << "\n";
    return 0;
}

// An optional without a value means that the option was not given, while an empty string is a
// value that was given. main fills the members by position, so their order here must match the
// list there.
struct OpcoesEmailAlarme
{
    std::optional<QString> servidor, porta, usuario, remetente, tempoLimite, senha;
    bool desligar = false;
};

// The option's value when it is a whole number within the bounds.
bool numeroEntre(const std::optional<QString> &valor, int minimo, int maximo)
{
    // An option that was not given passes. For one that was, toInt clears ok on text such as
    // "abc", and the bounds decide the rest: "0" with a minimum of 1 converts well but is refused.
    bool ok = false;
    const int n = valor ? valor->toInt(&ok) : 0;
    return !valor || (ok && n >= minimo && n <= maximo);
}

// Checks all the options first, then stores the ones given, then prints the account. With no
// option at all it goes straight to the printing, so the same function serves as the query.
int emailAlarme(const OpcoesEmailAlarme &o)
{
    using namespace modRegistry::Configuracoes;
    for (const auto *v : { &o.servidor, &o.usuario, &o.remetente }) {
        if (*v
            && (v->value().isEmpty()
                || v->value().contains(
                    QRegularExpression(QStringLiteral("[\\s<>\\x00-\\x1f\\x7f]"))))) {
            erros() << "portaris-db: a server, user or sender is one word without blanks, "
                       "\"<\" or \">\"\n";
            return 2;
        }
    }
    if (!numeroEntre(o.porta, 1, 65535) || !numeroEntre(o.tempoLimite, 1, 3600)) {
        erros() << "portaris-db: the port is 1 to 65535 and the timeout 1 to 3600 seconds\n";
        return 2;
    }
    // Pairs each setting with the option that changes it, so the two loops below need no code per
    // setting. A new option needs a row here as well as a member in the struct.
    const std::pair<const modRegistry::Configuracao *, const std::optional<QString> *> valores[]
        = { { &EmailAlarmeServidor, &o.servidor }, { &EmailAlarmePorta, &o.porta },
              { &EmailAlarmeUsuario, &o.usuario }, { &EmailAlarmeSenha, &o.senha },
              { &EmailAlarmeRemetente, &o.remetente },
              { &EmailAlarmeTempoLimite, &o.tempoLimite } };
    // Any option given counts as a change, --off by itself included. A change without --off also
    // switches the mail on, so giving just --port does that too.
    bool mudou = o.desligar;
    for (const auto &[configuracao, valor] : valores)
        mudou = mudou || valor->has_value();
    if (mudou) {
        // The mail cannot be switched on without a server, either given now or stored earlier.
        // Switching it off needs none.
        if (!o.desligar && !o.servidor
            && modRegistry::Ler(EmailAlarmeServidor).trimmed().isEmpty()) {
            erros() << "portaris-db: give --server: no alarm mail server is stored\n";
            return 2;
        }
        // Options that were not given are skipped. A failure ends the loop at once, and the values
        // written before it stay stored.
        for (const auto &[configuracao, valor] : valores) {
            platform::Outcome falha;
            if (*valor && !modRegistry::Gravar(*configuracao, **valor, &falha)) {
                erros() << "portaris-db: cannot store " << configuracao->nome << ": "
                        << falha.message << "\n";
                return 1;
            }
        }
        // The switch is written last: if one of the values above could not be stored, the mail
        // stays on or off as it was.
        platform::Outcome falha;
        if (!modRegistry::Gravar(
                EmailAlarmeAtivo, o.desligar ? QStringLiteral("0") : QStringLiteral("1"), &falha)) {
            erros() << "portaris-db: cannot store " << EmailAlarmeAtivo.nome << ": "
                    << falha.message << "\n";
            return 1;
        }
    }
    // What the monitor will read, the password only as whether it is there.
    const bool ligado = modRegistry::Ler(EmailAlarmeAtivo).trimmed() == QLatin1String("1");
    // The values are read back from the store instead of being taken from the options, so settings
    // that were not given now are shown as well.
    saida() << "alarm mail " << (ligado ? "on" : "off") << "\n"
            << "server " << modRegistry::Ler(EmailAlarmeServidor) << "\n"
            << "port " << modRegistry::Ler(EmailAlarmePorta) << "\n"
            << "user " << modRegistry::Ler(EmailAlarmeUsuario) << "\n"
            << "password " << (modRegistry::Ler(EmailAlarmeSenha).isEmpty() ? "none" : "stored")
            << "\n"
            << "sender "
            << (modRegistry::Ler(EmailAlarmeRemetente).isEmpty()
                       ? QStringLiteral("(the user)")
                       : modRegistry::Ler(EmailAlarmeRemetente))
            << "\n"
            << "timeout " << modRegistry::Ler(EmailAlarmeTempoLimite) << "\n";
    return 0;
}

// What the station's programs will open, the password only as whether it is
// there.
void mostrarConexao()
{
    // The provider is read on its own because its stored name is printed as it stands, next to the
    // engine it leads to.
    const QString provedor = modRegistry::Ler(modRegistry::Configuracoes::Provedor).trimmed();
    const modDataBase::DadosConexao dados = modDataBase::DadosGravados();
    // This is an optional: a provider that belongs to no engine leaves it empty. The comparison
    // with PostgreSQL further down is then simply false.
    const auto motor = motorDoProvedor(provedor);
    saida() << "engine "
            << (motor ? nomeMotor(*motor) : QStringLiteral("(none: the connection window asks)"))
            << " (provider " << (provedor.isEmpty() ? QStringLiteral("none") : provedor) << ")\n"
            << "location " << dados.servidor << "\n";
    // SQLite has no user or password to show. The database name is the default of
    // ParametrosConexao, because a name is not among the values that GravarConexao is given.
    if (motor == Motor::PostgreSQL)
        saida() << "database " << ParametrosConexao().banco << "\n"
                << "user " << dados.usuario << "\n"
                << "password " << (dados.senha.isEmpty() ? "none" : "stored") << "\n";
}

// Opens the database as the station's programs will with these settings:
// a connection they cannot open would only make the monitor's service start
// again and again. Empty when it opens, else the engine's reason.
QString tentarConexao(
    const QString &local, const QString &usuario, const QString &senha, const QString &provedor)
{
    // The connection lives just for this trial. It gets its parameters through ParametrosDaConexao
    // from the same values that are about to be stored, so the trial and the stored settings
    // agree.
    Conexao c;
    const ErroBanco e = c.abrir(modDataBase::ParametrosDaConexao(
        local, usuario, senha, provedor, ParametrosConexao().banco));
    return e.ok() ? QString() : e.mensagem;
}

// Without nova it only prints the stored connection, and semTentar plays no part. With nova it
// checks, tries and stores in that order, so a refusal at an earlier step leaves the stored
// connection as it was, and then prints the result.
int conexaoDaEstacao(const std::optional<ParametrosConexao> &nova, bool semTentar)
{
    if (nova) {
        const bool postgres = motorDoProvedor(nova->provedor) == Motor::PostgreSQL;
        QString local = nova->local.trimmed();
        if (local.isEmpty()) {
            erros() << "portaris-db: give --location (the database file, or the server as host or "
                       "host:port)\n";
            return 2;
        }
        if (postgres && nova->usuario.trimmed().isEmpty()) {
            erros() << "portaris-db: give --user for the PostgreSQL server\n";
            return 2;
        }
        // The name is compared with the default regardless of case. Leaving --database out passes,
        // since main then supplies that option's default.
        if (postgres && nova->banco.compare(ParametrosConexao().banco, Qt::CaseInsensitive) != 0) {
            erros() << "portaris-db: the programs always open the database \""
                    << ParametrosConexao().banco << "\"\n";
            return 2;
        }
        // A relative path is resolved against the folder this tool runs in, because the programs
        // that read the setting may start in another: "dados/p.db" typed in /srv becomes
        // "/srv/dados/p.db" before arquivoSQLite gets it.
        if (!postgres)
            local = ParametrosConexao::arquivoSQLite(QFileInfo(local).absoluteFilePath());
        // For SQLite the user and password are emptied, so values given along with it are not
        // stored.
        const QString usuario = postgres ? nova->usuario.trimmed() : QString();
        const QString senha = postgres ? nova->senha : QString();
        // The trial comes before GravarConexao, so a connection that fails it never replaces the
        // one in the store.
        if (!semTentar) {
            if (const QString motivo = tentarConexao(local, usuario, senha, nova->provedor);
                !motivo.isEmpty()) {
                erros() << "portaris-db: the connection was not stored: the programs could not "
                           "open the database with it: "
                        << motivo
                        << "\n(--untried stores it without trying, for a server that is not "
                           "up yet)\n";
                return 1;
            }
        }
        QString erro;
        if (!modDataBase::GravarConexao(local, usuario, senha, nova->provedor, &erro)) {
            erros() << "portaris-db: cannot store the connection: " << erro;
            return 1;
        }
    }
    mostrarConexao();
    return 0;
}

} // namespace

// Reads the options and leads to one of three paths: connection, alarm-mail, or executar for the
// database commands. Each path gathers its own credentials. What they return is the exit code; no
// event loop is started.
int main(int argc, char *argv[])
{
    // These calls act on the process as a whole, so they come before any step that could write a
    // file.
    platform::ProgramFolder::shareNewFilesWithGroup();
    platform::EscritaAlemDoLimiteFalha();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a new Portaris database, upgrades one, describes a database's "
                       "schema or prints its version; stores the monitor's alarm e-mail account "
                       "or the station's database connection in this machine's settings.\n"
                       "PostgreSQL credentials: PORTARIS_DB_USER/PORTARIS_DB_PASSWORD or "
                       "PGUSER/PGPASSWORD, or --ask-password. The alarm account's password: "
                       "PORTARIS_ALARM_MAIL_PASSWORD or --ask-password."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
        QStringLiteral("create | upgrade | describe | version | alarm-mail | connection"));
    const QCommandLineOption motor(QStringLiteral("engine"),
        QStringLiteral("sqlite or postgresql."), QStringLiteral("engine"));
    const QCommandLineOption provedor(QStringLiteral("provider"),
        QStringLiteral("A stored provider name instead of --engine (e.g. SQLOLEDB.1)."),
        QStringLiteral("provider"));
    const QCommandLineOption local(QStringLiteral("location"),
        QStringLiteral("SQLite: the database file or its folder. PostgreSQL: host, host:port "
                       "or the server's socket folder."),
        QStringLiteral("location"));
    const QCommandLineOption banco(QStringLiteral("database"),
        QStringLiteral("PostgreSQL database (default portaris)."), QStringLiteral("name"),
        QStringLiteral("portaris"));
    const QCommandLineOption pedirSenha(QStringLiteral("ask-password"),
        QStringLiteral("Ask for the PostgreSQL password (alarm-mail: the account's password; "
                       "connection: the password stored for the station)."));
    // This name takes a value and means the schema's version. QCommandLineParser::addVersionOption
    // would claim the same name, so the two cannot be used together.
    const QCommandLineOption versao(QStringLiteral("version"),
        QStringLiteral("create: the schema version (6.3.7, or 1.9.0 for the oldest one the updater "
                       "upgrades)."),
        QStringLiteral("version"));
    const QCommandLineOption ate(QStringLiteral("to"),
        QStringLiteral("upgrade: stop at this version and stamp it (checks of the steps)."),
        QStringLiteral("version"));
    const QCommandLineOption servidor(QStringLiteral("server"),
        QStringLiteral("alarm-mail: the SMTP server (implicit TLS)."), QStringLiteral("host"));
    const QCommandLineOption porta(QStringLiteral("port"),
        QStringLiteral("alarm-mail: the server's port (465)."), QStringLiteral("port"));
    const QCommandLineOption usuario(QStringLiteral("user"),
        QStringLiteral("alarm-mail: the account's user. connection: the PostgreSQL user."),
        QStringLiteral("user"));
    const QCommandLineOption remetente(QStringLiteral("sender"),
        QStringLiteral("alarm-mail: the sender's address (default: the user)."),
        QStringLiteral("address"));
    const QCommandLineOption tempoLimite(QStringLiteral("timeout"),
        QStringLiteral("alarm-mail: seconds a connection or a stalled exchange may take (30)."),
        QStringLiteral("seconds"));
    const QCommandLineOption desligar(
        QStringLiteral("off"), QStringLiteral("alarm-mail: switch the alarm mail off."));
    const QCommandLineOption semTentar(QStringLiteral("untried"),
        QStringLiteral("connection: store it without opening the database first (a server "
                       "that is not up yet)."));
    parser.addOptions({ motor, provedor, local, banco, pedirSenha, versao, ate, servidor, porta,
        usuario, remetente, tempoLimite, desligar, semTentar });
    // On an unknown option, a missing value or --help this call ends the program itself, so the
    // code below only sees options that were declared.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there is no argument, where at(0) would be out of range.
    // The size check then refuses both no command and more than one.
    const QString comando = args.value(0);
    if (args.size() != 1
        || !QStringList { QStringLiteral("create"), QStringLiteral("upgrade"),
            QStringLiteral("describe"), QStringLiteral("version"), QStringLiteral("alarm-mail"),
            QStringLiteral("connection") }
                .contains(comando)) {
        erros() << "portaris-db: give one command: create, upgrade, describe, version, "
                   "alarm-mail or connection (see --help)\n";
        return 2;
    }
    // Handled apart from the database commands because the user comes from --user here, and the
    // password does not fall back on PGPASSWORD.
    if (comando == QLatin1String("connection")) {
        // One of engine, provider or location has to be given for a connection to be stored.
        // Without them the command only prints.
        if (!parser.isSet(motor) && !parser.isSet(provedor) && !parser.isSet(local))
            return conexaoDaEstacao(std::nullopt, true);
        ParametrosConexao p;
        // A given --provider wins over --engine. An engine name that is not known leaves the
        // provider empty, for the check below to refuse.
        p.provedor = parser.isSet(provedor)    ? parser.value(provedor).trimmed()
            : motorDoNome(parser.value(motor)) ? provedorPadrao(*motorDoNome(parser.value(motor)))
                                               : QString();
        if (!motorDoProvedor(p.provedor)) {
            erros() << "portaris-db: give --engine sqlite|postgresql or a known --provider\n";
            return 2;
        }
        p.local = parser.value(local);
        p.banco = parser.value(banco);
        p.usuario = parser.value(usuario);
        // For SQLite there is no prompt, even with --ask-password.
        if (motorDoProvedor(p.provedor) == Motor::PostgreSQL)
            p.senha = parser.isSet(pedirSenha) ? lerSenha()
                                               : qEnvironmentVariable("PORTARIS_DB_PASSWORD");
        return conexaoDaEstacao(p, parser.isSet(semTentar));
    }
    if (comando == QLatin1String("alarm-mail")) {
        // Turns an option into the form OpcoesEmailAlarme expects: no value when it was not given,
        // else its text without blanks around it.
        const auto opcao = [&parser](const QCommandLineOption &o) {
            return parser.isSet(o) ? std::optional<QString>(parser.value(o).trimmed())
                                   : std::nullopt;
        };
        // The nullopt holds the place of the password, which is filled in below and is not
        // trimmed, as blanks may be part of it.
        OpcoesEmailAlarme o { opcao(servidor), opcao(porta), opcao(usuario), opcao(remetente),
            opcao(tempoLimite), std::nullopt, parser.isSet(desligar) };
        // The prompt wins over the environment. A variable that is set but empty does count here,
        // unlike in ambiente, and stores an empty password.
        if (parser.isSet(pedirSenha))
            o.senha = lerSenha();
        else if (qEnvironmentVariableIsSet("PORTARIS_ALARM_MAIL_PASSWORD"))
            o.senha = qEnvironmentVariable("PORTARIS_ALARM_MAIL_PASSWORD");
        return emailAlarme(o);
    }
    ParametrosConexao p;
    if (parser.isSet(provedor)) {
        p.provedor = parser.value(provedor);
    } else if (const auto m = motorDoNome(parser.value(motor))) {
        p.provedor = provedorPadrao(*m);
    }
    if (!motorDoProvedor(p.provedor)) {
        erros() << "portaris-db: give --engine sqlite|postgresql or a known --provider\n";
        return 2;
    }
    p.local = parser.value(local);
    p.banco = parser.value(banco);
    // Set for create alone, so a mistyped path given to describe, version or upgrade is not a
    // request for a new file.
    p.criarArquivo = comando == QLatin1String("create");
    // A location is demanded for SQLite only; for PostgreSQL an empty one is passed on as it is.
    if (motorDoProvedor(p.provedor) == Motor::PostgreSQL) {
        p.usuario = ambiente("PORTARIS_DB_USER", "PGUSER");
        p.senha = parser.isSet(pedirSenha) ? lerSenha()
                                           : ambiente("PORTARIS_DB_PASSWORD", "PGPASSWORD");
    } else if (p.local.isEmpty()) {
        erros() << "portaris-db: give --location with the database file\n";
        return 2;
    }
    // Both options share one parameter of executar: upgrade gets --to, the other commands get
    // --version.
    return executar(
        comando, p, comando == QLatin1String("upgrade") ? parser.value(ate) : parser.value(versao));
}
