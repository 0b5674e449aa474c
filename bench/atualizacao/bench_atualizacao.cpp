// bench_atualizacao: how long the updater takes to bring a large 1.9.0
// database to the current version, against the floor of one rewrite of the
// same data on the same engine (SQLite: VACUUM INTO a new file; PostgreSQL:
// pg_dump piped into psql), measured in the same run, with the time of each
// step.
//
//   bench_atualizacao --engine sqlite
//   bench_atualizacao --engine postgresql --pg-env build/bench/pg/conexao.env
//
// The 1.9.0 database (20,000 persons with a card each and 200,000 access
// records unless told otherwise) is built once and kept in the cache folder
// (default ~/.cache/portaris-bench): a SQLite file, and a dump for the
// PostgreSQL server. Every run works on a copy. See bench/README.md.

#include "CAtualizaBD.h"
#include "Catalogo.h"
#include "CriacaoBanco.h"
#include "EsquemaAtual.h"
#include "EsquemaInicial.h"
#include "Transacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace platform::database;

namespace {

QTextStream &saida()
{
    // One stream shared by all output of the report; relatar flushes it at its end, so an engine's
    // figures appear before the next engine is measured.
    static QTextStream s(stdout);
    return s;
}

[[noreturn]] void abortar(const QString &motivo)
{
    // Goes to the error output, apart from the report. As the function never returns, callers use
    // the checked value right after the test without another branch.
    QTextStream(stderr) << "bench_atualizacao: " << motivo << "\n";
    std::exit(1);
}

struct Tamanho
{
    // main overwrites persons and records from the command line, while terminais keeps its 8. The
    // cached bases carry only the first two in their names, so after changing terminais the cached
    // ones must be deleted by hand.
    int pessoas = 20000;
    int registros = 200000;
    int terminais = 8;
};

QVariant zeroDoTipo(Tipo tipo)
{
    // Types without a case of their own take the number 0. The date is a fixed one, so that a base
    // built again holds the same values.
    switch (tipo) {
    case Tipo::SimNao:
        return false;
    case Tipo::Texto:
    case Tipo::Memo:
        return QStringLiteral("0");
    case Tipo::DataHora:
        return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    default:
        return 0;
    }
}

// One prepared insert into a 1.9.0 table: the given columns, and a zero for
// every other required column without a default.
class Insercao
{
public:
    Insercao(Conexao &c, const QString &tabela, const QStringList &colunas)
        : m_q(c.banco())
        , m_conexao(c)
    {
        // The columns are read from the 1.9.0 schema of the connection's engine, not from the open
        // database.
        const Tabela *t = EsquemaInicial::esquema1_9_0(c.motor()).tabela(tabela);
        if (!t)
            abortar(QStringLiteral("no table ") + tabela + QStringLiteral(" at 1.9.0"));
        QStringList nomes = colunas;
        QStringList marcas(colunas.size(), QStringLiteral("?"));
        for (const auto &col : t->colunas) {
            const auto &d = col.definicao;
            // Left out are the columns the caller fills, compared without regard to case, and
            // those the database can fill itself: nullable, with a default, or numbered
            // automatically.
            if (nomes.contains(col.nome, Qt::CaseInsensitive) || d.nulo || d.padrao.isValid()
                || d.autoNumero())
                continue;
            nomes << col.nome;
            marcas << QStringLiteral("?");
            // Converted once here, since the value is the same for every row. The order of m_fixos
            // is that of the added names and markers.
            m_fixos << c.dialeto().valorParaBanco(zeroDoTipo(d.tipo));
        }
        const QString sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (")
            + nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Preparing needs the table to exist, so the schema must be in place before an Insercao is
        // made.
        if (!m_q.prepare(sql))
            abortar(sql + QStringLiteral(": ") + m_conexao.banco().lastError().text());
    }

    // Inserts one row. The values must come in the order of the constructor's columns and in the
    // same number, because binding goes by position.
    void operator()(const QVariantList &valores)
    {
        int i = 0;
        for (const auto &v : valores)
            m_q.bindValue(i++, m_conexao.dialeto().valorParaBanco(v));
        // Goes on counting where the caller's values ended: with two given columns they take
        // positions 0 and 1, and the fixed ones start at 2.
        for (const auto &v : std::as_const(m_fixos))
            m_q.bindValue(i++, v);
        if (!m_q.exec())
            abortar(m_q.lastQuery() + QStringLiteral(": ") + m_q.lastError().text());
    }

private:
    QSqlQuery m_q;
    // Held by reference: the connection must outlive the Insercao.
    Conexao &m_conexao;
    QVariantList m_fixos;
};

// The 1.9.0 schema and the rows of a site of that size: terminals, persons
// (employees) with one card each, and access records spread over a year.
void preencher(Conexao &c, const Tamanho &tamanho)
{
    // The schema is made before the transaction begins; the transaction then holds the rows of all
    // tables, so that they are committed once.
    if (ErroBanco e = criarEsquema(c, EsquemaInicial::esquema1_9_0(c.motor())); !e.ok())
        abortar(QStringLiteral("the 1.9.0 schema: ") + e.mensagem);
    if (ErroBanco e = c.iniciarTransacao(); !e.ok())
        abortar(e.mensagem);
    Insercao terminal(
        c, QStringLiteral("Zarvos"), { QStringLiteral("Numero"), QStringLiteral("Descricao") });
    for (int n = 1; n <= tamanho.terminais; ++n)
        terminal({ n, QStringLiteral("Terminal %1").arg(n) });
    // Within a person's turn of the loop the Pessoas row goes in first, then the employee and card
    // rows that carry its COD_PESSOA.
    Insercao pessoa(
        c, QStringLiteral("Pessoas"), { QStringLiteral("COD_PESSOA"), QStringLiteral("Tipo") });
    Insercao funcionario(c, QStringLiteral("Funcionarios"),
        { QStringLiteral("COD_PESSOA"), QStringLiteral("Nome"), QStringLiteral("Matricula") });
    Insercao cartao(c, QStringLiteral("Cartoes"),
        { QStringLiteral("NUM_CARTAO"), QStringLiteral("CodigoDeBarras"),
            QStringLiteral("COD_PESSOA") });
    // The numbers are derived from p, so they do not repeat within a column: person 1 gets
    // registration 100001, card 1000001 and bar code 7000000001. The last is too large for 32
    // bits, hence the LL.
    for (int p = 1; p <= tamanho.pessoas; ++p) {
        pessoa({ p, 0 });
        funcionario({ p, QStringLiteral("Pessoa %1").arg(p), QString::number(100000 + p) });
        cartao({ double(1000000 + p), double(7000000000LL + p), p });
    }
    Insercao registro(c, QStringLiteral("Bilhetes"),
        { QStringLiteral("COD_PESSOA"), QStringLiteral("Tipo"), QStringLiteral("NumZarvo"),
            QStringLiteral("DataHora") });
    const QDateTime inicio(QDate(2008, 1, 1), QTime(7, 0));
    // Persons, types and terminals each take turns: with 20,000 persons, record 20,000 is again of
    // person 1, with type 10 at terminal 1. At 157 seconds apart, 200,000 records span 31,400,000
    // seconds, about 363 days. The product is taken in 64 bits, as a large --records would
    // overflow an int.
    for (int r = 0; r < tamanho.registros; ++r) {
        registro({ 1 + r % tamanho.pessoas, 10 + r % 2, 1 + r % tamanho.terminais,
            inicio.addSecs(qint64(r) * 157) });
    }
    if (ErroBanco e = c.confirmar(); !e.ok())
        abortar(e.mensagem);
}

double segundos(qint64 us)
{
    return double(us) / 1e6;
}

double milissegundos(qint64 us)
{
    return double(us) / 1e3;
}

// The microseconds since the timer started.
qint64 decorrido(const QElapsedTimer &relogio)
{
    return relogio.nsecsElapsed() / 1000;
}

// One round: the floor and the upgrade, each on a fresh copy (SQLite: then
// the new indexes of the access records alone, made again on the upgraded
// copy). Times in microseconds.
struct Rodada
{
    // The time of the plain rewrite of the 1.9.0 data, taken before the upgrade of the same round.
    qint64 chao = 0;
    qint64 atualizacao = 0;
    // Only medirSQLite sets this and chaoAtualizado; for PostgreSQL both stay empty and relatar
    // leaves their lines out.
    std::optional<qint64> indices;
    // SQLite: the floor's own copy of the upgraded file (its larger size and
    // sorted indexes copied, nothing sorted again).
    std::optional<qint64> chaoAtualizado;
    // The updater's own times for its parts. Their sum is less than atualizacao by what it spent
    // outside them.
    QList<AtualizadorBD::Tempo> tempos;
};

// Every round of a run. The machine's load only ever adds time: the best
// round of each (the floor's and the upgrade's) is the nearest to what the
// work itself costs, and their ratio is the figure reported.
struct Resultado
{
    QList<Rodada> rodadas;

