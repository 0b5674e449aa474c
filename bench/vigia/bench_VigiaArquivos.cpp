// What the SQLite connection's check of its log and index costs before each
// write: the check alone, and the two writes a site makes most, with it.
//
//   bench_VigiaArquivos [--benchmark_repetitions=5]
//
// The database is a fresh SQLite file in the cache folder (the current
// schema, 1,000 employees with 100 access records each), synchronous FULL as
// the programs open it. The check runs twice per write transaction (at its
// start and before its commit), so its share of a write is twice the check
// over the write.

#include "../../tests/terminal/ZarvoPadrao.h"
#include "../FixturesBench.h"
#include "motor/modBilhetes.h"

#include <EsquemaAtual.h>
#include <Transacao.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>

using namespace platform::database;

namespace {

constexpr qint64 Funcionarios = 1000;
constexpr qint64 RegistrosPorFuncionario = 100;

Conexao &conexao()
{
    static Conexao c;
    return c;
}

bool criar(const ParametrosConexao &p, QString &erro)
{
    for (const char *sufixo : { "", "-wal", "-shm" })
        QFile::remove(p.local + QLatin1String(sufixo));
    Conexao &c = conexao();
    if (const ErroBanco e = c.abrir(p); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    if (const ErroBanco e = EsquemaAtual::criar(c); !e.ok()) {
        erro = e.mensagem;
        return false;
    }
    const Motor m = c.motor();
    const QVariantMap terminal = zarvoPadrao(1);
    QStringList marcas;
    for (qsizetype i = 0; i < terminal.size(); ++i)
        marcas << QStringLiteral("?");
    return bench::passoFixture(c,
               QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (1, 'Z')"), erro)
        && bench::passoFixture(c,
            QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) VALUES (1, 'P')"),
            erro)
        && bench::passoFixture(c,
            QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
                .arg(terminal.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            erro, terminal.values())
        && bench::passoFixture(c,
            bench::serie(m, Funcionarios, QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo)"),
                QStringLiteral("i, 0")),
            erro)
        && bench::passoFixture(c,
            bench::serie(m, Funcionarios,
                QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_ZT, COD_PERFIL)"),
                QStringLiteral("i, 'Funcionario ' || i, 1, 1")),
            erro)
        && bench::passoFixture(c,
            bench::serie(m, Funcionarios * RegistrosPorFuncionario,
                QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora, "
                               "Ordem)"),
                QStringLiteral("(i - 1) %% %1 + 1, 10, 1, datetime('2026-01-01', '+' || i || "
                               "' minutes'), (i - 1) / %1 + 1")
                    .arg(Funcionarios)
                    .replace(QStringLiteral("%%"), QStringLiteral("%"))),
            erro)
        && bench::passoFixture(c, QStringLiteral("ANALYZE"), erro);
}

void BM_Verificacao(benchmark::State &state)
{
    for (auto _ : state) {
        const ErroBanco e = conexao().verificarArquivos();
        benchmark::DoNotOptimize(e.tipo);
    }
}

// The monitor's passage write: the person's next Ordem and the row, in one
// transaction.
void BM_PassagemMonitor(benchmark::State &state)
{
    QDateTime momento(QDate(2026, 6, 1), QTime(8, 0));
    qint32 pessoa = 0;
    for (auto _ : state) {
        const modBilhetes::LinhaBilhete linha { pessoa % qint32(Funcionarios) + 1, QVariant(),
            modBilhetes::TipoEntrada, 1, momento, {} };
        const modBilhetes::ResultadoBilhete r = modBilhetes::Inserir(conexao(), linha);
        if (!r.gravado) {
            state.SkipWithError(qPrintable(r.erro.mensagem));
            return;
        }
        ++pessoa;
        momento = momento.addSecs(1);
    }
}

// An employee's save as the database sees it: his person and employee rows
// written in one transaction.
void BM_SalvarFuncionario(benchmark::State &state)
{
    qint32 pessoa = 0;
    for (auto _ : state) {
        const qint32 cod = pessoa % qint32(Funcionarios) + 1;
        Transacao t(conexao());
        ErroBanco e = t.erro();
        if (e.ok())
            e = conexao()
                    .executar(QStringLiteral("UPDATE Pessoas SET Tipo = ? WHERE COD_PESSOA = ?"),
                        { 0, cod })
                    .erro;
        if (e.ok())
            e = conexao()
                    .executar(QStringLiteral("UPDATE Funcionarios SET Nome = ?, Observacao = ? "
                                             "WHERE COD_PESSOA = ?"),
                        { QStringLiteral("Funcionario %1").arg(cod),
                            QStringLiteral("Salvo %1").arg(pessoa), cod })
                    .erro;
        if (e.ok())
            e = t.confirmar();
        if (!e.ok()) {
            state.SkipWithError(qPrintable(e.mensagem));
            return;
        }
        ++pessoa;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = bench::pastaCache() + QStringLiteral("/vigia.db");
    p.criarArquivo = true;
    QDir().mkpath(bench::pastaCache());
    if (QString erro; !criar(p, erro)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(erro));
        conexao().fechar();
        return 1;
    }
    benchmark::RegisterBenchmark("Vigia/verificacao", BM_Verificacao)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("Vigia/passagem_monitor", BM_PassagemMonitor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Vigia/salvar_funcionario", BM_SalvarFuncionario)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    conexao().fechar();
    return 0;
}
