/*
 * Runs the monitor's start sequence against a test database and checks how it ends. A test
 * prepares the stored language, the settings rows and, where needed, the terminals, then calls
 * iniciar(), which runs SequenciaInicio with windows that merely count their calls. The outcome is
 * read from several places: the returned FimInicio, the message boxes recorded in caixa, the
 * window counters, the rows left in the tables and the debug trace. The context, the windows and
 * caixa live as long as the test, so a test that starts more than once resets what it compares.
 * The last part also launches the built programs as child processes, with their own home folders,
 * to check them together on one database.
 */
#include "../CaminhoConstruido.h"
#include "../RegistroCapturado.h"
#include "AmbienteInicio.h"
#include "ProgramaMonitor.h"

#include "SequenciaInicio.h"
#include "Transacao.h"
#include "comum/RegistroDebug.h"
#include "modRegistry.h"
#include "motor/GravadorRegistros.h"
#include "motor/LimpezaEstacao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {

using namespace teste;
using platform::database::Conexao;
using platform::database::ParametrosConexao;

// Windows that answer at once and remember what was asked of them.
class JanelasGravadoras : public IJanelasInicio
{
public:
    // The answer is the language offset itself. Zero is the value the cancel test gives, and also
    // the offset of language 1, so a cancel and a choice of Portuguese look alike here.
    qint32 RecebeIdioma() override
    {
        ++idiomaPedido;
        return respostaIdioma;
    }
    // Plays the logon window: it fills in the operator before answering true, so the sequence
    // finds somebody logged in when it goes on. On false the context stays untouched. Operator 7,
    // Ana, is the one the logon tests also put in the database.
    bool MostrarLogon() override
    {
        ++logonMostrado;
        if (logonAbre)
            contexto->OperadorLogado = { QStringLiteral("Ana"), QStringLiteral("ana"), 7, 0 };
        return logonAbre;
    }
    void MostrarPrincipal() override { ++principalMostrada; }

    int idiomaPedido = 0;
    qint32 respostaIdioma = 0;
    int logonMostrado = 0;
    // Set to false, the logon ends without an operator and the start is expected to return
    // SemJanela.
    bool logonAbre = true;
    int principalMostrada = 0;
    // Not owned. iniciar() sets it before the sequence runs, and MostrarLogon() dereferences it
    // without a check, so these windows need it set before a logon can succeed.
    ContextoMonitor *contexto = nullptr;
};

