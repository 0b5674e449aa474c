// The one writer's journal of the rows the database could not take: what an
// earlier run kept (killed in the middle of storing it, a line cut short) is
// stored by the next, once each and in order; a passage the database refuses
// for good stays first in the journal, and is stored once it takes it; a disk without room is named
// to the operator, the terminals are served meanwhile, and the rows wait until there is room. On
// databases of both engines.

#include "../VariavelDeAmbiente.h"
#include "AmbienteAcesso.h"
#include "EnlaceCortado.h"

#include "ArquivosMonitor.h"
#include "ContextoCliente.h"
#include "ManutencaoBD.h"
#include "comum/modGlobalTabelas.h"
#include "motor/ArquivoAnexo.h"
#include "motor/DiarioRegistros.h"
#include "motor/GravadorRegistros.h"
#include "motor/modBilhetes.h"

#include <modInternacional.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Registro = DiarioRegistros::Registro;

class Diario : public Acesso
{
protected:
    static Registro bilhete(qint32 pessoa, qint32 tipo, const QDateTime &quando)
    {
        Registro r;
        r.tipo = Registro::Tipo::Bilhete;
        r.codPessoa = pessoa;
        r.tipoBilhete = tipo;
        r.numZarvo = 1;
        r.dataHora = quando;
        return r;
    }
    static Registro evento(qint32 tipo, const QDateTime &quando)
    {
        Registro r;
        r.tipo = Registro::Tipo::Evento;
        r.tipoEvento = tipo;
        r.numZarvo = 1;
        r.dataHora = quando;
        r.observacao = QStringLiteral("Ana");
        return r;
    }
    int linhasLog(const QString &trecho)
    {
        QFile f(ambiente->home.filePath(QStringLiteral("log.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(f.readAll()).count(trecho));
    }
    // Another station's connection holding the tables for writing, as an
    // office does (SQLite takes the whole file).
    void travar(platform::database::Conexao &outra, const QString &tabelas)
    {
        ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
        for (const QString &sql : postgres()
                ? QStringList { QStringLiteral("BEGIN"),
                    QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tabelas) }
                : QStringList { QStringLiteral("BEGIN IMMEDIATE") }) {
            const platform::database::ErroBanco e = outra.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    }
    std::vector<std::pair<qint32, qint32>> bilhetesDe(qint32 pessoa)
    {
        std::vector<std::pair<qint32, qint32>> r;
        const platform::database::Registros linhas = conexao().consultar(
            QStringLiteral(
                "SELECT Tipo, Ordem FROM Bilhetes WHERE COD_PESSOA = ? ORDER BY DataHora, Ordem"),
            { pessoa });
        for (const QList<QVariant> &l : linhas.linhas())
            r.emplace_back(l.at(0).toInt(), l.at(1).toInt());
        return r;
    }
    int bilhetesDeAna()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
            .toInt();
    }
    // Ana's card at reader 1 of the terminal, its steps run until it waits
    // for the next card.
    void passarAna(CZarvo &z)
    {
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        percorrer(z);
        ASSERT_EQ(z.EstadoAtual(), estEsperaCartao)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    }
    // The engine's alerts to the operator that start with the text.
    int alertas(const QString &inicio) const
    {
        int n = 0;
        for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
            n += l.tipo == IConsoleZarvos::AlertaDoMotor && l.texto.startsWith(inicio);
        return n;
    }
};

TEST_P(Diario, ALaterRunStoresWhatAnEarlierRunKeptOnceEachInOrder)
{
    inserirZarvo(1, porta());
    const QDateTime t0(QDate(2026, 12, 14), QTime(8, 0, 1));
    Registro linhas[] = {
        bilhete(Ana, 10, t0),
        evento(3, t0),
        bilhete(Ana, 11, t0.addSecs(60)),
        bilhete(Ana, 10, t0.addSecs(61)), // at a terminal since removed: refused until it is back
        evento(4, t0.addSecs(62)),
    };
    struct Caso
    {
        const char *nome;
        bool primeiroJaGravado; // killed between storing the first row and its mark
        // The alert list shows its notices beside the window's texts: in
        // the run's language.
        qint32 deslocamento;
        const char *esperando;
        const char *gravados;
    };
    linhas[3].numZarvo = 2;
    struct VoltaAoPortugues
    {
        ~VoltaAoPortugues() { modInternacional::DefinirDeslocamento(0); }
    } voltaAoPortugues;
    for (const Caso &c :
        { Caso { "killed before storing, a Portuguese run", false, 0,
              "Passagens e eventos guardados nesta estação por uma execução "
              "anterior aguardam ser gravados.",
              "As passagens e os eventos guardados nesta estação foram gravados." },
            Caso { "killed after storing the first row, an English run", true, 10000,
                "Passages and events kept at this station by an earlier run wait to be stored.",
                "The passages and events kept at this station are stored." } }) {
        SCOPED_TRACE(c.nome);
        modInternacional::DefinirDeslocamento(c.deslocamento);
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        exec(QStringLiteral("DELETE FROM Eventos"));
        exec(QStringLiteral("DELETE FROM Zarvos WHERE Numero = 2"));
        const int logAntes = linhasLog(QStringLiteral("Cod_Pessoa_Bilhete = '1520'"));
        const QString arquivo = ambiente->contexto->Gravador().ArquivoDiario();
        {
            DiarioRegistros anterior(arquivo);
            ASSERT_TRUE(anterior.carregar());
            for (const Registro &r : linhas)
                ASSERT_TRUE(anterior.acrescentar(r)) << anterior.erro().toStdString();
        }
        if (c.primeiroJaGravado)
            exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                                "DataHora, Ordem) VALUES (?, NULL, 10, 1, ?, 1)"),
                { Ana, t0 });
        {
            // The last line was being written when the program died.
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(R"({"n":6,"k":"B","d":"2026-12-14T08:)");
        }

        GravadorRegistros seguinte(*ambiente->contexto);
        EXPECT_EQ(seguinte.Pendentes(), 5);
        GravadorRegistros::Escoamento e = seguinte.Escoar();
        EXPECT_FALSE(e.erro.ok());
        EXPECT_EQ(e.gravados, c.primeiroJaGravado ? 2 : 3);
        EXPECT_EQ(e.recusados, 0);
        // The refused passage and the event behind it wait, said once.
        EXPECT_EQ(seguinte.Pendentes(), 2);
        EXPECT_EQ(
            bilhetesDe(Ana), (std::vector<std::pair<qint32, qint32>> { { 10, 1 }, { 11, 2 } }));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 4")).toInt(), 0);
        EXPECT_TRUE(QFile::exists(arquivo));
        QStringList avisos = seguinte.TomarAvisos();
        ASSERT_EQ(avisos.size(), 2) << avisos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(avisos[0].toStdString(), c.esperando);
        EXPECT_TRUE(avisos[1].startsWith(QLatin1String("The database refuses the passages")));

        // The terminal is registered again: the rest is stored.
        inserirZarvo(2);
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        e = seguinte.Escoar();
        EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
        EXPECT_EQ(e.gravados, 2);
        EXPECT_EQ(seguinte.Pendentes(), 0);
        EXPECT_EQ(bilhetesDe(Ana),
            (std::vector<std::pair<qint32, qint32>> { { 10, 1 }, { 11, 2 }, { 10, 3 } }));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt(), 3);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 3")).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 4")).toInt(), 1);
        EXPECT_EQ(linhasLog(QStringLiteral("Cod_Pessoa_Bilhete = '1520'")), logAntes);
        EXPECT_FALSE(QFile::exists(arquivo));
        avisos = seguinte.TomarAvisos();
        ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(avisos[0].toStdString(), c.gravados);
    }
}

