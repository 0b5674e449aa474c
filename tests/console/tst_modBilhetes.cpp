// Storing the access records of online passages, on both engines: the row
// and its kind, the person's sequence number, the pending-passage cleanup,
// the failure log and, on PostgreSQL, two writers of one person's records.

#include "../terminal/AjusteConfiguracao.h"
#include "../terminal/AmbienteTerminal.h"
#include "PessoaOnlineTeste.h"

#include "motor/modBilhetes.h"
#include <shared/GravadorBilhete.h>
#include <shared/OrdemBilhete.h>

#include <Transacao.h>

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <set>
#include <thread>

using platform::database::Conexao;

namespace {

// The moment of the passage. The refused-insert test sets the station clock one second later, to
// 14:05:10, so a log line that took the passage's time instead of the clock's would be noticed.
const QDateTime kMomento(QDate(2024, 3, 7), QTime(14, 5, 9));
// Each try waits out the other writer's lock as the station does.
constexpr int kTentativasBloqueado = 5;

// Fixture for one station numbered 4 whose reader 1 holds person 1520, bound for destination 3 at
// kMomento. The tests change pessoa or z, store through modBilhetes, then read back the table and
// the log. Each test runs once for each engine given at the end.
class Bilhetes : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        // The base goes first because the row insertion and novo() below come after its set-up. A
        // skip or fatal failure raised in the base only returns from the base's own SetUp, so it
        // has to be checked here or the rest would run regardless.
        TerminalNoBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirZarvo(4);
        z = novo();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Numero = 4; });
        // Leitor picks the entry of Pessoa that is stored, so it must agree with the index filled
        // below. With Leitor at 1, only Pessoa[1] counts.
        z->Leitura().Leitor = 1;
        pessoa = std::make_shared<PessoaOnlineTeste>();
        pessoa->codPessoa = 1520;
        pessoa->destino = 3;
        pessoa->dataHora = kMomento;
        z->Leitura().Pessoa[1] = pessoa;
    }
    void TearDown() override
    {
        // The reverse order of SetUp: z was made after the base's set-up, so it goes before the
        // base's tear-down.
        z.reset();
        TerminalNoBanco::TearDown();
    }

    // The columns stay QVariant so that a test can tell SQL NULL from 0, which matters for the
    // location and the sequence number.
    struct Linha
    {
        QVariant pessoa, local, tipo, zarvo;
        QDateTime dataHora;
        QVariant ordem;
    };
    // Rows come in order of their number, so back() is the newest as long as every row has one.
    // Rows with NULL in Ordem sort first on SQLite and last on PostgreSQL, so a test that seeds
    // such rows can't rely on positions.
    std::vector<Linha> linhas()
    {
        std::vector<Linha> r;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora, Ordem FROM "
                           "Bilhetes ORDER BY Ordem"));
        EXPECT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
        for (q.primeiro(); !q.eof(); q.proximo())
            r.push_back({ q.valor(0), q.valor(1), q.valor(2), q.valor(3),
                q.dataHora(QStringLiteral("DataHora")), q.valor(5) });
        return r;
    }
    // The untouched bytes, so that line ends can be counted; log() below loses them when it
    // splits.
    QByteArray logBruto() const
    {
        QFile f(ambiente->home.filePath(QStringLiteral("log.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A log file that doesn't exist gives an empty list, the same as a file without lines. The
    // split is on CR LF only, so a lone line feed inside a message would stay within its entry.
    QStringList log() const
    {
        QFile f(ambiente->home.filePath(QStringLiteral("log.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Seeds an earlier record of person 1520, dated the day before kMomento. A null QVariant as
    // ordem leaves the record without a number.
    void bilheteAnterior(const QVariant &ordem, quint8 tipo = 10)
    {
        inserir(QStringLiteral("Bilhetes"),
            { { QStringLiteral("COD_PESSOA"), 1520 }, { QStringLiteral("Tipo"), tipo },
                { QStringLiteral("NumZarvo"), 4 },
                { QStringLiteral("DataHora"), kMomento.addDays(-1) },
                { QStringLiteral("Ordem"), ordem } });
    }

    // The monitor storing n online entries of the person, a second apart
    // from inicio, on a connection of its own (a thread of its own).
    void gravarOnline(const platform::database::ParametrosConexao &parametros,
        const QDateTime &inicio, int n, std::vector<std::string> &falhas)
    {
        Conexao propria;
        if (const auto e = propria.abrir(parametros); !e.ok()) {
            falhas.push_back(e.mensagem.toStdString());
            return;
        }
        ContextoMonitor contexto(propria);
        CZarvo zarvo(contexto);
        ajustarConfiguracao(zarvo, [&](ConfiguracaoZarvo &conf) { conf.Numero = 4; });
        zarvo.Leitura().Leitor = 1;
        // A copy for each writer, because the loop changes dataHora. Two threads moving the time
        // of the fixture's shared pessoa would race, and one writer could store the other's time.
        auto p = std::make_shared<PessoaOnlineTeste>(*pessoa);
        zarvo.Leitura().Pessoa[1] = p;
        for (int i = 0; i < n; ++i) {
            p->dataHora = inicio.addSecs(i);
            // A passage refused for the other writer's lock stays in the
            // station's journal and is stored later: tried again here.
            modBilhetes::ResultadoBilhete r;
            for (int tentativa = 0; tentativa < kTentativasBloqueado; ++tentativa) {
                r = modBilhetes::GravarBilheteTipo(contexto, zarvo, modBilhetes::TipoEntrada);
                // Only a lock timeout is worth another try; any other error would come back the
                // same and ends the loop at once. After the last try r keeps its failure, which is
                // reported below.
                if (r.ok() || r.erro.tipo != platform::database::TipoErro::TempoEsgotado)
                    break;
            }
            if (!r.ok())
                falhas.push_back("online: " + r.erro.mensagem.toStdString());
        }
        propria.fechar();
    }

    std::unique_ptr<CZarvo> z;
    // The same object that z holds in Pessoa[1], so a test can change the function key or
    // destination here and the next store sees it.
    std::shared_ptr<PessoaOnlineTeste> pessoa;
};

TEST_P(Bilhetes, FirstRecordOfAnEntryWithoutFunctionKey)
{
    const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
    ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.ordem, 1);
    const auto l = linhas();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].pessoa.toInt(), 1520);
    EXPECT_EQ(l[0].local.toInt(), 3);
    EXPECT_EQ(l[0].tipo.toInt(), 10);
    EXPECT_EQ(l[0].zarvo.toInt(), 4);
    EXPECT_EQ(l[0].dataHora, kMomento);
    EXPECT_EQ(l[0].ordem.toInt(), 1);
    EXPECT_TRUE(log().isEmpty());
}

// Function 255 stands for no function key: the kind is then 10, or 11 when the destination is -1.
// Any other value is stored as the kind itself, including 0. Destination -1 gives a NULL location
// whatever the key, while -2 is stored as it is.
TEST_P(Bilhetes, KindAndLocationFollowTheFunctionKeyAndTheDestination)
{
    struct Caso
    {
        quint8 funcao;
        qint16 destino;
        int tipo;
        QVariant local; // null: SQL NULL
    };
    const Caso casos[] = {
        { 255, 3, 10, 3 },
        { 255, -1, 11, QVariant() },
        { 255, -2, 10, -2 },
        { 3, 5, 3, 5 },
        { 3, -1, 3, QVariant() },
        { 0, 3, 0, 3 },
    };
    // Rows aren't deleted between the cases, so the person's numbers run from 1 to 6 and the case
    // just stored is the last row.
    int ordem = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(
            testing::Message() << "function " << int(c.funcao) << " destination " << c.destino);
        pessoa->funcao = c.funcao;
        pessoa->destino = c.destino;
        ASSERT_TRUE(modBilhetes::GravarBilhete(*ambiente->contexto, *z).ok());
        const Linha l = linhas().back();
        EXPECT_EQ(l.tipo.toInt(), c.tipo);
        EXPECT_EQ(l.local.isNull(), c.local.isNull());
        // A NULL converts to 0, so the values are compared only where a location is expected.
        if (!c.local.isNull()) {
            EXPECT_EQ(l.local.toInt(), c.local.toInt());
        }
        EXPECT_EQ(l.ordem.toInt(), ++ordem);
    }
}

TEST_P(Bilhetes, SequenceNumberFollowsThePersonsHighestStoredOrder)
{
    struct Caso
    {
        const char *nome;
        std::vector<QVariant> anteriores;
        int esperada;
    };
    const Caso casos[] = {
        { "no record", {}, 1 },
        { "only records without order", { QVariant(), QVariant() }, 1 },
        { "numbered records", { 6, 7, QVariant() }, 8 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty table, because its expected number depends only on the
        // rows it seeds.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        for (const QVariant &o : c.anteriores)
            bilheteAnterior(o);
        // A function-key record counts as well: no two rows share a number.
        if (!c.anteriores.empty() && !c.anteriores.front().isNull())
            bilheteAnterior(c.esperada - 2, 3);
        // Another person's higher number does not count.
        inserir(QStringLiteral("Bilhetes"),
            { { QStringLiteral("COD_PESSOA"), 99 }, { QStringLiteral("Tipo"), 10 },
                { QStringLiteral("NumZarvo"), 4 }, { QStringLiteral("DataHora"), kMomento },
                { QStringLiteral("Ordem"), 500 } });
        // With 6, 7 and NULL stored, the highest is 7 and the new record gets 8. Rows holding only
        // NULL count as no number, so the result is 1, and the 500 of person 99 changes nothing.
        const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
        ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
        EXPECT_EQ(r.ordem, c.esperada);
    }
}

TEST_P(Bilhetes, ReaderWithoutPersonStoresNothingAndLogsNothing)
{
    // This drops only z's reference; the fixture's pessoa lives on. A missing person is reported
    // through semPessoa, apart from gravado, and leaves no trace in the table or the log.
    z->Leitura().Pessoa[1].reset();
    const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
    EXPECT_TRUE(r.semPessoa);
    EXPECT_FALSE(r.gravado);
    const modBilhetes::ResultadoBilhete b
        = modBilhetes::GravarBilheteTipo(*ambiente->contexto, *z, modBilhetes::TipoNegadoBloqueado);
    EXPECT_TRUE(b.semPessoa);
    // A reader number past the readers has no person either.
    z->Leitura().Leitor = 7;
    EXPECT_TRUE(modBilhetes::GravarBilhete(*ambiente->contexto, *z).semPessoa);
    EXPECT_TRUE(linhas().empty());
    EXPECT_TRUE(log().isEmpty());
}

TEST_P(Bilhetes, RefusedInsertWritesOneLogLineAndStoresNothing)
{
    ambiente->contexto->OperadorLogado.Login = QStringLiteral("porteiro");
    // The accent checks that the log is written as UTF-8, and the apostrophe that the operator's
    // name is logged unchanged, unlike the error text further down.
    ambiente->contexto->OperadorLogado.Nome = QStringLiteral("Zé D'Ávila");
    ambiente->contexto->OperadorLogado.IPEstacao = QStringLiteral("10.0.0.7");
    ambiente->relogio->dataHora = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 10));
    // A refusal whose words run over two lines, as PostgreSQL's own do.
    if (postgres()) {
        // The doubled backslash sends \n to PostgreSQL, whose E'' string turns it into a line
        // feed. In the SQLite trigger the C++ literal already puts the line feed into the SQL.
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql "
                            "AS $$ BEGIN RAISE EXCEPTION E'refused\\nby the site'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes FOR "
                            "EACH ROW EXECUTE FUNCTION recusa()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes "
                            "BEGIN SELECT RAISE(ABORT, 'refused\nby the site'); END"));
    }
    const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(linhas().empty());
    const QStringList l = log();
    // Fatal, because l[0] is read from here on.
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral(
        "Evento = 'GravaBilhete', DataHora = '07/03/2024 14:05:10', Login = 'porteiro', "
        "Nome = 'Zé D'Ávila', Cod_Pessoa_Bilhete = '1520', IpEstacao = '10.0.0.7', Erro = '")))
        << l[0].toStdString();
    EXPECT_TRUE(l[0].endsWith(QLatin1Char('\'')));
    EXPECT_TRUE(l[0].contains(QStringLiteral("refused")));
    // The error text carries no apostrophe of its own: the only ones left
    // are the line's own quotes (and the operator's name).
    const QString erro = l[0].mid(l[0].indexOf(QStringLiteral("Erro = '")) + 8);
    EXPECT_EQ(erro.count(QLatin1Char('\'')), 1);
    // One line ended by CR LF, whatever the engine's message: its error part
    // a decimal number, one blank and the text. PostgreSQL's SQLSTATE is no
    // number: the generic failure's number, the SQLSTATE in the text.
    const QByteArray arquivo = logBruto();
    // Exactly one CR and one LF, at the end, prove that the line feed inside the trigger's message
    // didn't reach the file.
    EXPECT_TRUE(arquivo.endsWith("\r\n"));
    EXPECT_EQ(arquivo.count('\n'), 1) << arquivo.toStdString();
    EXPECT_EQ(arquivo.count('\r'), 1) << arquivo.toStdString();
    // The first group is the number and the second the text, which must not begin with a blank, so
    // exactly one blank separates them. The closing quote is left outside both groups.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^(-?[0-9]+) (\\S.*)'$")).match(erro);
    ASSERT_TRUE(m.hasMatch()) << erro.toStdString();
    if (postgres()) {
        EXPECT_EQ(m.captured(1), QStringLiteral("-2147467259"));
        // P0001 is the SQLSTATE PostgreSQL gives to a RAISE EXCEPTION that names no code of its
        // own.
        EXPECT_TRUE(m.captured(2).startsWith(QStringLiteral("[P0001] "))) << erro.toStdString();
    }
    // The line feed between "refused" and "by" has become a blank.
    EXPECT_TRUE(m.captured(2).contains(QStringLiteral("refused by the site")))
        << erro.toStdString();
    // The monitor goes on: the next record after the refusal is lifted is stored.
    exec(postgres() ? QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT ON Bilhetes")
                    : QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT"));
    EXPECT_TRUE(modBilhetes::GravarBilhete(*ambiente->contexto, *z).ok());
    // Still the one line of the refusal: a stored record writes nothing to the log.
    EXPECT_EQ(log().size(), 1);
}