// The offsets do not follow the order of the language numbers: 2 gives 20000 but 3 gives 10000.
// Text after the number is ignored, so "2x" counts as 2, and "3.0" is still 3, but "3.5" is no
// language and is not cut down to 3. Numbers outside 1 to 4, empty text and words give no value,
// which is what makes the start ask.
TEST(IdiomaGravado, TheStoredLanguageIsReadByItsLeadingNumber)
{
    const std::pair<const char *, std::optional<qint32>> casos[] = {
        { "1", 0 },
        { "2", 20000 },
        { "3", 10000 },
        { "4", 50000 },
        { "03", 10000 },
        { "3.0", 10000 },
        { " 4", 50000 },
        { "2x", 20000 },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "5", std::nullopt },
        { "3.5", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(SequenciaInicio::OffsetDoIdioma(QString::fromLatin1(texto)), esperado) << texto;
}

// Fixture for the start tests. It adds the fake windows and two switches, jpeg and
// bibliotecaEmail, to what TesteInicio provides; a test changes the members first and then calls
// iniciar().
class InicioMonitor : public TesteInicio
{
protected:
    // Builds a new sequence for each call but keeps the same context and windows, so counters add
    // up over repeated starts and a connection left open by one start is still there at the next.
    FimInicio iniciar(const QStringList &argumentos = {})
    {
        OpcoesInicio opcoes;
        opcoes.argumentos = argumentos;
        // The lambda reads jpeg when the sequence asks, not when the options are built. Capturing
        // this is sound because the sequence is a temporary that ends before iniciar() returns.
        opcoes.jpegDisponivel = [this] {
            return jpeg;
        };
        opcoes.bibliotecaEmail = bibliotecaEmail;
        janelas.contexto = &contexto;
        return SequenciaInicio(contexto, janelas, opcoes).Executar();
    }

    // Nearly every test calls this first, because a start without a valid stored language opens
    // the language window. The ASSERT leaves only this helper; the calling test carries on after a
    // failed write.
    void idioma(const QString &valor)
    {
        ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
            QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Idioma"), valor));
    }

    // Reads back the same key and value that idioma() writes, to show whether a start changed it.
    QString idiomaGuardado()
    {
        return modRegistry::LerRegistroHKLM(
            QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("Idioma"));
    }

    // Counts the LOGIN entries of the whole audit trail, so a test compares totals and not what
    // the latest start added.
    qint64 entradasLogin()
    {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = 'LOGIN'"));
    }

    // Adds a terminal with its options switched off. An inactive one stays in the table but is not
    // served, so its rows must survive a start.
    void terminal(int numero, bool inativo = false)
    {
        QVariantList valores { numero, inativo };
        // The statement has 14 columns: three are literals (0, 0 and 1) and 11 are placeholders.
        // The number and the inactive flag fill two, and these nine false values fill the rest. A
        // new bound column needs this count raised too.
        valores.append(QVariantList(9, false));
        exec(QStringLiteral("INSERT INTO Zarvos (Numero, ZarvoInativo, ExibirFoto, "
                            "Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional, "
                            "ReleSirene, DuracaoSirene, Leitor1BaixaAutomatica, "
                            "Leitor2BaixaAutomatica, BalcaoBidirecional, UsaBiometria, "
                            "EquipamentoBiometria, HabMsgVerLeitor2) "
                            "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 1, ?)"),
            valores);
    }

    // This station's PORTARIS.INI: the terminals it leaves to others.
    void deixarAOutraEstacao(std::initializer_list<int> numeros)
    {
        QFile ini(QDir(home()).filePath(QStringLiteral("PORTARIS.INI")));
        // Truncating drops the list of an earlier round. With {1, 2} the section holds ZARVO1=1
        // and ZARVO2=1; with an empty list only the section header remains and no terminal is left
        // out. The file is closed when the helper returns, so its content is on disk before the
        // next start reads it.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[NaoCarregar]\n");
        for (int n : numeros)
            ini.write(QStringLiteral("ZARVO%1=1\n").arg(n).toLatin1());
    }

    // The terminals with rows left in a table, in order.
    QList<int> terminaisCom(const QString &tabela, const QString &coluna)
    {
        QList<int> numeros;
        // Names of tables and columns cannot be bound as parameters, so they are put into the
        // text: %1 is the column in both places, %2 the table.
        auto r = conexao().consultar(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(coluna, tabela));
        EXPECT_TRUE(r.ok());
        // The ok() test keeps a failed query from being walked; the caller then gets an empty list
        // besides the failed expectation.
        for (; r.ok() && !r.eof(); r.proximo())
            numeros.append(int(r.inteiro(coluna)));
        return numeros;
    }

    JanelasGravadoras janelas;
    // The defaults let a start through: the JPEG writer is usable and no e-mail library is named.
    bool jpeg = true;
    QString bibliotecaEmail;
};

// The plain successful path. Terminal 1 must exist and be active, since rows are cleared for the
// station's own terminals. There are no operators, so the main window opens without a logon.
TEST_P(InicioMonitor, AStartWithTheStoredLanguageOpensTheMainWindowAndEmptiesWhatTerminalsReported)
{
    idioma(QStringLiteral("3"));
    terminal(1);
    exec(QStringLiteral("INSERT INTO InformacaoZarvoOnline (NumeroZarvo) VALUES (1)"));
    EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
    EXPECT_EQ(janelas.idiomaPedido, 0);
    EXPECT_EQ(contexto.OffsetIdioma, 10000);
    EXPECT_EQ(modInternacional::DeslocamentoIdioma(), 10000);
    EXPECT_EQ(janelas.principalMostrada, 1);
    EXPECT_EQ(janelas.logonMostrado, 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline")), 0);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    // The offset belongs to the module and not to the fixture, so it would outlive this test and
    // shift the texts that later tests load.
    modInternacional::DefinirDeslocamento(0);
}

// The three values are those OffsetDoIdioma() rejects: nothing, 0 and a number past the last
// language. The stored value must come back as it was, so the next start asks again.
TEST_P(InicioMonitor, WithoutAStoredLanguageTheWindowAsksAndACancelStartsInPortugueseStoringNothing)
{
    for (const QString &valor : { QString(), QStringLiteral("0"), QStringLiteral("5") }) {
        idioma(valor);
        janelas.idiomaPedido = 0;
        janelas.respostaIdioma = 0;
        EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_EQ(janelas.idiomaPedido, 1) << valor.toStdString();
        EXPECT_EQ(contexto.OffsetIdioma, 0);
        // Qt treats a null and an empty string as equal, so the first round holds even though the
        // value was stored from a null string.
        EXPECT_EQ(idiomaGuardado().trimmed(), valor);
    }
}

// The match is exact: other letter case or a second argument leaves an ordinary start. The window
// opens in all four cases, so the switch adds a step and does not replace the start.
TEST_P(InicioMonitor, CompactarShrinksOnlyWhenItIsTheWholeCommandLine)
{
    const std::pair<QStringList, bool> casos[] = {
        { { QStringLiteral("/compactar") }, true },
        { { QStringLiteral("/COMPACTAR") }, false },
        { { QStringLiteral("/compactar"), QStringLiteral("x") }, false },
        { {}, false },
    };
    idioma(QStringLiteral("1"));
    for (const auto &[argumentos, compacta] : casos) {
        // Messages pile up over the starts of this loop; without the clearing, the 2207 of the
        // first round would show up in the others.
        caixa->pedidos.clear();
        EXPECT_EQ(iniciar(argumentos), FimInicio::JanelaAberta)
            << argumentos.join(QLatin1Char(' ')).toStdString();
        // mensagens() keeps just the numbers it is given. Asking for 2205 as well makes the
        // equality also prove that 2205 was not shown.
        EXPECT_EQ(mensagens({ 2205, 2207 }), compacta ? QList<qint32> { 2207 } : QList<qint32> {})
            << argumentos.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(contexto.Conexao().aberta());
    }
}

// Another version stops the start before a window opens, and the connection that was opened to
// read the version is closed again.
TEST_P(InicioMonitor, ADatabaseOfAnotherVersionEndsTheStartWithItsMessage)
{
    idioma(QStringLiteral("1"));
    exec(QStringLiteral("UPDATE Configuracoes SET Versao = '6.3.6'"));
    EXPECT_EQ(iniciar(), FimInicio::Encerrar);
    EXPECT_EQ(mensagens({ 2401 }), QList<qint32> { 2401 });
    // In the Visual Basic style button value the icon sits in bits 4 to 6. The mask 0x70 removes
    // the button and default choices, so the comparison looks at the icon alone.
    EXPECT_EQ(caixa->pedidos.last().botoes & 0x70, modGlobal::vbInformation);
    EXPECT_FALSE(contexto.Conexao().aberta());
    EXPECT_EQ(janelas.principalMostrada + janelas.logonMostrado, 0);
}

// A database of this version made before a table the monitor writes
// existed would take every release and refuse its record: the start names
// the table, says whether the updater adds it, and serves no door. Once the
// updater has run (its database item, as portaris-db upgrade runs it) the
// next start serves.
TEST_P(InicioMonitor, ADatabaseWithoutATableTheMonitorWritesEndsTheStartNamingIt)
{
    idioma(QStringLiteral("1"));
    const auto &p = m_banco->parametros();
    // Runs the real tool as a child process on the test's database, with user and password passed
    // in the environment and not in the arguments. The assertions inside leave only the lambda, so
    // the caller has to check for a fatal failure itself.
    const auto atualizar = [&] {
        QStringList args { QStringLiteral("upgrade"), QStringLiteral("--engine"),
            postgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
            QStringLiteral("--location"), p.local };
        // For SQLite the location already names the database file; a server holds several
        // databases and needs the name too.
        if (postgres())
            args << QStringLiteral("--database") << p.banco;
        QProcess proc;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PORTARIS_HOME"), home());
        ambiente.insert(QStringLiteral("PORTARIS_DB_USER"), p.usuario);
        ambiente.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), p.senha);
        proc.setProcessEnvironment(ambiente);
        proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL), args);
        ASSERT_TRUE(proc.waitForFinished(60000));
        ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardOutput().toStdString()
                                      << proc.readAllStandardError().toStdString();
    };
    struct Caso
    {
        const char *tabela;
        qint32 texto;
        bool peloAtualizador; // the updater adds it; else it is put back by hand
    };
    // The two cases differ in who restores the table. LiberacoesGravadas is dropped and the
    // updater must create it again; BilhetesInvalidos is renamed aside, with its structure intact,
    // and renamed back by hand.
    for (const Caso &c :
        { Caso { "LiberacoesGravadas", 3654, true }, Caso { "BilhetesInvalidos", 3655, false } }) {
        SCOPED_TRACE(c.tabela);
        const QString nome = QString::fromLatin1(c.tabela);
        caixa->pedidos.clear();
        janelas.principalMostrada = janelas.logonMostrado = 0;
        exec(c.peloAtualizador
                ? QStringLiteral("DROP TABLE %1").arg(nome)
                : QStringLiteral("ALTER TABLE %1 RENAME TO TabelaAfastada").arg(nome));
        EXPECT_EQ(iniciar(), FimInicio::Encerrar);
        // Asserted, because the next lines call last(), which needs a non-empty list.
        ASSERT_EQ(caixa->pedidos.size(), 1);
        // The expected text is loaded from the same resources with the table name in place of |1,
        // so a change of wording does not break the test. The checks that follow pin what matters:
        // the table is named, and AtualizaPortaris is mentioned just where running it would help.
        EXPECT_EQ(caixa->pedidos.last().texto,
            modInternacional::CarregarTextoParametros(c.texto, { QStringLiteral("|1"), nome }));
        EXPECT_TRUE(caixa->pedidos.last().texto.contains(nome));
        EXPECT_EQ(caixa->pedidos.last().texto.contains(QLatin1String("AtualizaPortaris")),
            c.peloAtualizador);
        EXPECT_FALSE(contexto.Conexao().aberta());
        EXPECT_EQ(janelas.principalMostrada + janelas.logonMostrado, 0);
        QFile debug(RegistroDebug::CaminhoArquivo());
        ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
        // The trace may still hold the first round's lines, but the two rounds name different
        // tables, so an old line cannot satisfy the second one.
        EXPECT_TRUE(debug.readAll().contains(
            QByteArray(QByteArray("the database has no table ") + nome.toUtf8())));
        // ASSERT_NO_FATAL_FAILURE turns a failure inside the lambda into the end of the test;
        // otherwise the start below would run on a database that was never upgraded.
        if (c.peloAtualizador)
            ASSERT_NO_FATAL_FAILURE(atualizar());
        else
            exec(QStringLiteral("ALTER TABLE TabelaAfastada RENAME TO %1").arg(nome));
        caixa->pedidos.clear();
        EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_TRUE(caixa->pedidos.isEmpty());
        // The successful start left its connection open. It is separate from the one exec() uses,
        // and closing it lets the next round change tables and check aberta() from a clean state.
        contexto.Conexao().fechar();
    }
    // The dropped table is back and empty, which the query itself also proves by not failing.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas")), 0);
}

