/*
 * Builds the requests of two access rights reports, locations with their employees and employees
 * with their locations. Each request holds an outer level for the groups and a detail level linked
 * to it by a key column, both written over the same shared join texts. The detail level sorts
 * first by the columns the outer level sorts by, so that groups and details come in one sequence.
 * No query is run here: the functions return the statements with their bound values and the
 * layout. NadaEscolhido tells whether a choice is empty before LocaisPorFuncionario is asked for
 * it.
 */
#include "RelatoriosDireitosAcesso.h"

#include "rptDireitosAcesso.h"

#include "RelatoriosLocais.h"

#include <QStringList>

using platform::relatorio::NivelComando;

namespace RelatoriosDireitosAcesso {

namespace {

// The employees' profile rows with their location.
constexpr auto PerfisLocais = "FROM Funcionarios F "
                              "INNER JOIN PerfisDeAcessoDados PD ON F.COD_PERFIL = PD.COD_PERFIL "
                              "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = PD.COD_LOCAL ";

// ... and the intervals of the time zone that rules at each: the profile
// row's, or the employee's own where the row names none.
constexpr auto PerfisIntervalos
    = "FROM Funcionarios F "
      "INNER JOIN PerfisDeAcessoDados PD ON F.COD_PERFIL = PD.COD_PERFIL "
      "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = PD.COD_LOCAL "
      "INNER JOIN ZonasDeTempoDados Z ON Z.COD_ZT = COALESCE(PD.COD_ZT, F.COD_ZT) ";

// The zone's times are stored as "hh:nn:ss" texts; the report shows hours
// and minutes.
constexpr auto CamposIntervalo = "L.COD_LOCAL, L.Descricao, SUBSTR(Z.Inicio, 1, 5) AS Inicio, "
                                 "SUBSTR(Z.Fim, 1, 5) AS Fim, Z.Seg, Z.Ter, Z.Qua, "
                                 "Z.Qui, Z.Sex, Z.Sab, Z.Dom, Z.Fer ";

} // namespace

PedidoRelatorio FuncionariosPorLocal(const QList<qint32> &locais)
{
    QVariantList valores;
    // One filter text and one list of values serve both levels, so that the groups and their
    // details cover the same locations.
    const QString filtro = QStringLiteral("WHERE L.COD_LOCAL IN (%1) ")
                               .arg(RelatoriosLocais::Marcadores(locais, valores));
    NivelComando locaisNivel;
    locaisNivel.nome = QStringLiteral("rptAcessosFuncionarioPorLocal");
    // The join gives a row per employee and profile row, so a location held by 40 employees would
    // come 40 times without DISTINCT. The code in the sort keeps two locations of one description
    // apart.
    locaisNivel.sql = QStringLiteral("SELECT DISTINCT L.COD_LOCAL, L.Descricao ")
        + QLatin1String(PerfisLocais) + filtro
        + QStringLiteral("ORDER BY L.Descricao, L.COD_LOCAL");
    locaisNivel.valores = valores;

    NivelComando funcionarios;
    funcionarios.nome = QStringLiteral("rptAcessosFuncionarioPorLocalChild");
    // The first two sort columns repeat the outer level's order and must change with it.
    // COD_PESSOA at the end settles the order of employees who share a name.
    funcionarios.sql = QStringLiteral("SELECT L.Descricao, L.COD_LOCAL, F.Nome AS Nome ")
        + QLatin1String(PerfisLocais) + filtro
        + QStringLiteral("ORDER BY L.Descricao, L.COD_LOCAL, F.Nome, F.COD_PESSOA");
    funcionarios.valores = valores;
    // Linked by code and not by description, so that two locations of one description keep their
    // own employees.
    funcionarios.chavesPai = { QStringLiteral("COD_LOCAL") };
    funcionarios.chavesFilho = { QStringLiteral("COD_LOCAL") };

    PedidoRelatorio pedido;
    pedido.comando.nome = locaisNivel.nome;
    pedido.comando.niveis = { locaisNivel, funcionarios };
    pedido.layout = rptDireitosAcesso::rptAcessosFuncionarioPorLocal();
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

bool NadaEscolhido(const Escolha &escolha)
{
    return !escolha.todos && escolha.chaves.isEmpty();
}

PedidoRelatorio LocaisPorFuncionario(const Escolha &escolha)
{
    NivelComando funcionarios;
    funcionarios.nome = QStringLiteral("rptAcessosLocalPorFuncionario");
    NivelComando locais;
    locais.nome = QStringLiteral("rptAcessosLocalPorFuncionarioChild");
    // The branches differ in the outer level's join as well as in the key. Here an employee whose
    // time zone has no intervals still comes in the outer level, though the detail query finds no
    // row for him; in the other branch the interval join drops him from both levels.
    if (escolha.todos) {
        // Every employee whose profile holds a location, interval or not.
        funcionarios.sql = QStringLiteral("SELECT DISTINCT F.Nome AS Nome ")
            + QLatin1String(PerfisLocais) + QStringLiteral("ORDER BY Nome");
        // No employee code is selected, so DISTINCT also merges equal lines of two employees of
        // one name: the same location with the same interval and days is listed once for both.
        locais.sql = QStringLiteral("SELECT DISTINCT F.Nome AS Nome, ")
            + QLatin1String(CamposIntervalo) + QLatin1String(PerfisIntervalos)
            + QStringLiteral("ORDER BY Nome, L.Descricao, L.COD_LOCAL, Inicio, Fim");
        locais.chavesPai = { QStringLiteral("Nome") };
        locais.chavesFilho = { QStringLiteral("Nome") };
    } else {
        QVariantList valores;
        const QString filtro = QStringLiteral("WHERE F.COD_PESSOA IN (%1) ")
                                   .arg(RelatoriosLocais::Marcadores(escolha.chaves, valores));
        // The chosen employees with at least one interval.
        funcionarios.sql = QStringLiteral("SELECT DISTINCT F.COD_PESSOA, F.Nome AS Nome ")
            + QLatin1String(PerfisIntervalos) + filtro
            + QStringLiteral("ORDER BY Nome, F.COD_PESSOA");
        funcionarios.valores = valores;
        // With COD_PESSOA among the selected columns, DISTINCT keeps people of one name apart:
        // employees 12 and 40 of the same name make two groups, where the branch above makes one.
        locais.sql = QStringLiteral("SELECT DISTINCT F.COD_PESSOA, F.Nome AS Nome, ")
            + QLatin1String(CamposIntervalo) + QLatin1String(PerfisIntervalos) + filtro
            + QStringLiteral("ORDER BY Nome, F.COD_PESSOA, L.Descricao, L.COD_LOCAL, Inicio, Fim");
        locais.valores = valores;
        locais.chavesPai = { QStringLiteral("COD_PESSOA") };
        locais.chavesFilho = { QStringLiteral("COD_PESSOA") };
    }
    PedidoRelatorio pedido;
    pedido.comando.nome = funcionarios.nome;
    pedido.comando.niveis = { funcionarios, locais };
    pedido.layout = rptDireitosAcesso::rptAcessosLocalPorFuncionario();
    // Shown whatever it finds: nobody qualifying gives the page without
    // groups.
    pedido.mostrarVazio = true;
    pedido.layout.paginaSemLinhas = true;
    return pedido;
}

} // namespace RelatoriosDireitosAcesso