TEST_P(Bilhetes, SequenceNumberPastThirtyTwoBitsIsAFailure)
{
    // The highest number is 2147483647, so the next one no longer fits in 32 bits. The store must
    // fail without wrapping round, leaving only this seeded row and one log line.
    bilheteAnterior(std::numeric_limits<qint32>::max());
    const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(linhas().size(), 1u);
    EXPECT_EQ(log().size(), 1);
}

TEST_P(Bilhetes, WatchedTurnsDeleteThePersonsPendingPassages)
{
    for (const bool monitora : { false, true }) {
        SCOPED_TRACE(monitora ? "turns watched" : "turns not watched");
        exec(QStringLiteral("DELETE FROM BilhetesTemp"));
        // The setting is changed straight in the table while z stays the same, so storing a record
        // has to follow the current value and not one kept from set-up.
        exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { monitora });
        // Person 1521 is the control: that pending passage must remain in both rounds, which shows
        // that the cleanup is limited to the person stored.
        for (const int p : { 1520, 1521 })
            inserir(QStringLiteral("BilhetesTemp"),
                { { QStringLiteral("COD_PESSOA"), p }, { QStringLiteral("NumZarvo"), 4 },
                    { QStringLiteral("DataHora"), kMomento } });
        ASSERT_TRUE(modBilhetes::GravarBilhete(*ambiente->contexto, *z).ok());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE COD_PESSOA = 1520"))
                      .toInt(),
            monitora ? 0 : 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BilhetesTemp WHERE COD_PESSOA = 1521"))
                      .toInt(),
            1);
    }
}