    qint64 chao() const
    {
        // Needs at least one round, as melhor does; main refuses a smaller --rounds.
        qint64 m = rodadas.constFirst().chao;
        for (const auto &r : rodadas)
            m = std::min(m, r.chao);
        return m;
    }
    std::optional<qint64> indices() const { return menor(&Rodada::indices); }
    std::optional<qint64> chaoAtualizado() const { return menor(&Rodada::chaoAtualizado); }
    // The smallest value of one optional field over the rounds that have it; empty when none has.
    // The field is passed as a pointer to member, so both figures share this loop.
    std::optional<qint64> menor(std::optional<qint64> Rodada::*campo) const
    {
        std::optional<qint64> m;
        for (const auto &r : rodadas) {
            if (const auto &v = r.*campo)
                m = m ? std::min(*m, *v) : *v;
        }
        return m;
    }
    const Rodada &melhor() const
    {
        // Returns a reference into rodadas, so the Resultado must outlive its use. Of rounds with
        // equal times the first is taken.
        return *std::min_element(rodadas.cbegin(), rodadas.cend(),
            [](const Rodada &a, const Rodada &b) { return a.atualizacao < b.atualizacao; });
    }
};

// Runs the updater's database item and stops the benchmark unless it upgraded.
qint64 atualizar(CAtualizaBD &item, Rodada &r)
{
    QElapsedTimer relogio;
    relogio.start();
    const int codigo = item.Atualizar();
    // The clock is read before the answer is checked and the part times are copied, so neither
    // counts.
    const qint64 us = decorrido(relogio);
    // Any other answer ends the run, because its time would not be that of an upgrade.
    if (codigo != rbdAtualizado)
        abortar(QStringLiteral("the upgrade answered %1: ").arg(codigo) + item.falha());
    r.tempos = item.tempos();
    return us;
}

double razao(qint64 atualizacao, qint64 chao)
{
    // A floor of 0 microseconds is raised to 1 to keep the division defined.
    return double(atualizacao) / double(std::max<qint64>(chao, 1));
}

void relatar(
    const QString &motor, const Tamanho &tamanho, const Resultado &r, const QString &nomeChao)
{
    saida() << "\n"
            << motor << ": " << tamanho.pessoas << " persons, " << tamanho.registros
            << " access records, 1.9.0 to " << EsquemaAtual::Versao << "\n";
    for (int i = 0; i < r.rodadas.size(); ++i) {
        const Rodada &d = r.rodadas.at(i);
        saida() << QStringLiteral("  round %1: floor %2 s, upgrade %3 s, ratio %4\n")
                       .arg(i + 1)
                       .arg(segundos(d.chao), 0, 'f', 3)
                       .arg(segundos(d.atualizacao), 0, 'f', 3)
                       .arg(razao(d.atualizacao, d.chao), 0, 'f', 2);
    }
    // The slowest parts listed further down belong to this round alone; they are not the best of
    // each part.
    const Rodada &melhor = r.melhor();
    saida() << QStringLiteral("  floor (%1, best of %2): %3 s\n")
                   .arg(nomeChao)
                   .arg(r.rodadas.size())
                   .arg(segundos(r.chao()), 0, 'f', 3);
    saida() << QStringLiteral("  upgrade (best of %1): %2 s\n")
                   .arg(r.rodadas.size())
                   .arg(segundos(melhor.atualizacao), 0, 'f', 3);
    // The best upgrade and the best floor may come from different rounds. With floor 2.0 and
    // upgrade 5.0 in one round, 1.8 and 5.4 in another, the rounds show 2.50 and 3.00, but this
    // line shows 5.0 / 1.8 = 2.78.
    saida() << QStringLiteral("  ratio: %1\n").arg(razao(melhor.atualizacao, r.chao()), 0, 'f', 2);
    if (const auto indices = r.indices()) {
        saida() << QStringLiteral(
            "  the new indexes of the access records alone, made again on the "
            "upgraded copy with their commit (best of %1): %2 s, %3 times "
            "the floor\n")
                       .arg(r.rodadas.size())
                       .arg(segundos(*indices), 0, 'f', 3)
                       .arg(razao(*indices, r.chao()), 0, 'f', 2);
        // The work no upgrade can avoid: copying the old data and sorting
        // the indexes it adds.
        saida() << QStringLiteral("  ratio to the floor plus those indexes: %1\n")
                       .arg(razao(melhor.atualizacao, r.chao() + *indices), 0, 'f', 2);
    }
    if (const auto copia = r.chaoAtualizado()) {
        saida() << QStringLiteral("  floor of the upgraded file (%1 of it, best of %2): %3 s, "
                                  "ratio %4\n")
                       .arg(nomeChao)
                       .arg(r.rodadas.size())
                       .arg(segundos(*copia), 0, 'f', 3)
                       .arg(razao(melhor.atualizacao, *copia), 0, 'f', 2);
    }
    // A copy is sorted, longest first; the stable sort keeps parts of equal time in the updater's
    // order.
    QList<AtualizadorBD::Tempo> ordem = melhor.tempos;
    std::stable_sort(
        ordem.begin(), ordem.end(), [](const auto &a, const auto &b) { return a.us > b.us; });
    qint64 soma = 0;
    for (const auto &t : std::as_const(melhor.tempos))
        soma += t.us;
    saida() << "  slowest parts of the best upgrade (ms):";
    int mostrados = 0;
    // Starts as the whole and loses each part that is printed, so the printed parts and "others"
    // add up to the sum.
    qint64 resto = soma;
    for (const auto &t : std::as_const(ordem)) {
        // As the list is sorted, the first part under 50 microseconds means the rest are too. With
        // one decimal of a millisecond they would all print as 0.0.
        if (mostrados == 12 || t.us < 50)
            break;
        saida() << " " << t.etapa << "=" << QString::number(milissegundos(t.us), 'f', 1);
        resto -= t.us;
        ++mostrados;
    }
    // The last figure is what the parts do not cover: an upgrade of 5,000,000 microseconds whose
    // parts sum to 4,800,000 shows 200.0 ms.
    saida() << " others=" << QString::number(milissegundos(resto), 'f', 1)
            << " (steps, check, commit and compaction "
            << QString::number(milissegundos(soma), 'f', 1) << ", connection and detection "
            << QString::number(milissegundos(melhor.atualizacao - soma), 'f', 1) << ")\n";
    saida().flush();
}

// Opens a SQLite file (making it when criar) or stops the benchmark.
void abrirSQLite(Conexao &c, const QString &arquivo, bool criar = false)
{
    ParametrosConexao p;
    p.provedor = provedorPadrao(Motor::SQLite);
    p.local = arquivo;
    p.criarArquivo = criar;
    if (ErroBanco e = c.abrir(p); !e.ok())
        abortar(e.mensagem);
}

// The names of the access records' indexes in a SQLite file.
QStringList indicesDosBilhetes(Conexao &c)
{
    // SQLite keeps no statement for the indexes it makes itself for primary keys and unique
    // constraints. They cannot be dropped or made again by hand, so they are left out.
    Registros r = c.consultar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                             "AND tbl_name = 'Bilhetes' AND sql IS NOT NULL"));
    if (!r.ok())
        abortar(r.erro().mensagem);
    QStringList nomes;
    for (r.primeiro(); !r.eof(); r.proximo())
        nomes << r.texto(QStringLiteral("name"));
    return nomes;
}