TEST_P(InicioMonitor, AMissingSettingsRowEndsTheStart)
{
    idioma(QStringLiteral("1"));
    exec(QStringLiteral("DELETE FROM Configuracoes"));
    EXPECT_EQ(iniciar(), FimInicio::Encerrar);
    // The version gate finds no row before the communication mode is read:
    // the settings are missing, which no upgrade would mend.
    EXPECT_EQ(mensagens({ 2401, 2210 }), QList<qint32> { 2210 });
    EXPECT_EQ(janelas.principalMostrada + janelas.logonMostrado, 0);
    QFile debug(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_TRUE(debug.readAll().contains("the settings table has no row"));
}

// A file that is no database, or a database the stored login may not read,
// is not one to upgrade: the start ends with the database error and the
// engine's reason in the debug trace.
TEST_P(InicioMonitor, ADatabaseThatCannotBeReadEndsTheStartWithTheDatabaseError)
{
    idioma(QStringLiteral("1"));
    const auto &p = conexao().parametros();
    // Roles belong to the whole server and not to one database, so the process number keeps test
    // programs running at the same time from colliding.
    const QString semDireito = QStringLiteral("sem_direito_%1").arg(::getpid());
    if (postgres()) {
        // The role may log in but gets no rights on the tables, so the connection opens and the
        // first read is what fails.
        exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(semDireito));
        ASSERT_TRUE(modDataBase::GravarConexao(
            p.local, semDireito, QString(), QStringLiteral("SQLOLEDB.1")));
    } else {
        const QString arquivo = QDir(home()).filePath(QStringLiteral("NaoEBanco.db"));
        QFile texto(arquivo);
        ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
        // SQLite would take an empty file as a new database, so the file needs real content: 20
        // bytes repeated 200 times make 4000 bytes of text without a database header.
        texto.write(QByteArray("Nome;Cartao\nAna;123\n").repeated(200));
        texto.close();
        ASSERT_TRUE(
            modDataBase::GravarConexao(arquivo, QString(), QString(), QStringLiteral("SQLite")));
    }
    EXPECT_EQ(iniciar(), FimInicio::Encerrar);
    // The version message 2401 and the missing settings message 2210 are asked for too, so the
    // equality shows that the failed read was not mistaken for either.
    EXPECT_EQ(mensagens({ 2001, 2210, 2401 }), QList<qint32> { 2001 });
    EXPECT_EQ(janelas.principalMostrada + janelas.logonMostrado, 0);
    EXPECT_FALSE(contexto.Conexao().aberta());
    QFile debug(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_TRUE(debug.readAll().contains(postgres() ? "permission denied" : "not a database"));
    // Dropping the test's database would not remove the role, so it is dropped by name here.
    if (postgres())
        exec(QStringLiteral("DROP ROLE %1").arg(semDireito));
}

// Two separate reasons to stop, tried one at a time so that each message can be told from the
// other.
TEST_P(InicioMonitor, AnUnusableJpegWriterOrAMissingEmailComponentEndsTheStart)
{
    idioma(QStringLiteral("1"));
    jpeg = false;
    EXPECT_EQ(iniciar(), FimInicio::Encerrar);
    EXPECT_EQ(mensagens({ 2203, 2235 }), QList<qint32> { 2203 });

    // The first start's message is cleared and the JPEG writer made usable again; otherwise 2203
    // would end the second start as well and hide the library check.
    caixa->pedidos.clear();
    jpeg = true;
    // A path in the test's folder where this test puts no library.
    bibliotecaEmail = pasta() + QStringLiteral("/libPosteron.so");
    EXPECT_EQ(iniciar(), FimInicio::Encerrar);
    EXPECT_EQ(mensagens({ 2203, 2235 }), QList<qint32> { 2235 });
    EXPECT_EQ(janelas.principalMostrada + janelas.logonMostrado, 0);
}

// Both conditions must hold for a logon: at least one operator exists and the policy does not say
// no. A policy left null counts as wanting the password.
TEST_P(InicioMonitor, TheLogonIsAskedOnlyWhenOperatorsExistAndThePolicyWantsIt)
{
    idioma(QStringLiteral("1"));
    struct Caso
    {
        bool operadores;
        QVariant pedirSenha;
        bool logon;
    };
    const Caso casos[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },
        { true, QVariant(), true },
    };
    for (const Caso &caso : casos) {
        // Both tables are emptied so that the operator of an earlier round does not count in the
        // case that has none.
        exec(QStringLiteral("DELETE FROM Funcionarios"));
        exec(QStringLiteral("DELETE FROM Pessoas"));
        if (caso.operadores)
            operador(7, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo1"));
        // A missing value is sent as a null of type bool, since a default QVariant carries no type
        // for the binding to use.
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = ?"),
            { caso.pedirSenha.isNull() ? QVariant(QMetaType(QMetaType::Bool)) : caso.pedirSenha });
        janelas.logonMostrado = janelas.principalMostrada = 0;
        EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_EQ(janelas.logonMostrado, caso.logon ? 1 : 0);
        // When the logon is asked, the sequence does not open the main window itself: JanelaAberta
        // then rests on the logon's answer, and this counter stays at 0.
        EXPECT_EQ(janelas.principalMostrada, caso.logon ? 0 : 1);
    }
}

