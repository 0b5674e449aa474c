// The report selection and tracking costs on the reports' fixture (100,000
// employees, a year of records at one every 3 seconds), each against its
// floor, on each engine:
//   - the search-and-pick panel's search for "a" (pattern "%a%", matching
//     every employee), against the same query with LIMIT 501 read whole on
//     the same session;
//     and, for scale, the same query without the limit;
//   - the tracking report of 10 chosen employees over March (90 records)
//     laid out into pages, against reading their records by the 10 keys;
//   - the tracking report of every employee over March (892,800 records)
//     laid out into pages, against a forward read of those records, with
//     the process's peak resident memory over the run; and that report's
//     command alone (both levels read and joined, no page laid out);
//   - with --year, the same report over the year (10,512,000 records, past
//     the held level's limit), against a forward read of the year, with the
//     peak resident memory.
// Prints each time (the best of its rounds; for the ten employees, the median
// of 401 runs taken in turn with their floor's), the ratio and the memory.
//
//   bench_rastreamento                      SQLite, the fixture in the cache folder
//   bench_rastreamento --engine postgresql  one engine only (sqlite, postgresql)
//   bench_rastreamento --rounds 5           rounds of the small measures (default 5)
//   bench_rastreamento --year               also every employee over the whole year
//   bench_rastreamento --whole-in-memory    the records held whole in memory however
//                                           many (as before they went to a file)
//   PORTARIS_BENCH_PGHOST=... PORTARIS_BENCH_PGUSER=... bench_rastreamento
//                                           also PostgreSQL (bench/executar.sh
//                                           starts a private server)

#include "MedidasRelatorios.h"

#include <CSRFormaSelecao.h>
#include <Catalogo.h>
#include <Dialeto.h>
#include <EsquemaAtual.h>
#include <PainelProcura.h>
#include <PerfilPainelProcura.h>
#include <Relatorio.h>
#include <RelatoriosRastreamento.h>
#include <TextosCliente.h>
#include <modInternacional.h>

#include <QGuiApplication>

#include <cstdio>
#include <functional>

using namespace platform::database;
using namespace platform::relatorio;
using MedidasRelatorios::ContadorNiveis;
using MedidasRelatorios::lerAdiante;
using MedidasRelatorios::linha;
using MedidasRelatorios::medianas;
using MedidasRelatorios::melhor;