// The database's disk refuses writes while people pass a door: the operator
// reads that the disk is full (on the server, that the database is
// read-only), the monitor goes on serving the terminal, and the passages
// wait at the station until there is room, then are stored once each.
TEST_P(Diario, ADiskThatRefusesWritesIsNamedTheDoorIsServedAndThePassagesWaitForRoom)
{
    carregar(0, { { 1, porta() } });
    CZarvo &z = zarvo(1);
    if (postgres()) {
        exec(QStringLiteral("SET default_transaction_read_only = on"));
    } else {
        // The database may not grow; Beto's old records fill the room left
        // in its last pages, as a busy site's would.
        exec(QStringLiteral("PRAGMA max_page_count = 1"));
        platform::database::ErroBanco erro;
        for (int i = 0; i < 100000 && erro.ok(); ++i)
            erro = conexao()
                       .executar(
                           QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, "
                                          "NumZarvo, DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
                           { Beto, A1, 10, 1, QDateTime(QDate(2020, 1, 1), QTime(8, 0)), i + 1 })
                       .erro;
        ASSERT_EQ(erro.tipo, platform::database::TipoErro::DiscoCheio)
            << erro.mensagem.toStdString();
    }
    passarAna(z);
    passarAna(z);
    EXPECT_EQ(bilhetesDeAna(), 0);
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    EXPECT_GE(gravador.Pendentes(), 2);
    // In the run's language, as the window's own texts.
    const QString aviso
        = GravadorRegistros::AvisoGuardando(platform::database::ErroBanco::outro(QString(),
            postgres() ? platform::database::TipoErro::SomenteLeitura
                       : platform::database::TipoErro::DiscoCheio));
    EXPECT_EQ(aviso, modInternacional::CarregarTexto(postgres() ? 3648 : 3647));
    int avisos = 0;
    for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
        avisos += l.tipo == IConsoleZarvos::AlertaDoMotor && l.texto == aviso;
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(gravadora.encerramentos, 0);
    EXPECT_TRUE(gravadora.falhas.isEmpty())
        << gravadora.falhas.join(QLatin1Char('\n')).toStdString();

    exec(postgres() ? QStringLiteral("SET default_transaction_read_only = off")
                    : QStringLiteral("PRAGMA max_page_count = 1073741823"));
    ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
    colecao->Visitar();
    EXPECT_EQ(gravador.Pendentes(), 0);
    EXPECT_EQ(bilhetesDeAna(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        2);
}

// The database refuses the passages for a reason that does not pass: the
// table of the releases' identities is gone (a database of this version
// made before it), or a check the site put on the records refuses them.
// The door is served, each passage stays in the journal however often it is
// tried, the operator reads why once, and once the database takes them
// again they are stored, in order, once each. (Without the identities'
// table the decision cannot tell whether a kept passage is stored: the
// person's next card waits for the table, which the start checks for.)
TEST_P(Diario, APassageRefusedForAReasonThatDoesNotPassStaysInTheJournalUntilItIsStored)
{
    carregar(0, { { 1, porta() } });
    CZarvo &z = zarvo(1);
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    const QString gatilho = postgres()
        ? QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes FOR "
                         "EACH ROW EXECUTE FUNCTION recusa()")
        : QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes "
                         "BEGIN SELECT RAISE(ABORT, 'refused by the site'); END");
    if (postgres())
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql "
                            "AS $$ BEGIN RAISE EXCEPTION 'refused by the site'; END $$"));
    struct Caso
    {
        const char *nome;
        QString quebrar, consertar;
        int passagens;
    };
    const Caso casos[] = {
        { "the releases' table is missing",
            QStringLiteral("ALTER TABLE LiberacoesGravadas RENAME TO LiberacoesAfastadas"),
            QStringLiteral("ALTER TABLE LiberacoesAfastadas RENAME TO LiberacoesGravadas"), 1 },
        { "the site's check refuses the records", gatilho,
            postgres() ? QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT ON Bilhetes")
                       : QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT"),
            2 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gravadora.linhas.clear();
        const int antes = bilhetesDeAna();
        const int logAntes = linhasLog(QStringLiteral("Cod_Pessoa_Bilhete = '1520'"));
        exec(c.quebrar);
        for (int i = 0; i < c.passagens; ++i)
            passarAna(z);
        EXPECT_EQ(bilhetesDeAna(), antes);
        EXPECT_EQ(gravador.Pendentes(), c.passagens);
        // Tried again and refused again: still kept.
        for (int i = 0; i < 3; ++i) {
            ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
            colecao->Visitar();
        }
        EXPECT_EQ(gravador.Pendentes(), c.passagens);
        EXPECT_EQ(alertas(QStringLiteral("The database refuses the passages")), 1);
        EXPECT_EQ(linhasLog(QStringLiteral("Cod_Pessoa_Bilhete = '1520'")), logAntes + 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty())
            << gravadora.falhas.join(QLatin1Char('\n')).toStdString();

        exec(c.consertar);
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        colecao->Visitar();
        EXPECT_EQ(gravador.Pendentes(), 0);
        EXPECT_EQ(bilhetesDeAna(), antes + c.passagens);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                .toInt(),
            antes + c.passagens);
        EXPECT_EQ(alertas(modInternacional::CarregarTexto(3690)), 1);
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas")).toInt(), bilhetesDeAna());
}