// Three starts against one running total: a refused logon leaves 0 entries, a successful one makes
// 1, and a successful one with the audit switched off leaves it at 1.
TEST_P(InicioMonitor, TheLoginEntryIsWrittenOnlyWhenAnOperatorGotIn)
{
    idioma(QStringLiteral("1"));
    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { true });
    operador(7, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo1"));

    janelas.logonAbre = false;
    EXPECT_EQ(iniciar(), FimInicio::SemJanela);
    EXPECT_EQ(entradasLogin(), 0);

    janelas.logonAbre = true;
    EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
    EXPECT_EQ(entradasLogin(), 1);
    // The name agrees with the operator that the fake logon placed in the context.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM TrilhaAuditoria WHERE TpEvento = 'LOGIN'"))
                  .toString(),
        QStringLiteral("Ana"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = 'LOGIN'"))
                  .toString(),
        QStringLiteral("Efetou Login MON"));

    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { false });
    EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
    EXPECT_EQ(entradasLogin(), 1);
}

// The passage is written for terminal 1, which is in service, so the setting alone decides whether
// it goes. Each round puts in one new row, so the count is 1 when it was kept and 0 when it was
// cleared.
TEST_P(InicioMonitor, PendingPassagesAreEmptiedOnlyWhenTurnsAreMonitored)
{
    idioma(QStringLiteral("1"));
    terminal(1);
    for (bool monitora : { false, true }) {
        exec(QStringLiteral("DELETE FROM BilhetesTemp"));
        exec(QStringLiteral(
                 "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (1, 1, ?)"),
            { QDateTime::currentDateTime() });
        exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { monitora });
        EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")), monitora ? 0 : 1);
    }
}

