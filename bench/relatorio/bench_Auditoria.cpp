// The audit-trail report over a month on the reports' fixture with its
// million audit entries (FixtureAuditoria), on each engine:
//   - the report's rows of March for the employees' kind (the kind's words
//     looked for in code, the codes cut from the descriptions in code and
//     the employees' names read by those codes), against a forward read of
//     the month's entries on the same connection; and the command alone
//     through the report engine (every entry of the month, no names);
//   - for scale, the whole report as its preview holds it (every page laid
//     out and kept), with the process's peak resident memory.
// Prints each time (the best of its rounds), the ratio and the memory.
//
//   bench_auditoria                      SQLite, the fixture in the cache folder
//   bench_auditoria --engine postgresql  one engine only (sqlite, postgresql)
//   bench_auditoria --rounds 5           rounds of the rows and their floor (default 5)
//   bench/executar.sh auditoria ...      also PostgreSQL, on the bench's private server

#include "FixtureAuditoria.h"
#include "MedidasRelatorios.h"

#include <PeriodoRelatorio.h>
#include <RelatoriosAuditoria.h>

using namespace platform::database;
using namespace platform::relatorio;
using MedidasRelatorios::ContadorDetalhes;
using MedidasRelatorios::contraPiso;
using MedidasRelatorios::falhou;
using MedidasRelatorios::lerAdiante;
using MedidasRelatorios::linha;
using MedidasRelatorios::melhor;
using MedidasRelatorios::relatorioInteiro;

namespace {

bool medir(Conexao &c, int rodadas)
{
    const RelatoriosAuditoria::Escolha marco { FixtureRelatorios::InicioMes(),
        FixtureRelatorios::FimMes(), RelatoriosAuditoria::Tipo::Funcionarios };
    const ComandoHierarquico comando = RelatoriosAuditoria::Comando(marco);
    const QString doMes = QStringLiteral(
        "SELECT IDAuditoria, TpEvento, Nome, Login, IPEstacao, DescAlt, DataHora "
        "FROM TrilhaAuditoria WHERE DataHora BETWEEN ? AND ? ORDER BY IDAuditoria");
    using PeriodoRelatorio::Precisao;
    const QVariantList periodo { PeriodoRelatorio::Limite(marco.inicio, Precisao::Zero),
        PeriodoRelatorio::Limite(marco.fim, Precisao::CinquentaENove) };
    qint64 lidas = 0;
    const auto lerMes = [&] {
        return lerAdiante(c, doMes, periodo, lidas);
    };
    // Marks the entries that name nobody. The field's place is looked up once
    // per set of names, as a layout does: by name on every row, the counter
    // itself cost a lowered copy of the name per entry.
    const auto semNome = [nomes = static_cast<const void *>(nullptr), indice = -1](
                             const LinhaNivel &linha) mutable {
        if (linha.nomes().data() != nomes) {
            nomes = linha.nomes().data();
            indice = linha.indice(QStringLiteral("NomeFuncionario"));
        }
        return linha.valor(indice).toString().isEmpty();
    };
    ContadorDetalhes contador(semNome);
    const auto linhasDoRelatorio = [&] {
        contador.zerar();
        return !falhou(RelatoriosAuditoria::LerEntradas(c, marco, comando, contador));
    };
    ContadorDetalhes soComando(semNome);
    const auto linhasSemNomes = [&] {
        soComando.zerar();
        return !falhou(comando.avaliar(c, soComando));
    };
    double piso = 0, linhas = 0, semNomes = 0;
    if (!contraPiso(rodadas, lerMes, linhasDoRelatorio, piso, linhas))
        return false;
    std::printf("  March: %lld entries read, %lld report rows (%lld without a name)\n",
        static_cast<long long>(lidas), static_cast<long long>(contador.linhas),
        static_cast<long long>(contador.marcadas));
    linha("the audit trail's rows, employees, March", linhas, piso, "forward read of the month");
    if (!melhor(rodadas, linhasSemNomes, semNomes))
        return false;
    linha(
        "  the command alone (every kind, no names)", semNomes, piso, "forward read of the month");

    PedidoRelatorio pedido = RelatoriosAuditoria::Pedido(marco);
    PreencherLayout(pedido);
    return relatorioInteiro(
        "entries", piso, "forward read of the month", [&](DocumentoRelatorio &documento) {
            return RelatoriosAuditoria::Documento(
                c, marco, comando, pedido.layout, ExecucaoRelatorio(), documento);
        });
}

} // namespace

int main(int argc, char **argv)
{
    return MedidasRelatorios::executar(argc, argv, FixtureAuditoria::Acrescentar, medir);
}
