// The registered visits report over March on the reports' fixture with its
// 100,000 visits (FixtureVisitas), on each engine: the report's rows, each
// visit with its entry and exit taken from the access records, against the
// same visits query without those two subqueries, read forward on the same
// connection in the same run. Prints each time (the best of its rounds) and
// the ratio.
//
//   bench_visitas                      SQLite, the fixture in the cache folder
//   bench_visitas --engine postgresql  one engine only (sqlite, postgresql)
//   bench_visitas --rounds 5           rounds of each measure (default 5)
//   bench/executar.sh visitas ...      also PostgreSQL, on the bench's private server

#include "FixtureVisitas.h"
#include "MedidasRelatorios.h"

#include <RelatoriosVisitas.h>

using namespace platform::database;
using namespace platform::relatorio;
using MedidasRelatorios::ContadorDetalhes;
using MedidasRelatorios::contraPiso;
using MedidasRelatorios::falhou;
using MedidasRelatorios::lerAdiante;
using MedidasRelatorios::linha;

namespace {

bool medir(Conexao &c, int rodadas)
{
    const RelatoriosVisitas::EscolhaCadastradas marco { FixtureRelatorios::InicioMes(),
        FixtureRelatorios::FimMes(), RelatoriosVisitas::Ordem::DataHora };
    const ComandoHierarquico comando = RelatoriosVisitas::ComandoCadastradas(marco);
    // The same joins, period and order, without the entry and the exit.
    const QString semSubconsultas = QStringLiteral(
        "SELECT VS.Nome AS Visitante, VS.Empresa AS EmpresaVisitante, F.Nome AS Funcionario, "
        "D.Descricao AS Departamento "
        "FROM Visitantes VS INNER JOIN Visitas V ON VS.COD_PESSOA = V.COD_VISITANTE "
        "INNER JOIN Funcionarios F ON V.COD_VISITADO = F.COD_PESSOA "
        "INNER JOIN Departamentos D ON D.COD_DEPARTAMENTO = F.COD_DEPARTAMENTO "
        "WHERE (V.VALIDADE_INICIO BETWEEN ? AND ? OR V.VALIDADE_FIM BETWEEN ? AND ?) "
        "ORDER BY V.VALIDADE_INICIO, V.VALIDADE_FIM");
    const QVariantList periodo = comando.niveis.first().valores.mid(1);
    qint64 lidas = 0;
    const auto lerVisitas = [&] {
        return lerAdiante(c, semSubconsultas, periodo, lidas);
    };
    // Marks the visits with an entry and an exit.
    ContadorDetalhes contador([](const LinhaNivel &linha) {
        return !linha.valor(QStringLiteral("Entrada")).isNull()
            && !linha.valor(QStringLiteral("Saida")).isNull();
    });
    const auto linhasDoRelatorio = [&] {
        contador.zerar();
        return !falhou(comando.avaliar(c, contador));
    };
    double piso = 0, linhas = 0;
    if (!contraPiso(rodadas, lerVisitas, linhasDoRelatorio, piso, linhas))
        return false;
    std::printf("  March: %lld visits read, %lld report rows (%lld with entry and exit)\n",
        static_cast<long long>(lidas), static_cast<long long>(contador.linhas),
        static_cast<long long>(contador.marcadas));
    linha("registered visits with entry and exit, March", linhas, piso,
        "the visits without the subqueries");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, FixtureVisitas::Acrescentar, medir);
}