// Two stations on one database, each driving its own terminals (the other's
// left out in its PORTARIS.INI): a start empties what its own terminals
// reported and their pending turns, and leaves the other station's rows, and
// those of an inactive terminal, alone.
TEST_P(InicioMonitor, AStartEmptiesOnlyTheRowsOfThisStationsOwnTerminals)
{
    idioma(QStringLiteral("1"));
    for (int n : { 1, 2, 3, 4 })
        terminal(n);
    // Terminal 5 is inactive and in no PORTARIS.INI list, so its rows are expected to remain in
    // all three rounds.
    terminal(5, true);
    // Refills both tables before each round, since the start before it removed some rows.
    // MonitorarGiroCatraca is not set in this test, so the BilhetesTemp check depends on the
    // fixture's settings having it on.
    const auto preencher = [this] {
        exec(QStringLiteral("DELETE FROM InformacaoZarvoOnline"));
        exec(QStringLiteral("DELETE FROM BilhetesTemp"));
        for (int n : { 1, 2, 3, 4, 5 }) {
            exec(QStringLiteral("INSERT INTO InformacaoZarvoOnline (NumeroZarvo) VALUES (?)"),
                { n });
            exec(QStringLiteral(
                     "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)"),
                { 100 + n, n, QDateTime::currentDateTime() });
        }
    };
    // deOutra goes into PORTARIS.INI and restam lists the terminals whose rows must remain. With
    // {1, 2} left to the other station, 3 and 4 are cleared, which leaves 1, 2 and 5.
    const struct
    {
        std::initializer_list<int> deOutra;
        QList<int> restam;
    } estacoes[] = {
        { { 1, 2 }, { 1, 2, 5 } }, // station B restarts: A's rows stay
        { { 3, 4 }, { 3, 4, 5 } }, // station A restarts: B's rows stay
        { {}, { 5 } }, // a site of one station
    };
    for (const auto &estacao : estacoes) {
        SCOPED_TRACE(::testing::PrintToString(estacao.restam));
        preencher();
        deixarAOutraEstacao(estacao.deOutra);
        ASSERT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_EQ(
            terminaisCom(QStringLiteral("InformacaoZarvoOnline"), QStringLiteral("NumeroZarvo")),
            estacao.restam);
        EXPECT_EQ(terminaisCom(QStringLiteral("BilhetesTemp"), QStringLiteral("NumZarvo")),
            estacao.restam);
    }
}