// The access records' indexes that the upgrade made (those of the upgraded
// copy that the 1.9.0 copy lacks), dropped and made again alone on the
// upgraded copy, with the upgrade's settings (a page cache that holds the
// file, a rollback journal) and their commit, timed: the share of the
// upgrade that SQLite's own index builds decide, whatever the updater does.
qint64 indicesSozinhos(const QString &antigo, const QString &atualizado)
{
    QStringList antes;
    {
        // The inner block closes the old file as soon as its index names are known.
        Conexao c;
        abrirSQLite(c, antigo);
        antes = indicesDosBilhetes(c);
    }
    Conexao c;
    abrirSQLite(c, atualizado);
    QStringList comandos;
    // The names are collected in full before the loop starts, so dropping an index does not
    // disturb a query still being read.
    for (const QString &nome : indicesDosBilhetes(c)) {
        if (antes.contains(nome, Qt::CaseInsensitive))
            continue;
        // The statement must be read before the drop, which removes it from sqlite_master together
        // with the index.
        Registros r
            = c.consultar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), { nome });
        if (!r.ok() || r.vazio())
            abortar(QStringLiteral("no statement for the index ") + nome);
        comandos << r.texto(QStringLiteral("sql"));
        if (const Execucao e = c.executar(QStringLiteral("DROP INDEX ") + nome); !e.ok())
            abortar(e.erro.mensagem);
    }
    // Set before the transaction, since SQLite does not change the journal mode inside one. A
    // negative cache_size counts in KiB: -262144 is 256 MiB, here for the main database and for
    // the temporary one. A temp_store of 1 keeps temporary data in files.
    for (const char *ajuste : { "PRAGMA journal_mode = DELETE", "PRAGMA cache_size = -262144",
             "PRAGMA temp_store = 1", "PRAGMA temp.cache_size = -262144" }) {
        if (const Registros r = c.consultar(QLatin1String(ajuste)); !r.ok())
            abortar(r.erro().mensagem);
    }
    QElapsedTimer relogio;
    relogio.start();
    // Begun after the clock has started, and committed before it is read, so the writing to disk
    // is part of the time; the drops and settings above are not.
    Transacao transacao(c);
    if (!transacao.erro().ok())
        abortar(transacao.erro().mensagem);
    for (const QString &sql : std::as_const(comandos)) {
        if (const Execucao e = c.executar(sql); !e.ok())
            abortar(e.erro.mensagem);
    }
    if (ErroBanco e = transacao.confirmar(); !e.ok())
        abortar(e.mensagem);
    return decorrido(relogio);
}