TEST_P(Bilhetes, FailedCleanupAfterAStoredRecordIsLogged)
{
    exec(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
    recusar(QStringLiteral("BilhetesTemp"), QStringLiteral("DELETE"));
    inserir(QStringLiteral("BilhetesTemp"),
        { { QStringLiteral("COD_PESSOA"), 1520 }, { QStringLiteral("NumZarvo"), 4 },
            { QStringLiteral("DataHora"), kMomento } });
    const modBilhetes::ResultadoBilhete r = modBilhetes::GravarBilhete(*ambiente->contexto, *z);
    // The record stays although the cleanup failed, so gravado is true while ok() is false. A
    // caller that took a failed result to mean nothing was stored, and stored again, would
    // duplicate the passage.
    EXPECT_TRUE(r.gravado);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(linhas().size(), 1u);
    EXPECT_EQ(log().size(), 1);
}

TEST_P(Bilhetes, RefusedBlockedPersonIsStoredWithTheKindGiven)
{
    // Through GravarBilhete this key would make the kind 2. GravarBilheteTipo must ignore it and
    // store the kind it is given, 13.
    pessoa->funcao = 2;
    const modBilhetes::ResultadoBilhete r
        = modBilhetes::GravarBilheteTipo(*ambiente->contexto, *z, modBilhetes::TipoNegadoBloqueado);
    ASSERT_TRUE(r.ok());
    const auto l = linhas();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].tipo.toInt(), 13);
    EXPECT_EQ(l[0].pessoa.toInt(), 1520);
    EXPECT_EQ(l[0].local.toInt(), 3);
    EXPECT_EQ(l[0].zarvo.toInt(), 4);
    EXPECT_EQ(l[0].ordem.toInt(), 1);
    // Its failures go nowhere but the result.
    recusar(QStringLiteral("Bilhetes"), QStringLiteral("INSERT"));
    EXPECT_FALSE(modBilhetes::GravarBilheteTipo(*ambiente->contexto, *z, 13).ok());
    EXPECT_TRUE(log().isEmpty());
}

