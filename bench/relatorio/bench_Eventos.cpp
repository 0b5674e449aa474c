// The events report over a month on the reports' fixture with its million
// events (FixtureEventos), on each engine:
//   - the report's rows of March (every type: 86,398 events read forward,
//     joined with their terminal and given their type's text, as the layout
//     takes them), against a forward read of the month's events on the same
//     connection;
//   - for scale, the whole report as its preview holds it (every page laid
//     out and kept), with the process's peak resident memory.
// Prints each time (the best of its rounds), the ratio and the memory.
//
//   bench_eventos                      SQLite, the fixture in the cache folder
//   bench_eventos --engine postgresql  one engine only (sqlite, postgresql)
//   bench_eventos --rounds 5           rounds of the rows and their floor (default 5)
//   bench/executar.sh eventos ...      also PostgreSQL, on the bench's private server

#include "FixtureEventos.h"
#include "MedidasRelatorios.h"

#include <RelatoriosEventos.h>

using namespace platform::database;
using namespace platform::relatorio;
using MedidasRelatorios::ContadorDetalhes;
using MedidasRelatorios::contraPiso;
using MedidasRelatorios::falhou;
using MedidasRelatorios::lerAdiante;
using MedidasRelatorios::linha;
using MedidasRelatorios::relatorioInteiro;

namespace {

bool medir(Conexao &c, int rodadas)
{
    modEventos::TabelaTiposEventos tipos;
    modEventos::CarregarTiposEventos(tipos);
    const RelatoriosEventos::Escolha marco { FixtureRelatorios::InicioMes(),
        FixtureRelatorios::FimMes(), RelatoriosEventos::OpcaoTodos };
    const ComandoHierarquico comando = RelatoriosEventos::Comando(marco);
    const QString doMes = QStringLiteral("SELECT Tipo, DataHora, Observacao, nZarvo FROM Eventos "
                                         "WHERE DataHora BETWEEN ? AND ? ORDER BY DataHora");
    const QVariantList periodo = comando.niveis.first().valores;
    qint64 lidas = 0;
    const auto lerMes = [&] {
        return lerAdiante(c, doMes, periodo, lidas);
    };
    // Marks the events printed without a type.
    ContadorDetalhes contador([](const LinhaNivel &linha) {
        return linha.valor(QStringLiteral("Tipo")).toString().isEmpty();
    });
    const auto linhasDoRelatorio = [&] {
        contador.zerar();
        return !falhou(RelatoriosEventos::LerEventos(c, tipos, comando, contador));
    };
    double piso = 0, linhas = 0;
    if (!contraPiso(rodadas, lerMes, linhasDoRelatorio, piso, linhas))
        return false;
    std::printf("  March: %lld events read, %lld report rows (%lld without a type's text)\n",
        static_cast<long long>(lidas), static_cast<long long>(contador.linhas),
        static_cast<long long>(contador.marcadas));
    linha("the events report's rows, March", linhas, piso, "forward read of the month");

    PedidoRelatorio pedido = RelatoriosEventos::Pedido(marco);
    PreencherLayout(pedido);
    return relatorioInteiro(
        "rows", piso, "forward read of the month", [&](DocumentoRelatorio &documento) {
            return RelatoriosEventos::Documento(
                c, tipos, comando, pedido.layout, ExecucaoRelatorio(), documento);
        });
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, FixtureEventos::Acrescentar, medir);
}