// A station without a display is pointed at its database by the
// installer's command: the connection it stores (the password enciphered,
// never printed) is the one the monitor's start opens, no window asked.
TEST_P(InicioMonitor, TheInstallersConnectionCommandPointsAHeadlessStationAtItsDatabase)
{
    idioma(QStringLiteral("1"));
    // Blanks the stored connection first, so the start at the end can succeed only through what
    // the tool stores.
    ASSERT_TRUE(modDataBase::GravarConexao(QString(), QString(), QString(), QString()));
    const auto &p = m_banco->parametros();
    // A server that trusts the test's user takes any password.
    const QString senha = p.senha.isEmpty() ? QStringLiteral("segredo-da-estacao") : p.senha;
    QStringList args { QStringLiteral("connection"), QStringLiteral("--engine"),
        postgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
        QStringLiteral("--location"), p.local };
    if (postgres())
        args << QStringLiteral("--user") << p.usuario;
    // The tool opens the database as the programs will, by its name
    // "portaris": on the server, an empty one for the time of the test.
    std::optional<Conexao> servidor;
    if (postgres()) {
        ParametrosConexao doServidor = p;
        // The session goes to the server's own "postgres" database, because PostgreSQL cannot drop
        // the database a session is connected to.
        doServidor.banco = QStringLiteral("postgres");
        servidor.emplace();
        ASSERT_TRUE(servidor->abrir(doServidor).ok());
        (void)servidor->executar(QStringLiteral("DROP DATABASE IF EXISTS portaris WITH (FORCE)"));
        ASSERT_TRUE(servidor->executar(QStringLiteral("CREATE DATABASE portaris")).ok());
    }
    // Runs on a failed assertion as well. It is declared after servidor and is therefore destroyed
    // before it, while that connection is still open. FORCE ends sessions still using the
    // database, which would otherwise block the drop.
    const auto apagar = qScopeGuard([&servidor] {
        if (servidor)
            (void)servidor->executar(
                QStringLiteral("DROP DATABASE IF EXISTS portaris WITH (FORCE)"));
    });
    QProcess proc;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_HOME"), home());
    ambiente.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), senha);
    proc.setProcessEnvironment(ambiente);
    proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL), args);
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString saida = QString::fromUtf8(proc.readAllStandardOutput());
    ASSERT_EQ(proc.exitCode(), 0) << saida.toStdString()
                                  << proc.readAllStandardError().toStdString();
    EXPECT_TRUE(saida.contains(
        postgres() ? QStringLiteral("engine postgresql") : QStringLiteral("engine sqlite")))
        << saida.toStdString();
    if (postgres()) {
        EXPECT_TRUE(saida.contains(QStringLiteral("password stored\n"))) << saida.toStdString();
        // The password must not appear in the tool's output or readable in registry.ini, yet
        // DadosGravados() has to return it unchanged, since the start needs the original to
        // connect.
        EXPECT_FALSE(saida.contains(senha));
        QFile loja(QDir(home()).filePath(QStringLiteral("registry.ini")));
        ASSERT_TRUE(loja.open(QIODevice::ReadOnly));
        EXPECT_FALSE(loja.readAll().contains(senha.toUtf8()));
        EXPECT_EQ(modDataBase::DadosGravados().senha, senha);
    }
    EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
    EXPECT_TRUE(contexto.Conexao().aberta());

    // What the programs cannot open is refused and leaves the store alone.
    proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL),
        { QStringLiteral("connection"), QStringLiteral("--engine"), QStringLiteral("postgresql"),
            QStringLiteral("--location"), QStringLiteral("dbhost:5432"), QStringLiteral("--user"),
            QStringLiteral("portaris"), QStringLiteral("--database"), QStringLiteral("outro") });
    ASSERT_TRUE(proc.waitForFinished(60000));
    // A refusal ends with code 2, and the new server name must not have reached the store.
    EXPECT_EQ(proc.exitCode(), 2);
    EXPECT_NE(modDataBase::DadosGravados().servidor, QStringLiteral("dbhost:5432"));
}