TEST_P(Bilhetes, NextNumberNeedsATransaction)
{
    // No transaction is open here, so the call must fail. The number and the row that uses it
    // belong in one transaction; otherwise another writer could take the same number between the
    // two steps.
    EXPECT_FALSE(OrdemBilhete::Proxima(conexao(), 1520).ok());
}

// Two writers of one person's records (the monitor, a manual marking of the
// administration program) on connections of their own, at the same time.
TEST_P(Bilhetes, ConcurrentWritersNeverTakeTheSameNumber)
{
    if (!postgres())
        GTEST_SKIP() << "one SQLite file has one writer at a time";
    constexpr int kPorEscritor = 25;
    // Taken before the threads start, so that neither of them touches the fixture's connection.
    const platform::database::ParametrosConexao parametros = conexao().parametros();
    // One list for each thread, read only after both joins, so no lock is needed.
    std::vector<std::string> falhas[2];
    const auto escritor = [&](int indice) {
        // The starts lie 1000 seconds apart and each writer covers only 25 seconds, so no two
        // records share a time.
        gravarOnline(parametros, kMomento.addSecs(indice * 1000), kPorEscritor, falhas[indice]);
    };
    std::thread a(escritor, 0);
    std::thread b(escritor, 1);
    a.join();
    b.join();
    // The message is built only when the check fails, and then at least one list has an entry for
    // front() to return.
    EXPECT_TRUE(falhas[0].empty() && falhas[1].empty())
        << (falhas[0].empty() ? falhas[1].front() : falhas[0].front());
    std::set<int> ordens;
    for (const Linha &l : linhas())
        ordens.insert(l.ordem.toInt());
    // The set drops duplicates, so a shared number would make it smaller than 50. Fifty distinct
    // numbers with 1 as the lowest and 50 as the highest leave no gap.
    EXPECT_EQ(ordens.size(), size_t(2 * kPorEscritor));
    EXPECT_EQ(*ordens.begin(), 1);
    EXPECT_EQ(*ordens.rbegin(), 2 * kPorEscritor);
}