namespace {

// Runs of the tracking of ten employees and of its floor, for their medians.
constexpr int VezesDez = 401;

// The report laid out into pages that are let go one by one.
bool rodarRastreamento(
    Conexao &c, const RelatoriosRastreamento::Escolha &e, qint64 &linhas, int &paginas)
{
    PedidoRelatorio pedido = RelatoriosRastreamento::Pedido(e);
    // For comparison: the records held whole in memory, however many.
    if (QCoreApplication::arguments().contains(QStringLiteral("--whole-in-memory")))
        pedido.comando.niveis.last().limiteNaMemoria = 0;
    PreencherLayout(pedido);
    ExecucaoRelatorio execucao;
    paginas = 0;
    const ErroBanco erro = Relatorio::paginar(
        c, pedido.layout, pedido.comando, execucao,
        [&](PaginaDesenho &&) {
            ++paginas;
            return true;
        },
        &linhas);
    if (!erro.ok())
        std::fprintf(stderr, "%s\n", qPrintable(erro.mensagem));
    return erro.ok();
}

// The report's command alone: both levels read and joined, no page made.
bool avaliarComando(Conexao &c, const RelatoriosRastreamento::Escolha &e)
{
    ContadorNiveis contador;
    return !MedidasRelatorios::falhou(RelatoriosRastreamento::Comando(e).avaliar(c, contador));
}

// Every employee over the whole year (10,512,000 records): its records go on
// in a temporary file past the held level's limit. Against a forward read of
// the year, with the peak resident memory over the run.
bool medirAno(Conexao &c)
{
    RelatoriosRastreamento::Escolha ano;
    ano.todos = true;
    ano.inicio = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    ano.fim = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    const QString doAno = QStringLiteral("SELECT B.COD_PESSOA, B.DataHora, B.COD_LOCAL FROM "
                                         "Bilhetes B WHERE B.DataHora BETWEEN ? AND ?");
    qint64 registros = 0, pessoas = 0;
    int paginas = 0;
    double relatorio = 0, piso = 0;
    if (!melhor(
            1,
            [&] {
                return lerAdiante(c, doAno, { ano.inicio, ano.fim }, registros);
            },
            piso))
        return false;
    const MedidasRelatorios::PicoMemoria memoria;
    if (!melhor(
            1, [&] { return rodarRastreamento(c, ano, pessoas, paginas); }, relatorio))
        return false;
    std::printf("  tracking of all, the year: %lld persons, %lld records, %d pages\n",
        static_cast<long long>(pessoas), static_cast<long long>(registros), paginas);
    linha("tracking of every employee, the year", relatorio, piso, "forward read");
    memoria.imprimir("the run");
    return true;
}

bool medir(Conexao &c, int rodadas)
{
    // The panel's search, against its query with the limit, and without.
    PainelProcura painel(PerfilPainelProcura::Funcionarios(), &c);
    painel.Iniciar();
    const QString consulta = QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios WHERE Nome")
        + CSRFormaSelecao::OperadorContem() + QStringLiteral(" ORDER BY Nome, COD_PESSOA");
    const QVariantList padrao { CSRFormaSelecao::PadraoContem(QStringLiteral("a")) };
    double procura = 0, limite = 0, inteira = 0;
    qint64 n = 0, nInteira = 0;
    PainelProcura::Aviso aviso = PainelProcura::Aviso::Nenhum;
    if (!melhor(
            rodadas,
            [&] {
                aviso = painel.Procurar(QStringLiteral("a"));
                return aviso != PainelProcura::Aviso::Falhou;
            },
            procura)
        || !melhor(
            rodadas,
            [&] {
                // Read whole on the connection's own session, as the panel reads.
                const Registros r = c.consultar(Dialeto::comLimite(consulta, 501), padrao);
                n = r.contagem();
                return r.ok();
            },
            limite)
        || !melhor(
            1, [&] { return lerAdiante(c, consulta, padrao, nInteira); }, inteira))
        return false;
    std::printf("  search \"%%a%%\": %lld rows shown (%s), %lld with the limit, %lld without\n",
        static_cast<long long>(painel.Encontrados().size()),
        aviso == PainelProcura::Aviso::Muitos ? "more than 500" : "all", static_cast<long long>(n),
        static_cast<long long>(nInteira));
    linha("panel search \"%a%\"", procura, limite, "query LIMIT 501");
    std::printf("  %-44s %10.1f ms\n", "the query without a limit", inteira);

    // Ten employees over March, against their records by the ten keys.
    RelatoriosRastreamento::Escolha dez;
    dez.inicio = FixtureRelatorios::InicioMes();
    dez.fim = FixtureRelatorios::FimMes();
    QStringList marcas;
    QVariantList valores;
    for (qint32 k = 1; k <= FixtureRelatorios::Funcionarios;
         k += FixtureRelatorios::Funcionarios / 10) {
        dez.chaves << k;
        marcas << QStringLiteral("?");
        valores << k;
    }
    valores << dez.inicio << dez.fim;
    const QString porChaves
        = QStringLiteral("SELECT B.COD_PESSOA, B.DataHora, B.COD_LOCAL FROM Bilhetes B WHERE "
                         "B.COD_PESSOA IN (%1) AND B.DataHora BETWEEN ? AND ? ORDER BY "
                         "B.COD_PESSOA, B.DataHora, B.Ordem")
              .arg(marcas.join(QStringLiteral(", ")));
    double relatorioDez = 0, pisoDez = 0;
    qint64 pessoas = 0, registros = 0;
    int paginas = 0;
    // A fraction of a millisecond each: the median of many runs, in turn.
    if (!medianas(
            VezesDez, [&] { return rodarRastreamento(c, dez, pessoas, paginas); },
            [&] { return lerAdiante(c, porChaves, valores, registros); }, relatorioDez, pisoDez))
        return false;
    std::printf("  tracking of 10: %lld persons, %lld records, %d pages\n",
        static_cast<long long>(pessoas), static_cast<long long>(registros), paginas);
    linha("tracking of 10 employees, March", relatorioDez, pisoDez, "their records by key");

    // Every employee over March, against a forward read of the records.
    RelatoriosRastreamento::Escolha todos = dez;
    todos.todos = true;
    todos.chaves.clear();
    const QString doMes = QStringLiteral("SELECT B.COD_PESSOA, B.DataHora, B.COD_LOCAL FROM "
                                         "Bilhetes B WHERE B.DataHora BETWEEN ? AND ?");
    double relatorioTodos = 0, pisoTodos = 0;
    // A first read warms the engine's cache for both.
    if (!lerAdiante(c, doMes, { todos.inicio, todos.fim }, registros)
        || !melhor(
            1,
            [&] {
                return lerAdiante(c, doMes, { todos.inicio, todos.fim }, registros);
            },
            pisoTodos))
        return false;
    const MedidasRelatorios::PicoMemoria memoria;
    if (!melhor(
            1, [&] { return rodarRastreamento(c, todos, pessoas, paginas); }, relatorioTodos))
        return false;
    std::printf("  tracking of all: %lld persons, %lld records in the month, %d pages\n",
        static_cast<long long>(pessoas), static_cast<long long>(registros), paginas);
    linha("tracking of every employee, March", relatorioTodos, pisoTodos, "forward read");
    double comandoTodos = 0;
    if (!melhor(
            1, [&] { return avaliarComando(c, todos); }, comandoTodos))
        return false;
    linha("  its command alone (no pages)", comandoTodos, pisoTodos, "forward read");
    memoria.imprimir("the run");
    if (QCoreApplication::arguments().contains(QStringLiteral("--year")))
        return medirAno(c);
    return true;
}

// A fixture made before the records' table had all of its indexes gets the
// missing ones, as the updater gives them to a current site's database.
bool acrescentar(Conexao &c, QString &erro)
{
    const QString tabela = QStringLiteral("Bilhetes");
    const Tabela *t = EsquemaAtual::esquema(c.motor()).tabela(tabela);
    ErroBanco e;
    const std::optional<QString> catalogo = textoDoBanco(c, &e);
    if (!t || !catalogo) {
        erro = t ? e.mensagem : QStringLiteral("the current schema has no table %1").arg(tabela);
        return false;
    }
    for (const Indice &ix : t->indices) {
        if (catalogo->contains(QStringLiteral(" index %1 (").arg(ix.nome.toLower())))
            continue;
        std::printf("adding the index %s to the fixture\n", qPrintable(ix.nome));
        if (const Execucao x = c.executar(Dialeto(c.motor()).criarIndice(tabela, ix)); !x.ok()) {
            erro = x.erro.mensagem;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, acrescentar, medir);
}