// SQLite: the cached 1.9.0 file, copied for each run.
Resultado medirSQLite(
    const QString &cache, const Tamanho &tamanho, const QString &pasta, int rodadas)
{
    // Version and sizes are part of the name, so another size gets a base of its own: the default
    // ones end in "-20000-200000.db".
    const QString base = cache
        + QStringLiteral("/base-%1-%2-%3.db")
              .arg(QLatin1String(EsquemaInicial::Versao))
              .arg(tamanho.pessoas)
              .arg(tamanho.registros);
    if (!QFile::exists(base)) {
        QTextStream(stderr) << "building " << base << "\n";
        // Built under another name and renamed once whole, so an interrupted build is never taken
        // for a finished base. What such a build left behind is removed first, because preencher
        // needs a file without tables.
        const QString parcial = base + QStringLiteral(".partial");
        QFile::remove(parcial);
        {
            // The block closes the connection before the file is renamed.
            Conexao c;
            abrirSQLite(c, parcial, true);
            preencher(c, tamanho);
        }
        if (!QFile::rename(parcial, base))
            abortar(QStringLiteral("cannot keep ") + base);
    }
    const QString copia = pasta + QStringLiteral("/Portaris.db");
    const QString chao = pasta + QStringLiteral("/chao.db");
    Resultado resultado;
    for (int i = 0; i < rodadas; ++i) {
        // QFile::copy does not overwrite a file, and VACUUM INTO refuses one that has content. The
        // side files go too: a journal left by the round before does not belong to the new copy.
        for (const QString &arquivo : { copia, chao })
            for (const char *sufixo : { "", "-wal", "-shm", "-journal" })
                QFile::remove(arquivo + QLatin1String(sufixo));
        if (!QFile::copy(base, copia))
            abortar(QStringLiteral("cannot copy ") + base);
        Rodada r;
        {
            // VACUUM INTO reads the copy and leaves its contents as they were, so the upgrade
            // below still starts from the 1.9.0 data. The connection is closed by then, and
            // opening it is not timed.
            Conexao c;
            abrirSQLite(c, copia);
            QElapsedTimer relogio;
            relogio.start();
            if (const Execucao e = c.executar(QStringLiteral("VACUUM INTO ?"), { chao }); !e.ok())
                abortar(e.erro.mensagem);
            r.chao = decorrido(relogio);
        }
        // The updater gets the location through its setters and opens the file itself. Type 0 goes
        // with the SQLite provider here, type 1 with PostgreSQL in medirPostgreSQL.
        CAtualizaBD item;
        item.SetTipoBancoDados(0);
        item.Setprovedor(provedorPadrao(Motor::SQLite));
        item.SetCaminhoArquivo(copia);
        r.atualizacao = atualizar(item, r);
        // By now copia is upgraded, so chao, the rewritten 1.9.0 data, serves as the old file to
        // compare with. The indexes are back in copia when this returns, and the next VACUUM INTO
        // copies them as well.
        r.indices = indicesSozinhos(chao, copia);
        {
            // This file is not in the list cleared at the start of a round, so it is removed here
            // before and after its use.
            const QString copiaAtualizada = pasta + QStringLiteral("/chao-atualizado.db");
            QFile::remove(copiaAtualizada);
            Conexao c;
            abrirSQLite(c, copia);
            QElapsedTimer relogio;
            relogio.start();
            if (const Execucao e = c.executar(QStringLiteral("VACUUM INTO ?"), { copiaAtualizada });
                !e.ok())
                abortar(e.erro.mensagem);
            r.chaoAtualizado = decorrido(relogio);
            c.fechar();
            QFile::remove(copiaAtualizada);
        }
        resultado.rodadas.append(r);
    }
    return resultado;
}