// A manual marking stored by the administration program's shared writer
// while the monitor stores online passages of the same person, on both
// engines: distinct numbers with no gap.
TEST_P(Bilhetes, AMarkingBesideOnlinePassagesTakesItsOwnNumber)
{
    constexpr int kPorEscritor = 30;
    const platform::database::ParametrosConexao parametros = conexao().parametros();
    std::vector<std::string> falhas[2];
    const auto monitor = [&] {
        gravarOnline(parametros, kMomento, kPorEscritor, falhas[0]);
    };
    const auto marcacao = [&] {
        Conexao propria;
        if (const auto e = propria.abrir(parametros); !e.ok()) {
            falhas[1].push_back(e.mensagem.toStdString());
            return;
        }
        for (int i = 0; i < kPorEscritor; ++i) {
            // A marking refused for the monitor's lock is saved again by its
            // operator.
            platform::database::ErroBanco e;
            for (int tentativa = 0; tentativa < kTentativasBloqueado; ++tentativa) {
                // Each try has a transaction of its own, opened before the number is taken and
                // confirmed only if the insert succeeded.
                platform::database::Transacao t(propria);
                const auto ordem = GravadorBilhete::Inserir(
                    propria, { 1520, 11, -1, 4, kMomento.addDays(1).addSecs(i) });
                // Holds the insert's error or, after a good insert, the result of the commit, so a
                // timeout in either step leads to another try.
                e = ordem.ok() ? t.confirmar() : ordem.erro();
                if (e.ok() || e.tipo != platform::database::TipoErro::TempoEsgotado)
                    break;
            }
            if (!e.ok())
                falhas[1].push_back("marking: " + e.mensagem.toStdString());
        }
        propria.fechar();
    };
    std::thread a(monitor);
    std::thread b(marcacao);
    a.join();
    b.join();
    EXPECT_TRUE(falhas[0].empty() && falhas[1].empty())
        << (falhas[0].empty() ? falhas[1].front() : falhas[0].front());
    std::set<int> ordens;
    int saidasSemLocal = 0;
    for (const Linha &l : linhas()) {
        ordens.insert(l.ordem.toInt());
        // Adds 1 for each exit without a location. The markings were given destination -1, so a
        // count of 30 shows that the shared writer also turns -1 into NULL.
        saidasSemLocal += l.tipo.toInt() == 11 && l.local.isNull();
    }
    EXPECT_EQ(ordens.size(), size_t(2 * kPorEscritor));
    EXPECT_EQ(*ordens.begin(), 1);
    EXPECT_EQ(*ordens.rbegin(), 2 * kPorEscritor);
    EXPECT_EQ(saidasSemLocal, kPorEscritor) << "a marking's exit leads outside: no location";
}

// Supplies the engines as test parameters; without an instantiation GoogleTest would run none of
// the TEST_P bodies above.
PORTARIS_AMBOS_MOTORES(Bilhetes);

} // namespace