// A limit on the size of this process's files (ulimit -f, a service's
// LimitFSIZE) for as long as the object lives; a write past it fails with
// EFBIG, as the monitor has it (SIGXFSZ ignored).
class LimiteTamanhoArquivos
{
public:
    explicit LimiteTamanhoArquivos(qint64 bytes)
    {
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_antes);
        struct rlimit limite = m_antes;
        limite.rlim_cur = rlim_t(bytes);
        m_posto = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteTamanhoArquivos()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    bool posto() const { return m_posto; }

private:
    struct rlimit m_antes
    {
    };
    void (*m_sinal)(int) = nullptr;
    bool m_posto = false;
};

// The station runs under a file-size limit of 4 KB and an office holds the
// record tables while 40 people pass: the journal's file stops at the limit
// and the rest wait in memory. The operator reads that the journal is not
// written and why (the limit named, not a full disk), and at once that its
// reserved room could not be made; once the office lets go every passage is
// stored, although the file takes no mark that a row is stored. A stop
// while they wait only in memory counts them lost.
TEST_P(Diario, AJournalAtItsFileSizeLimitHoldsNoPassageFromTheDatabase)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const teste::VariavelDeAmbiente diarios("PORTARIS_JOURNAL_FOLDER", pasta.path().toUtf8());
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    // An SQLite database is a file of this process too, larger than 4 KB,
    // and so is its write-ahead log: the limit leaves them room to grow, and
    // the journal starts with a line it ignores, 4 KB short of the limit.
    qint64 limite = 4096;
    if (!postgres()) {
        const QString banco
            = platform::database::ParametrosConexao::arquivoSQLite(conexao().parametros().local);
        limite = QFileInfo(banco).size() + 16 * 1024 * 1024;
        QFile f(gravador.ArquivoDiario());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("{\"x\":\"" + QByteArray(limite - 4096 - 9, 'x') + "\"}\n") > 0);
    }
    const LimiteTamanhoArquivos limiteArquivos(limite);
    ASSERT_TRUE(limiteArquivos.posto());
    carregar(0, { { 1, porta() } });
    CZarvo &z = zarvo(1);
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    constexpr int kPassagens = 40;
    {
        platform::database::Conexao escritorio;
        ASSERT_NO_FATAL_FAILURE(travar(escritorio, QStringLiteral("Bilhetes, Eventos")));
        for (int i = 0; i < kPassagens; ++i) {
            ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(3);
            ASSERT_NO_FATAL_FAILURE(passarAna(z));
        }
        EXPECT_EQ(bilhetesDeAna(), 0);
        EXPECT_GE(gravador.Pendentes(), kPassagens);
        // Stopped now, the rows in memory only are lost, and counted.
        EXPECT_GT(gravador.GuardarAntesDoFim(300), 0);
        ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
    }
    EXPECT_EQ(alertas(QStringLiteral("Journal not written at this station (")), 1);
    int doLimite = 0;
    for (const ConsoleGravada::LinhaEvento &l : gravadora.linhas)
        doLimite += l.texto.contains(
            QStringLiteral("size limit this program runs under (%1 bytes").arg(limite));
    EXPECT_GE(doLimite, 1);
    EXPECT_EQ(alertas(QStringLiteral("Disk full at this station")), 0);
    if (limite < ArquivoAnexo::Reserva) {
        EXPECT_GE(
            alertas(QStringLiteral("Journal without its reserved room at this station (")), 1);
    }
    for (int i = 0; i < 50 && gravador.Pendentes() > 0; ++i) {
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        colecao->Visitar();
    }
    EXPECT_EQ(gravador.Pendentes(), 0);
    EXPECT_EQ(bilhetesDeAna(), kPassagens);
    EXPECT_EQ(gravador.GuardarAntesDoFim(300), 0);
    EXPECT_EQ(alertas(QStringLiteral("Journal not written at this station: cleared")), 1);
}

