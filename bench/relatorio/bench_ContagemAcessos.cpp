// The access count reports over a month on the reports' fixture (100,000
// employees, a year of records at one every 3 seconds), on each engine:
//   - the counts of every employee per location over March, the command
//     the report reads (company, department and employee groups over one
//     grouped query, read and joined, no page laid out), against one
//     grouped query of the same counts (per employee and location name)
//     read forward in the same run;
//   - for scale, the same report laid out into pages that are let go.
// Prints each time (the best of its rounds), their ratio (razao) and the
// rows of each.
//
//   bench_contagem                      SQLite, the fixture in the cache folder
//   bench_contagem --engine postgresql  one engine only (sqlite, postgresql)
//   bench_contagem --rounds 3           rounds of the measures (default 3)
//   bench_contagem --pages              also lay the report out into pages
//   bench/executar.sh contagem ...      with the bench's private PostgreSQL server

#include "MedidasRelatorios.h"

#include <ContagemPorLocal.h>
#include <RelatoriosContagem.h>

#include <QCoreApplication>

using namespace platform::database;
using namespace platform::relatorio;
using MedidasRelatorios::falhou;
using MedidasRelatorios::lerAdiante;
using MedidasRelatorios::melhor;

namespace {

bool medirContagem(Conexao &c, int rodadas)
{
    const bool paginas = QCoreApplication::arguments().contains(QStringLiteral("--pages"));
    ContagemPorLocal::Escolha e;
    e.todosLocais = true;
    e.tipoSelecao = ContagemPorLocal::TodosFuncionarios;
    e.inicio = FixtureRelatorios::InicioMes();
    e.fim = FixtureRelatorios::FimMes();
    const PedidoRelatorio pedido = ContagemPorLocal::Pedido(e);

    MedidasRelatorios::ContadorNiveis linhas;
    const double comando = melhor(rodadas, [&] {
        linhas = MedidasRelatorios::ContadorNiveis();
        return !falhou(pedido.comando.avaliar(c, linhas));
    });
    // The same counts in one grouped query, read forward.
    const QString agrupada = QStringLiteral(
        "SELECT B.COD_PESSOA, L.Descricao, COUNT(B.DataHora) AS nAcessos FROM Bilhetes B "
        "INNER JOIN Funcionarios F ON B.COD_PESSOA = F.COD_PESSOA INNER JOIN LocaisDeAcesso L "
        "ON B.COD_LOCAL = L.COD_LOCAL WHERE B.DataHora BETWEEN ? AND ? GROUP BY B.COD_PESSOA, "
        "L.Descricao");
    const QDateTime fimMinuto
        = QDateTime(e.fim.date(), QTime(e.fim.time().hour(), e.fim.time().minute()));
    qint64 contagens = 0;
    const double piso = melhor(rodadas, [&] {
        return lerAdiante(c, agrupada, { e.inicio, fimMinuto }, contagens);
    });
    // The count query the groups stand over, read forward alone.
    const NivelComando &contas = pedido.comando.niveis.last();
    qint64 lidas = 0;
    const double consulta
        = melhor(rodadas, [&] { return lerAdiante(c, contas.sql, contas.valores, lidas); });
    if (comando < 0 || piso < 0 || consulta < 0)
        return false;
    std::printf("  %-40s %10.1f ms   %lld rows\n", "its count query alone, read forward", consulta,
        static_cast<long long>(lidas));
    std::printf("  every employee, March: %lld count rows under %lld groups; the grouped query "
                "%lld rows\n",
        static_cast<long long>(linhas.detalhes), static_cast<long long>(linhas.grupos),
        static_cast<long long>(contagens));
    std::printf("  %-40s %10.1f ms   %-24s %10.1f ms   razao %.2f\n", "the counts' command",
        comando, "one grouped query", piso, comando / piso);
    if (!paginas)
        return true;
    PedidoRelatorio comPaginas = pedido;
    PreencherLayout(comPaginas);
    int n = 0;
    const double relatorio = melhor(1, [&] {
        const ErroBanco erro = Relatorio::paginar(c, comPaginas.layout, comPaginas.comando,
            ExecucaoRelatorio(), [&](PaginaDesenho &&) { return ++n, true; });
        return erro.ok();
    });
    std::printf("  %-40s %10.1f ms   %d pages\n", "the report laid out", relatorio, n);
    return relatorio >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, medirContagem, 3);
}