// The run's PostgreSQL server, from the file servidor-pg.sh writes.
struct ServidorPG
{
    // host and porta are checked by lerServidor. An empty bin leaves the client programs to be
    // found through PATH.
    QString host, porta, usuario, bin;

    ParametrosConexao parametros(const QString &banco) const
    {
        ParametrosConexao p;
        p.provedor = provedorPadrao(Motor::PostgreSQL);
        // The updater is given the same "host:port" text as its location.
        p.local = host + QLatin1Char(':') + porta;
        p.usuario = usuario;
        p.banco = banco;
        return p;
    }
    QProcessEnvironment ambiente() const
    {
        // The programs learn the server from these variables, so their arguments only have to name
        // databases. The rest of the environment is passed on unchanged.
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert(QStringLiteral("PGHOST"), host);
        a.insert(QStringLiteral("PGPORT"), porta);
        a.insert(QStringLiteral("PGUSER"), usuario);
        return a;
    }
    QString programa(const char *nome) const
    {
        return bin.isEmpty() ? QString::fromLatin1(nome)
                             : bin + QLatin1Char('/') + QLatin1String(nome);
    }
    // Runs a client program of the server and stops the benchmark on failure.
    void rodar(const char *nome, const QStringList &argumentos) const
    {
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(programa(nome), argumentos);
        // The -1 takes away the 30-second limit that waitForFinished has by default, which a dump
        // or restore of a large base could exceed. A program that could not be started fails here
        // too.
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            abortar(QLatin1String(nome) + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(p.readAllStandardError()));
    }
};