// Another station (an office PC's long save) held the tables a while; once
// it lets go, what was kept meanwhile is stored although the site stays busy:
// a row joins the queue every half second, and the journal is still tried
// once its interval is up (a row that only joined the queue asked the
// database nothing, and is no reason to wait longer).
TEST_P(Diario, KeptRowsAreStoredOnceTheDatabaseLetsGoWhileRowsKeepComing)
{
    carregar(0, { { 1, porta() } });
    CZarvo &z = zarvo(1);
    for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
        tipo.Gravar = true;
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    const auto cartoes = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 3")).toInt();
    };
    const int antes = cartoes();
    const auto passarCartao = [&] {
        const std::optional<GravadorRegistros::EventoGravado> r = gravador.GravarEvento(3, z);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->erro.ok() || r->guardado) << r->erro.mensagem.toStdString();
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs / 4;
    };
    {
        platform::database::Conexao escritorio;
        ASSERT_NO_FATAL_FAILURE(travar(escritorio, QStringLiteral("Bilhetes, Eventos")));
        for (int i = 0; i < 10; ++i)
            passarCartao();
        EXPECT_EQ(gravador.Pendentes(), 10);
        EXPECT_EQ(cartoes(), antes);
        ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
    }
    for (int i = 0; i < 10; ++i)
        passarCartao();
    EXPECT_EQ(gravador.Pendentes(), 0);
    EXPECT_EQ(cartoes(), antes + 20);
}

// Two stations on one database each keep their own journal, so that one
// never stores the rows the other is storing. On an SQLite file the journal
// every station once shared beside it is taken over, whole, by the first
// station to start, and its rows are stored once.
TEST_P(Diario, EachStationKeepsItsOwnJournalAndTheSharedOneOfAnOlderRunIsTakenOverOnce)
{
    inserirZarvo(1, porta());
    const QDateTime t0(QDate(2026, 12, 14), QTime(8, 0, 1));
    const QString compartilhado = postgres()
        ? QString()
        : platform::database::ParametrosConexao::arquivoSQLite(conexao().parametros().local)
            + QStringLiteral("-pendentes");
    if (!postgres()) {
        DiarioRegistros anterior(compartilhado);
        ASSERT_TRUE(anterior.carregar());
        ASSERT_TRUE(anterior.acrescentar(bilhete(Ana, 10, t0)));
        ASSERT_TRUE(anterior.acrescentar(evento(3, t0)));
    }

    GravadorRegistros a(*ambiente->contexto);
    const QString arquivoA = a.ArquivoDiario();
    EXPECT_EQ(a.Pendentes(), postgres() ? 0 : 2);
    if (!postgres()) {
        EXPECT_FALSE(QFile::exists(compartilhado));
        EXPECT_TRUE(QFile::exists(arquivoA));
    }

    // The other station: another installation folder.
    QTemporaryDir outraPasta;
    ASSERT_TRUE(outraPasta.isValid());
    const teste::VariavelDeAmbiente outra("PORTARIS_HOME", QFile::encodeName(outraPasta.path()));
    GravadorRegistros b(*ambiente->contexto);
    EXPECT_NE(b.ArquivoDiario(), arquivoA);
    EXPECT_EQ(b.Pendentes(), 0);
    EXPECT_EQ(b.Escoar().gravados, 0);

    const GravadorRegistros::Escoamento e = a.Escoar();
    EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
    EXPECT_EQ(e.gravados, postgres() ? 0 : 2);
    EXPECT_EQ(a.Pendentes(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")).toInt(), postgres() ? 0 : 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = 3")).toInt(),
        postgres() ? 0 : 1);
}