// Another connection (an office, another station's program) holds the
// database's lock on this station's rows: the start waits for it no longer
// than the records do and opens its window, the terminals to be served; the
// rows go once the lock ends, tried again with the records' journal, and
// until then the last run's pending turn is no pending turn of this run.
TEST_P(InicioMonitor, AStartUnderALockOpensItsWindowAndEmptiesItsRowsOnceTheLockEnds)
{
    idioma(QStringLiteral("1"));
    terminal(1);
    // One second past midnight today, a time that lies before this run's start and that the row
    // and the later checks share exactly.
    const QDateTime giro(QDate::currentDate(), QTime(0, 0, 1));
    exec(QStringLiteral("INSERT INTO InformacaoZarvoOnline (NumeroZarvo) VALUES (1)"));
    exec(QStringLiteral(
             "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (1, 1, ?)"),
        { giro });
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    // The rows themselves locked (on the file, the whole database).
    auto bloqueio = std::make_unique<platform::database::Transacao>(conexao());
    ASSERT_TRUE(bloqueio->ativa());
    // Setting a column to itself changes no data but takes the write locks that the start's
    // clearing runs into.
    exec(QStringLiteral("UPDATE InformacaoZarvoOnline SET NumeroZarvo = NumeroZarvo"));
    exec(QStringLiteral("UPDATE BilhetesTemp SET NumZarvo = NumZarvo"));
    EXPECT_EQ(iniciar(), FimInicio::JanelaAberta);
    LimpezaEstacao &limpeza = contexto.Gravador().Limpeza();
    EXPECT_TRUE(limpeza.Pendente());
    // While the clearing is pending, the old turn is recognised by its exact time: the same call
    // with one second more is not taken for it.
    EXPECT_TRUE(limpeza.GiroAnterior(1, 1, giro));
    EXPECT_FALSE(limpeza.GiroAnterior(1, 1, giro.addSecs(1))) << "a turn of this run";
    // The commit releases the locks and must come before Escoar(), or the second attempt would
    // meet them again.
    EXPECT_TRUE(bloqueio->confirmar().ok());
    bloqueio.reset();

    (void)contexto.Gravador().Escoar();
    // One Escoar() is enough to carry out the postponed clearing. Once the rows are gone there is
    // no old turn left to recognise, so GiroAnterior() answers false even for the original time.
    EXPECT_FALSE(limpeza.Pendente());
    EXPECT_FALSE(limpeza.GiroAnterior(1, 1, giro));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM InformacaoZarvoOnline")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp")), 0);
}

// A start whose link to the database server travels a network without
// being encrypted and verified says so once in its log and goes on; a file
// or the server's local socket says nothing.
TEST_P(InicioMonitor, AnUnprotectedLinkToTheServerIsLoggedOnceAtStart)
{
    idioma(QStringLiteral("1"));
    const auto &p = m_banco->parametros();
    // The last part after a colon, so "host:5432" gives "5432". It is used only in the server
    // round.
    const QString porta = p.local.section(QLatin1Char(':'), -1);
    for (const bool rede : { false, true }) {
        // A database file has no network link, so the second round applies to the server alone.
        if (rede && !postgres())
            continue;
        SCOPED_TRACE(rede);
        // The same server is reached through TCP on the loopback address in place of the
        // connection the fixture stored. Even loopback counts as a network link here.
        if (rede) {
            ASSERT_TRUE(modDataBase::GravarConexao(QStringLiteral("127.0.0.1:") + porta, p.usuario,
                p.senha, QStringLiteral("SQLOLEDB.1")));
        }
        // Created anew in each round, so the number of matching lines belongs to a single start.
        teste::RegistroCapturado registro;
        ASSERT_EQ(iniciar(), FimInicio::JanelaAberta);
        EXPECT_EQ(registro.linhas.filter(QStringLiteral("is not encrypted")).size(), rede ? 1 : 0)
            << registro.linhas.join(QLatin1Char('\n')).toStdString();
    }
}