ServidorPG lerServidor(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        abortar(QStringLiteral("cannot read ") + arquivo
            + QStringLiteral(" (start a server with tests/database/servidor-pg.sh)"));
    ServidorPG s;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        // Takes everything after the first "=", so a value may itself contain that sign. Lines
        // with other names are skipped.
        const QString valor = linha.section(QLatin1Char('='), 1);
        if (linha.startsWith(QLatin1String("PORTARIS_TEST_PGHOST=")))
            s.host = valor;
        else if (linha.startsWith(QLatin1String("PORTARIS_TEST_PGPORT=")))
            s.porta = valor;
        else if (linha.startsWith(QLatin1String("PORTARIS_TEST_PGUSER=")))
            s.usuario = valor;
    }
    if (s.host.isEmpty() || s.porta.isEmpty())
        abortar(arquivo + QStringLiteral(" names no server"));
    // The folder of the programs is the one named in the environment, else that of the highest
    // version installed under /usr/lib/postgresql, else none.
    s.bin = qEnvironmentVariable("PORTARIS_PG_BIN");
    if (s.bin.isEmpty()) {
        QStringList versoes = QDir(QStringLiteral("/usr/lib/postgresql"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Compared as numbers, because as text "9" would come after "16". A name that is not a
        // whole number counts as 0 and goes to the front, away from last().
        std::sort(versoes.begin(), versoes.end(),
            [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (!versoes.isEmpty())
            s.bin
                = QStringLiteral("/usr/lib/postgresql/") + versoes.last() + QStringLiteral("/bin");
    }
    return s;
}

void novoBanco(const ServidorPG &s, const QString &banco)
{
    // PostgreSQL does not drop a database that has connections, so every Conexao to it must be
    // closed before this is called. With --if-exists a first run passes as well.
    s.rodar("dropdb", { QStringLiteral("--if-exists"), banco });
    // template0 accepts an encoding other than its own and carries nothing that was added to
    // template1 on this server.
    s.rodar("createdb",
        { QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("-T"),
            QStringLiteral("template0"), banco });
}

// PostgreSQL: the cached dump of the 1.9.0 database, restored for each run.
Resultado medirPostgreSQL(
    const QString &cache, const Tamanho &tamanho, const ServidorPG &s, int rodadas)
{
    const QString despejo = cache
        + QStringLiteral("/base-%1-%2-%3.pgdump")
              .arg(QLatin1String(EsquemaInicial::Versao))
              .arg(tamanho.pessoas)
              .arg(tamanho.registros);
    // base is filled and upgraded; destino only receives the floor's copy. Both are dropped and
    // made again on every round, so these names must not be used for anything to be kept on that
    // server.
    const QString base = QStringLiteral("bench_base");
    const QString destino = QStringLiteral("bench_chao");
    if (!QFile::exists(despejo)) {
        QTextStream(stderr) << "building " << despejo << "\n";
        novoBanco(s, base);
        {
            // The block ends the connection before pg_dump reads the filled database.
            Conexao c;
            if (ErroBanco e = c.abrir(s.parametros(base)); !e.ok())
                abortar(e.mensagem);
            preencher(c, tamanho);
        }
        const QString parcial = despejo + QStringLiteral(".partial");
        // The custom format (-Fc) is the one pg_restore reads below; as with SQLite, the dump gets
        // its final name only when whole.
        s.rodar("pg_dump", { QStringLiteral("-Fc"), QStringLiteral("-f"), parcial, base });
        if (!QFile::rename(parcial, despejo))
            abortar(QStringLiteral("cannot keep ") + despejo);
    }
    Resultado resultado;
    for (int i = 0; i < rodadas; ++i) {
        // The upgrade of the round before changed base, so it is restored from the dump each time.
        novoBanco(s, base);
        s.rodar("pg_restore", { QStringLiteral("-d"), base, despejo });
        // Vacuums and analyses the restored rows before the clock starts, so both timed parts find
        // a database with planner statistics.
        s.rodar("vacuumdb", { QStringLiteral("-q"), QStringLiteral("-z"), base });
        novoBanco(s, destino);

        Rodada r;
        {
            // Two processes that run at once, which rodar cannot do as it waits for each. The pipe
            // between them must be set up before either starts.
            QProcess dump, restore;
            dump.setProcessEnvironment(s.ambiente());
            restore.setProcessEnvironment(s.ambiente());
            dump.setStandardOutputProcess(&restore);
            restore.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer relogio;
            relogio.start();
            dump.start(s.programa("pg_dump"), { base });
            // Without ON_ERROR_STOP psql goes on after a failed statement and still exits with 0,
            // and the check below would accept an incomplete copy.
            restore.start(s.programa("psql"),
                { QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-d"), destino });
            // The time ends when psql has loaded everything, not when pg_dump has finished
            // reading.
            const bool fim = dump.waitForFinished(-1) && restore.waitForFinished(-1);
            r.chao = decorrido(relogio);
            if (!fim || dump.exitCode() != 0 || restore.exitCode() != 0)
                abortar(QStringLiteral("pg_dump | psql failed: ")
                    + QString::fromLocal8Bit(
                        dump.readAllStandardError() + restore.readAllStandardError()));
        }
        CAtualizaBD item;
        const ParametrosConexao p = s.parametros(base);
        item.SetTipoBancoDados(1);
        item.Setprovedor(p.provedor);
        item.SetCaminhoArquivo(p.local);
        item.SetNomeBanco(base);
        item.SetCredenciais(p.usuario, QString());
        r.atualizacao = atualizar(item, r);
        novoBanco(s, destino); // leaves the copies small for the next round
        resultado.rodadas.append(r);
    }
    return resultado;
}

} // namespace

int main(int argc, char *argv[])
{
    // The updater remembers the location it used in the settings store: a
    // store of the run's own, never the user's.
    QTemporaryDir casa;
    // casa is declared ahead of everything else in main, so the folder is still there while the
    // updater writes its settings, and is removed when main returns.
    if (!casa.isValid())
        abortar(QStringLiteral("no temporary folder"));
    qputenv("PORTARIS_HOME", casa.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (casa.path() + QStringLiteral("/config")).toLocal8Bit());

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the upgrade of a large 1.9.0 database against one rewrite of it."));
    parser.addHelpOption();
    const QCommandLineOption motor(QStringLiteral("engine"),
        QStringLiteral("sqlite, postgresql or both (default sqlite)."), QStringLiteral("engine"),
        QStringLiteral("sqlite"));
    const QCommandLineOption pessoas(QStringLiteral("persons"),
        QStringLiteral("Persons, each with a card (default 20000)."), QStringLiteral("n"),
        QStringLiteral("20000"));
    const QCommandLineOption registros(QStringLiteral("records"),
        QStringLiteral("Access records (default 200000)."), QStringLiteral("n"),
        QStringLiteral("200000"));
    const QCommandLineOption cache(QStringLiteral("cache"),
        QStringLiteral("Where the 1.9.0 databases are kept (default ~/.cache/portaris-bench)."),
        QStringLiteral("folder"));
    const QCommandLineOption pgEnv(QStringLiteral("pg-env"),
        QStringLiteral(
            "The conexao.env file of a server started by tests/database/servidor-pg.sh."),
        QStringLiteral("file"));
    const QCommandLineOption rodadas(QStringLiteral("rounds"),
        QStringLiteral("Rounds of floor and upgrade, each on a fresh copy; the best of each is "
                       "reported (default 5)."),
        QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({ motor, pessoas, registros, cache, pgEnv, rodadas });
    parser.process(app);

    Tamanho tamanho;
    // Text that is not a number reads as 0, which the check below refuses for persons.
    tamanho.pessoas = parser.value(pessoas).toInt();
    tamanho.registros = parser.value(registros).toInt();
    // preencher takes the record number modulo the persons, so zero persons would divide by zero.
    // Zero records is allowed and leaves the other tables filled.
    if (tamanho.pessoas < 1 || tamanho.registros < 0)
        abortar(QStringLiteral("--persons must be at least 1 and --records not negative"));
    const int nRodadas = parser.value(rodadas).toInt();
    // The best-of figures of Resultado have no value without a round.
    if (nRodadas < 1)
        abortar(QStringLiteral("--rounds must be at least 1"));
    QString pastaCache = parser.value(cache);
    if (pastaCache.isEmpty())
        pastaCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/portaris-bench");
    if (!QDir().mkpath(pastaCache))
        abortar(QStringLiteral("cannot make ") + pastaCache);
    const QString qual = parser.value(motor);
    // The two branches below work by exclusion, so a misspelt name let through here would run both
    // engines.
    if (qual != QLatin1String("sqlite") && qual != QLatin1String("postgresql")
        && qual != QLatin1String("both"))
        abortar(QStringLiteral("--engine is sqlite, postgresql or both"));

    if (qual != QLatin1String("postgresql")) {
        // The working copies live in a folder of their own that goes when the block ends; the
        // cached base stays in pastaCache.
        QTemporaryDir pasta;
        relatar(QStringLiteral("SQLite"), tamanho,
            medirSQLite(pastaCache, tamanho, pasta.path(), nRodadas),
            QStringLiteral("VACUUM INTO"));
    }
    if (qual != QLatin1String("sqlite")) {
        if (!parser.isSet(pgEnv))
            abortar(QStringLiteral("PostgreSQL needs --pg-env"));
        relatar(QStringLiteral("PostgreSQL"), tamanho,
            medirPostgreSQL(pastaCache, tamanho, lerServidor(parser.value(pgEnv)), nRodadas),
            QStringLiteral("pg_dump | psql"));
    }
    return 0;
}