// Every file the recorder makes, beside the database or in the program
// folder (its journals, their reserved room, its log), is one the file
// dialogs refuse: they are named from the one list the dialogs check.
TEST_P(Diario, EveryFileTheRecorderMakesIsOneTheFileDialogsRefuse)
{
    inserirZarvo(1, porta());
    const QString banco = postgres()
        ? QString()
        : platform::database::ParametrosConexao::arquivoSQLite(conexao().parametros().local);
    QStringList pastas = { ambiente->home.path() };
    if (!postgres())
        pastas << QFileInfo(banco).path();
    const auto arquivos = [&] {
        QStringList l;
        for (const QString &pasta : pastas)
            for (const QString &nome :
                QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
                l << QDir(pasta).filePath(nome);
        return l;
    };
    const QStringList antes = arquivos();
    {
        GravadorRegistros g(*ambiente->contexto);
        (void)g.LiberacoesAbertas();
        modBilhetes::RegistrarFalha(
            *ambiente->contexto, Ana, platform::database::ErroBanco::outro(QStringLiteral("x")));
        QStringList novos;
        for (const QString &a : arquivos())
            if (!antes.contains(a))
                novos << a;
        EXPECT_TRUE(novos.contains(ArquivosMonitor::Reserva(g.ArquivoLiberacoes())))
            << novos.join(u' ').toStdString();
        EXPECT_TRUE(novos.contains(ambiente->home.filePath(QStringLiteral("log.txt"))));
        // Those not made yet as well.
        for (const QString &diario : { g.ArquivoDiario(), g.ArquivoLiberacoes() })
            novos << diario << ArquivosMonitor::Reserva(diario) << ArquivosMonitor::Novo(diario);
        const QStringList bancos = postgres() ? QStringList() : QStringList { banco };
        for (const QString &a : novos)
            EXPECT_TRUE(ArquivosMonitor::DoMonitor(a, bancos, { ambiente->home.path() }))
                << a.toStdString();
        // The database's own files are not the monitor's to name.
        if (!postgres()) {
            EXPECT_FALSE(ArquivosMonitor::DoMonitor(banco, bancos, { ambiente->home.path() }));
        }
    }
}

// The link to the server drops while a passage's record (or an event's row)
// is committed, so that the station cannot tell whether the server took it:
// cut before the server got the COMMIT, or after it committed with its answer
// lost. The row waits in the journal, and whether it is stored from there by
// the running writer once connected again or by the next run, the database
// ends with exactly the rows of the same passage made without a fault.
TEST_P(Diario, ARowWhoseCommitLostItsLinkIsStoredExactlyOnce)
{
    if (!postgres())
        GTEST_SKIP() << "an SQLite file commits inside the process: no link can lose the answer";
    const int portaServidor = m_banco->parametros().local.section(QLatin1Char(':'), -1).toInt();
    ASSERT_GT(portaServidor, 0) << m_banco->parametros().local.toStdString();
    using Corte = EnlaceCortado::Corte;
    struct Caso
    {
        const char *nome;
        Corte corte;
        const char *depoisDe; // the statement whose COMMIT is cut
        bool proximaExecucao; // stored by the next run, not the running writer
        // What the database ends with; empty: what the passage stores
        // without a fault.
        const char *linhas;
    };
    // The card's event is stored before the person is let through: with the
    // link lost there, the card is refused for the lost connection and the
    // monitor stops before the door opens; only that event and the
    // refusal's belong in the database.
    const char *soOCartao = "Bilhetes 0, Eventos 3: 1, Eventos 12: 1";
    const Caso casos[] = {
        { "no fault", Corte::Nenhum, "", false, "" },
        { "record: committed, answer lost; running writer", Corte::DepoisDoCommit,
            "INSERT INTO Bilhetes", false, "" },
        { "record: committed, answer lost; next run", Corte::DepoisDoCommit, "INSERT INTO Bilhetes",
            true, "" },
        { "record: COMMIT never arrived; running writer", Corte::AntesDoCommit,
            "INSERT INTO Bilhetes", false, "" },
        { "record: COMMIT never arrived; next run", Corte::AntesDoCommit, "INSERT INTO Bilhetes",
            true, "" },
        { "event: committed, answer lost; running writer", Corte::DepoisDoCommit,
            "INSERT INTO Eventos", false, soOCartao },
        { "event: COMMIT never arrived; next run", Corte::AntesDoCommit, "INSERT INTO Eventos",
            true, soOCartao },
    };
    // What the passage stored: Ana's records, and the events by type.
    const auto linhas = [&] {
        QStringList r;
        r << QStringLiteral("Bilhetes %1")
                 .arg(valor(
                     QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                          .toInt());
        const platform::database::Registros eventos = conexao().consultar(
            QStringLiteral("SELECT Tipo, COUNT(*) FROM Eventos GROUP BY Tipo ORDER BY Tipo"));
        for (const QList<QVariant> &l : eventos.linhas())
            r << QStringLiteral("Eventos %1: %2").arg(l.at(0).toInt()).arg(l.at(1).toInt());
        return r.join(QLatin1String(", ")).toStdString();
    };
    std::string semFalha;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        colecao.reset();
        ambiente.reset();
        for (const char *tabela : { "BilhetesTemp", "Bilhetes", "Eventos", "Zarvos" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        gravadora = ConsoleQueGrava();

        // The station's own connection goes through the link.
        EnlaceCortado enlace(portaServidor);
        ASSERT_GT(enlace.porta(), 0);
        platform::database::ParametrosConexao p = m_banco->parametros();
        p.local = QStringLiteral("127.0.0.1:%1").arg(enlace.porta());
        p.modoTls = QStringLiteral("disable");
        platform::database::Conexao viaEnlace;
        const platform::database::ErroBanco aberta = viaEnlace.abrir(p);
        ASSERT_TRUE(aberta.ok()) << aberta.mensagem.toStdString();
        ambiente = std::make_unique<AmbienteZarvo>(&viaEnlace);
        ambiente->contexto->DefinirFabricaEmail([this] { return email; });
        ambiente->contexto->DefinirFabricaZarvoInterface([] { return std::unique_ptr<IZarvo>(); });
        carregar(0, { { 1, porta() } });
        CZarvo &z = zarvo(1);
        // Every event of the passage is one the site stores.
        for (modGlobal::TipoEvento &tipo : ambiente->contexto->TiposEventos)
            tipo.Gravar = true;

        enlace.armar(c.corte, c.depoisDe);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        bool saiu = false;
        for (int i = 0; i < 200 && gravadora.encerramentos == 0; ++i) {
            colecao->Visitar();
            ambiente->relogio->agoraTick += 250;
            saiu = saiu || z.EstadoAtual() != estEsperaCartao;
            if (saiu && z.EstadoAtual() == estEsperaCartao)
                break;
        }
        EXPECT_EQ(enlace.cortou(), c.corte != Corte::Nenhum);
        // A lost connection stops the monitor, as ever.
        EXPECT_EQ(gravadora.encerramentos > 0, c.corte != Corte::Nenhum);
        GravadorRegistros &gravador = ambiente->contexto->Gravador();
        // The row cut, and those of the passage after it.
        EXPECT_EQ(gravador.Pendentes() > 0, c.corte != Corte::Nenhum)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        colecao.reset();

        // Connected again, as the station connects (its journal is named
        // after the server's address).
        const platform::database::ErroBanco deNovo = viaEnlace.abrir(p);
        ASSERT_TRUE(deNovo.ok()) << deNovo.mensagem.toStdString();
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        std::unique_ptr<GravadorRegistros> seguinte;
        if (c.proximaExecucao)
            seguinte = std::make_unique<GravadorRegistros>(*ambiente->contexto);
        GravadorRegistros &escoador = seguinte ? *seguinte : gravador;
        const GravadorRegistros::Escoamento e = escoador.Escoar();
        EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
        EXPECT_EQ(e.recusados, 0);
        EXPECT_EQ(escoador.Pendentes(), 0);
        if (c.corte == Corte::Nenhum) {
            semFalha = linhas();
            EXPECT_EQ(semFalha.substr(0, 12), "Bilhetes 1, ") << semFalha;
        } else {
            EXPECT_EQ(linhas(), *c.linhas ? std::string(c.linhas) : semFalha);
        }
        seguinte.reset();
        ambiente.reset();
    }
}

// A turnstile's passage with its turn watched: released, the person waits
// in BilhetesTemp until the turnstile turns. The monitor dies (nothing more
// of the run is written) and the next start empties its own terminals'
// pending turns. A turn that came while the database was held is kept with
// its record in the journal and stored once by the next run; a release whose
// turn never came stays a passage that did not happen. Either way no pending
// row outlives the start.
TEST_P(Diario, AStartThatEmptiesThePendingTurnsLosesNoPassageThatTurned)
{
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    struct Caso
    {
        const char *nome;
        bool girou; // the turn came, while another station held the database
    };
    for (const Caso &c : { Caso { "the turnstile turned", true },
             Caso { "the monitor died before the turn", false } }) {
        SCOPED_TRACE(c.nome);
        colecao.reset();
        for (const char *tabela : { "BilhetesTemp", "Bilhetes", "Eventos", "Zarvos" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        carregar(0, { { 1, { { QStringLiteral("Catraca"), true } } } });
        CZarvo &z = zarvo(1);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        percorrer(z, estEsperaGiroCatraca);
        ASSERT_EQ(z.EstadoAtual(), estEsperaGiroCatraca)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        const auto pendentesDeAna = [&] {
            return valor(
                QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE COD_PESSOA = ?"), { Ana })
                .toInt();
        };
        ASSERT_EQ(pendentesDeAna(), 1);

        if (c.girou) {
            platform::database::Conexao outra;
            ASSERT_NO_FATAL_FAILURE(travar(outra, QStringLiteral("Bilhetes, BilhetesTemp")));
            ASSERT_TRUE(ambiente->motor.girar(1, true, 66));
            percorrer(z);
            EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
            EXPECT_GE(ambiente->contexto->Gravador().Pendentes(), 1);
            ASSERT_TRUE(outra.executar(QStringLiteral("ROLLBACK")).ok());
        }
        // Killed: the run ends here, whatever it had still to do.
        colecao.reset();
        EXPECT_EQ(pendentesDeAna(), 1);

        // The next start empties this station's pending turns, then its
        // writer stores what the journal kept.
        ASSERT_TRUE(modGlobal::LimparDosTerminais(
            conexao(), QStringLiteral("BilhetesTemp"), QStringLiteral("NumZarvo"), { 1 })
                        .ok());
        GravadorRegistros seguinte(*ambiente->contexto);
        const GravadorRegistros::Escoamento e = seguinte.Escoar();
        EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
        EXPECT_EQ(seguinte.Pendentes(), 0);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                .toInt(),
            c.girou ? 1 : 0);
        EXPECT_EQ(pendentesDeAna(), 0);
        EXPECT_TRUE(gravadora.falhas.isEmpty())
            << gravadora.falhas.join(QLatin1Char('\n')).toStdString();
    }
}

// A step that stored its passage's row and then failed is tried again on
// the same passage (its terminal's access still holds the release's
// identity): the second look finds the row by that identity, committed in
// the database (the insert of the identity affects no row and nothing is
// written) or kept in the station's journal while an office holds the
// tables (the journal holds it once, and the decision sees one passage).
TEST_P(Diario, AStepTriedAgainAfterItsRowFindsTheRowByItsReleaseCommittedOrKept)
{
    carregar(0, { { 1, porta() } });
    CZarvo &z = zarvo(1);
    GravadorRegistros &gravador = ambiente->contexto->Gravador();
    for (const bool guardada : { false, true }) {
        SCOPED_TRACE(guardada ? "kept in the journal" : "committed");
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(60);
        platform::database::Conexao escritorio;
        if (guardada) {
            ASSERT_NO_FATAL_FAILURE(travar(escritorio, QStringLiteral("Bilhetes, Eventos")));
        }
        ASSERT_NO_FATAL_FAILURE(passarAna(z));
        ASSERT_FALSE(gravador.IdentidadeDoAcesso(1).isEmpty());
        ASSERT_EQ(bilhetesDeAna() + gravador.Pendentes(), 1);

        const modBilhetes::ResultadoBilhete r = gravador.GravarBilhete(z);
        EXPECT_TRUE(r.repetido);
        EXPECT_EQ(r.guardado, guardada);
        const std::vector<DiarioRegistros::Registro> vistas = gravador.PassagensGuardadas(Ana);
        EXPECT_EQ(vistas.size(), guardada ? 1u : 0u);
        if (guardada) {
            // Kept under the office's lock, looked for already: the decision
            // need not ask the table of stored releases for it.
            EXPECT_FALSE(vistas.front().procurar);
            EXPECT_EQ(gravador.Pendentes(), 1);
            ASSERT_TRUE(escritorio.executar(QStringLiteral("ROLLBACK")).ok());
            ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
            (void)gravador.Escoar();
            EXPECT_EQ(gravador.Pendentes(), 0);
        }
        EXPECT_EQ(bilhetesDeAna(), 1);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT MAX(Ordem) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                .toInt(),
            1);
    }
}

// A row stored from the journal whose file takes neither the mark that it
// is (the file reaches this process's size limit) nor the journal written
// anew without it (a mount on the file: it cannot be replaced). The row is
// looked for before each later try, so it is stored once however long the
// file refuses, and once the file takes lines again the rows behind it are
// stored, once each.
TEST_P(Diario, AStoredRowWhoseJournalTakesNeitherItsMarkNorARewriteIsStoredOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file that cannot be replaced is made with a mount, as the superuser";
    inserirZarvo(1, porta());
    const QDateTime t0(QDate(2026, 12, 14), QTime(8, 0, 1));
    // The first row is marked (the limit leaves room for one mark); the
    // second is the one the file takes neither mark nor rewrite for.
    const Registro linhas[] = { evento(5, t0), evento(3, t0.addSecs(1)), evento(4, t0.addSecs(2)),
        bilhete(Ana, 10, t0) };
    const QString arquivo = ambiente->contexto->Gravador().ArquivoDiario();
    // An SQLite database is a file of this process too: the limit leaves it
    // room to grow, and the journal starts with a line it ignores.
    if (!postgres()) {
        const QString banco
            = platform::database::ParametrosConexao::arquivoSQLite(conexao().parametros().local);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("{\"x\":\""
                        + QByteArray(QFileInfo(banco).size() + 16 * 1024 * 1024, 'x') + "\"}\n")
            > 0);
    }
    {
        DiarioRegistros anterior(arquivo);
        ASSERT_TRUE(anterior.carregar());
        for (const Registro &r : linhas)
            ASSERT_TRUE(anterior.acrescentar(r)) << anterior.erro().toStdString();
        anterior.sincronizar();
    }
    const auto contar = [&](const char *sql) {
        return valor(QLatin1String(sql)).toInt();
    };
    const QByteArray nome = QFile::encodeName(arquivo);
    std::optional<LimiteTamanhoArquivos> limite;
    limite.emplace(QFileInfo(arquivo).size() + qint64(sizeof("{\"ok\":1}\n") - 1));
    ASSERT_TRUE(limite->posto());
    ASSERT_EQ(::mount(nome.constData(), nome.constData(), nullptr, MS_BIND, nullptr), 0);
    GravadorRegistros seguinte(*ambiente->contexto);
    std::vector<int> tipo3;
    for (int i = 0; i < 3; ++i) {
        (void)seguinte.Escoar();
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        tipo3.push_back(contar("SELECT COUNT(*) FROM Eventos WHERE Tipo = 3"));
    }
    const qint64 pendentes = seguinte.Pendentes();
    (void)::umount2(nome.constData(), MNT_DETACH);
    limite.reset();
    EXPECT_EQ(tipo3, (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(pendentes, 3) << "the file's rows wait for a file that takes lines";
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Eventos WHERE Tipo = 5"), 1);
    const GravadorRegistros::Escoamento e = seguinte.Escoar();
    EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
    EXPECT_EQ(seguinte.Pendentes(), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Eventos WHERE Tipo = 3"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Eventos WHERE Tipo = 4"), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
                  .toInt(),
        1);
}

// A passage stored while a journal still holds it: the settlement of its
// release never reached the journal of releases (killed between the row's
// commit and the mark), or its kept row's write was committed and its answer
// lost. The next day the operator purges that day's tickets at the
// administration program, and then the monitor starts again: each is found
// stored by its release's identity, and nothing is put back into the emptied
// day.
TEST_P(Diario, APassageAJournalStillHoldsIsNotPutBackIntoAPurgedDay)
{
    inserirZarvo(1, porta());
    const QDateTime t0(QDate(2026, 12, 14), QTime(8, 0, 1));
    struct Caso
    {
        const char *nome;
        bool liberacao; // held by the journal of releases, else by the records' journal
        bool procurar; // the kept row is looked for before it is stored
    };
    const auto deAna = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ?"), { Ana })
            .toInt();
    };
    for (const Caso &c : { Caso { "the release's settlement lost", true, false },
             Caso { "the kept row's answer lost, looked for first", false, true },
             Caso { "the kept row's answer lost, stored by its release", false, false } }) {
        SCOPED_TRACE(c.nome);
        const QString identidade = QUuid::createUuid().toString(QUuid::Id128);
        GravadorRegistros &gravador = ambiente->contexto->Gravador();
        if (c.liberacao) {
            DiarioLiberacoes anterior(gravador.ArquivoLiberacoes());
            ASSERT_TRUE(anterior.carregar());
            DiarioLiberacoes::Liberacao l;
            l.identidade = identidade;
            l.numZarvo = 1;
            l.leitor = 1;
            l.porta = 1;
            l.cartao = QStringLiteral("1001");
            l.momento = t0;
            l.janelaMs = 3000;
            l.codPessoa = Ana;
            l.local = A1;
            l.tipoBilhete = modBilhetes::TipoEntrada;
            l.semSensor = true;
            l.momentoBilhete = t0;
            const qint64 numero = anterior.registrar(l);
            ASSERT_FALSE(anterior.linhaRecusada()) << anterior.erro().toStdString();
            ASSERT_TRUE(
                anterior.marcarResposta(numero, DiarioLiberacoes::Liberacao::Resposta::Confirmada));
        } else {
            DiarioRegistros anterior(gravador.ArquivoDiario());
            ASSERT_TRUE(anterior.carregar());
            Registro r = bilhete(Ana, modBilhetes::TipoEntrada, t0);
            r.local = A1;
            r.liberacao = identidade;
            r.procurar = c.procurar;
            ASSERT_TRUE(anterior.acrescentar(r)) << anterior.erro().toStdString();
        }
        // The row as the run stored it, its release's identity with it.
        modBilhetes::LinhaBilhete linha;
        linha.codPessoa = Ana;
        linha.local = A1;
        linha.tipo = modBilhetes::TipoEntrada;
        linha.numZarvo = 1;
        linha.dataHora = t0;
        linha.liberacao = identidade;
        const modBilhetes::ResultadoBilhete gravado = modBilhetes::Inserir(conexao(), linha);
        ASSERT_TRUE(gravado.gravado) << gravado.erro.mensagem.toStdString();

        ContextoCliente cliente(conexao());
        cliente.DefinirRelogio([&] { return t0.addDays(1); });
        ManutencaoBD::Escolha dia;
        dia.bilhetes = true;
        dia.inicio = dia.fim = t0.date();
        const ManutencaoBD::Resultado purga = ManutencaoBD::Excluir(cliente, dia);
        ASSERT_TRUE(purga.erro.ok()) << purga.erro.mensagem.toStdString();
        EXPECT_EQ(purga.bilhetes, 1);
        ASSERT_EQ(deAna(), 0);

        GravadorRegistros seguinte(*ambiente->contexto);
        seguinte.CarregarLiberacoes();
        ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
        const GravadorRegistros::Escoamento e = seguinte.Escoar();
        EXPECT_TRUE(e.erro.ok()) << e.erro.mensagem.toStdString();
        EXPECT_EQ(seguinte.Pendentes(), 0);
        EXPECT_TRUE(seguinte.LiberacoesAbertas().empty());
        EXPECT_EQ(deAna(), 0) << "put back into the purged day";
    }
}

PORTARIS_AMBOS_MOTORES(Diario);

// Each cause of a journal that takes no line is named as the operator can
// act on it: the size limit, a failing disk; another error in its own
// words. Each with the room left on the journal's disk.
TEST(RazaoFalhaDiario, EachCauseIsNamed)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("RegistrosPendentes.diario"));
    const struct
    {
        int codigo;
        const char *palavras;
    } casos[] = {
        { EFBIG, "size limit this program runs under" },
        { EIO, "its disk failed the write (Input/output error: a failing disk" },
        { EACCES, "Permission denied" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString razao = GravadorRegistros::RazaoFalhaDiario(
            c.codigo, QString::fromLocal8Bit(std::strerror(c.codigo)), arquivo);
        EXPECT_TRUE(razao.contains(QLatin1String(c.palavras))) << razao.toStdString();
        EXPECT_TRUE(razao.contains(QStringLiteral("free on the disk of ") + pasta.path()))
            << razao.toStdString();
    }
}

} // namespace