// Two monitor programs on one database, station A driving terminals 1 and 2,
// station B 3 and 4: while A runs, B's start empties its own terminals' rows
// and leaves A's pending passages and terminal information alone.
TEST_P(InicioMonitor, TwoMonitorProgramsOnOneDatabaseEachClearOnlyTheirOwnRows)
{
    idioma(QStringLiteral("1"));
    for (int n : { 1, 2, 3, 4 })
        terminal(n);
    // The port is picked free at run time because the programs really listen on it.
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?, Comunicacao = 2, "
                        "PortaTCP = ?"),
        { true, int(portaLivre()) });
    // The programs open the site's database by its name, "portaris": on the
    // server, a copy of the test's, dropped at the end.
    std::optional<Conexao> servidor;
    if (postgres()) {
        ParametrosConexao p = m_banco->parametros();
        // PostgreSQL refuses to copy a template database while other sessions use it, so the
        // fixture's own connection has to be closed before the copy is made.
        conexao().fechar();
        servidor.emplace();
        const QString modelo = p.banco;
        p.banco = QStringLiteral("postgres");
        ASSERT_TRUE(servidor->abrir(p).ok());
        ASSERT_TRUE(
            servidor->executar(QStringLiteral("CREATE DATABASE portaris TEMPLATE ") + modelo).ok());
        // From here on exec(), contar() and terminaisCom() work on the copy, the same database the
        // two programs open.
        p.banco = QStringLiteral("portaris");
        ASSERT_TRUE(conexao().abrir(p).ok());
    }
    // Without a server there is no copy and nothing to undo. The processes are declared later and
    // so are destroyed first, which leaves the fixture's connection to close before the drop.
    const auto apagarCopia = qScopeGuard([this, &servidor] {
        if (!servidor)
            return;
        conexao().fechar();
        (void)servidor->executar(QStringLiteral("DROP DATABASE IF EXISTS portaris WITH (FORCE)"));
    });
    const auto pendentes = [this](std::initializer_list<int> numeros) {
        for (int n : numeros) {
            exec(QStringLiteral("INSERT INTO InformacaoZarvoOnline (NumeroZarvo) VALUES (?)"),
                { n });
            exec(QStringLiteral(
                     "INSERT INTO BilhetesTemp (COD_PESSOA, NumZarvo, DataHora) VALUES (?, ?, ?)"),
                { 100 + n, n, QDateTime::currentDateTime() });
        }
    };

    // Each station's installation: the site's settings (this test's, which
    // name its database), and its own PORTARIS.INI.
    const auto estacao = [this](QTemporaryDir &pasta, const QByteArray &outras) {
        EXPECT_TRUE(QFile::copy(QDir(home()).filePath(QStringLiteral("registry.ini")),
            pasta.filePath(QStringLiteral("registry.ini"))));
        QFile ini(pasta.filePath(QStringLiteral("PORTARIS.INI")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NaoCarregar]\n" + outras);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PORTARIS_HOME"), pasta.path());
        ambiente.insert(
            QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return ambiente;
    };
    // Declared before the processes, so the folders are deleted after both programs have ended.
    QTemporaryDir pastaA, pastaB;
    ASSERT_TRUE(pastaA.isValid() && pastaB.isValid());
    QProcess a, b;
    // With the channels merged, one buffer receives standard output and standard error, and the
    // waits below find their text whichever one it was written to.
    for (QProcess *p : { &a, &b })
        p->setProcessChannelMode(QProcess::MergedChannels);
    a.setProcessEnvironment(estacao(pastaA, "ZARVO3=1\nZARVO4=1\n"));
    b.setProcessEnvironment(estacao(pastaB, "ZARVO1=1\nZARVO2=1\n"));

    pendentes({ 3, 4 }); // left by B's last run
    QByteArray saidaA, saidaB;
    a.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    ASSERT_TRUE(a.waitForStarted());
    // A's rows may be added only after its window is open: put in earlier, A's own start would
    // clear them and the test would prove nothing about B.
    ASSERT_TRUE(esperarTexto(a, saidaA, "main window open")) << saidaA.toStdString();
    pendentes({ 1, 2 }); // A's terminals at work
    // Rows 3 and 4 are still there, so A's start left B's terminals alone; this is also the known
    // state before B starts.
    EXPECT_EQ(terminaisCom(QStringLiteral("BilhetesTemp"), QStringLiteral("NumZarvo")),
        (QList<int> { 1, 2, 3, 4 }));

    // B restarts while A runs. (On this one machine B cannot listen on the
    // port A holds; its start is what matters here.)
    b.start(portaris::teste::CaminhoConstruido(PORTARIS_MON), {});
    ASSERT_TRUE(b.waitForStarted());
    // This text marks a point in B's start by which the clearing has been logged, so the output
    // can be examined without a further wait.
    ASSERT_TRUE(esperarTexto(b, saidaB, "communication mode")) << saidaB.toStdString();
    EXPECT_TRUE(saidaB.contains("pending passages of this station's terminals cleared"))
        << saidaB.toStdString();
    // Both tables must now hold A's terminals alone: 3 and 4 went with B's start, 1 and 2 stayed.
    for (const auto &[tabela, coluna] : { std::pair { "InformacaoZarvoOnline", "NumeroZarvo" },
             std::pair { "BilhetesTemp", "NumZarvo" } })
        EXPECT_EQ(terminaisCom(QLatin1String(tabela), QLatin1String(coluna)), (QList<int> { 1, 2 }))
            << tabela;
    EXPECT_EQ(a.state(), QProcess::Running) << saidaA.toStdString();

    // SIGTERM gives the programs up to 30 seconds to end by themselves. One that does not is
    // killed, and the second wait collects it before the folders and the database go.
    for (QProcess *p : { &a, &b }) {
        if (p->state() == QProcess::Running)
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        if (!p->waitForFinished(30000)) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
}

// A TEST_P runs only once its suite is instantiated. The engine chosen for a run is what
// postgres() reports in the tests above.
PORTARIS_AMBOS_MOTORES(InicioMonitor);

} // namespace
