/*
 * Builds the meal report and its export from one shared query, and lists the locations that serve
 * meals. MontaQuery pairs each access with the meals of its location whose time window it meets,
 * for employees and visitors alike. Pedido puts those rows under a level of locations, while
 * Exportacao uses them as a flat list sorted by name. Both depend on the column aliases and on the
 * order of the bound values set in MontaQuery. Only Locais reads the database here; the others
 * just build statements and definitions.
 */
#include "RelatoriosRefeicoes.h"

#include "PeriodoRelatorio.h"
#include "RelatoriosLocais.h"
#include "rptListagens.h"

#include <Dialeto.h>
#include <LeitorAdiante.h>

using platform::database::Conexao;
using platform::database::Dialeto;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::relatorio::NivelComando;

namespace RelatoriosRefeicoes {

// The GROUP BY gives a location that serves several meals a single entry. The list is emptied
// first, so old entries do not survive a query that fails.
ErroBanco Locais(Conexao &conexao, QList<ListaComTodos::Entrada> &entradas)
{
    entradas.clear();
    return conexao.percorrer(
        QStringLiteral("SELECT LR.CodLocal, L.Descricao FROM LocaisRefeicao LR "
                       "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = LR.CodLocal "
                       "GROUP BY LR.CodLocal, L.Descricao ORDER BY L.Descricao, LR.CodLocal"),
        {}, [&](const LeitorAdiante &l) {
            // The entry takes the text first and the key second, the reverse of the query's column
            // order.
            entradas.append({ l.valor(1).toString(), l.valor(0).toInt() });
            return true;
        });
}

// Compares the moments as chosen, before any cut to the minute: 12:00:40 to 12:00:10 is refused
// although both would become 12:00:00.
bool PeriodoInvalido(const Escolha &escolha)
{
    return RelatoriosLocais::PeriodoInvalido(escolha.inicio, escolha.fim);
}

ExportacaoRelatorio::ConsultaLinhas MontaQuery(
    const Escolha &escolha, const Dialeto &dialeto, bool porLocal)
{
    const QDateTime de
        = PeriodoRelatorio::Limite(escolha.inicio, PeriodoRelatorio::Precisao::Minuto);
    const QDateTime ate = PeriodoRelatorio::Limite(escolha.fim, PeriodoRelatorio::Precisao::Minuto);
    QVariantList filtro;
    const QString lista = RelatoriosLocais::Marcadores(escolha.locais, filtro);
    // The time of day is compared as text, which works because fixed-width "hh:mm:ss" sorts like
    // the time itself. For a window from 22:00:00 to 02:00:00, an access at 23:15:00 fails the
    // plain test, since it is later than 02:00:00, but passes the second one through its start. An
    // access at 12:00:00 fails both.
    const QString hora = dialeto.horaDoDia(QStringLiteral("B.DataHora"));
    // Inside the window, or, for a window across midnight, from its start
    // on or up to its end.
    const QString janela = QStringLiteral("((%1 >= R.HoraInicio AND %1 <= R.HoraFim) OR "
                                          "(R.HoraInicio > R.HoraFim AND (%1 >= R.HoraInicio "
                                          "OR %1 <= R.HoraFim)))")
                               .arg(hora);
    // Shared tail of both branches, from the joins to the WHERE condition. The join with
    // LocaisRefeicao gives one row per meal of the location, so an access at 12:30:00 that fits
    // two overlapping windows appears under both meals.
    const QString comum
        = QStringLiteral("INNER JOIN LocaisRefeicao LR ON LR.CodLocal = B.COD_LOCAL "
                         "INNER JOIN Refeicoes R ON R.Codigo = LR.CodRefeicao "
                         "INNER JOIN LocaisDeAcesso L ON L.COD_LOCAL = B.COD_LOCAL "
                         "WHERE B.COD_LOCAL IN (%1) AND B.DataHora BETWEEN ? AND ? AND %2")
              .arg(lista, janela);
    // The union merges rows equal in every column.
    ExportacaoRelatorio::ConsultaLinhas c;
    // The single argument fills both %1 places with the same tail. A union matches columns by
    // position and takes their names from the first SELECT, so the visitor branch must keep the
    // same column order. The inner joins leave out an employee without a department or company,
    // while a visitor's company is a field of his own row.
    c.sql = QStringLiteral(
                "SELECT L.Descricao AS Descricao, F.Nome AS Nome, B.DataHora AS DataHora, "
                "B.COD_LOCAL AS COD_LOCAL, "
                "E.Descricao AS Empresa, R.Descricao AS Refeicao, D.Descricao AS Departamento "
                "FROM Bilhetes B INNER JOIN Funcionarios F ON F.COD_PESSOA = B.COD_PESSOA "
                "INNER JOIN Departamentos D ON D.COD_DEPARTAMENTO = F.COD_DEPARTAMENTO "
                "INNER JOIN Empresas E ON E.COD_EMPRESA = D.COD_EMPRESA %1 "
                "UNION SELECT L.Descricao, V.Nome, B.DataHora, B.COD_LOCAL, "
                "V.Empresa, R.Descricao, 'Visitante' "
                "FROM Bilhetes B INNER JOIN Visitantes V ON V.COD_PESSOA = B.COD_PESSOA %1 ")
                .arg(comum)
        + (porLocal ? QStringLiteral("ORDER BY Descricao, COD_LOCAL, Nome, DataHora")
                    : QStringLiteral("ORDER BY Nome, DataHora"));
    // One set of values for each branch, keys before bounds because the IN list precedes the
    // BETWEEN. Two locations give 4 values per branch, 8 in all.
    c.valores = filtro + QVariantList { de, ate } + filtro + QVariantList { de, ate };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha, const Dialeto &dialeto)
{
    // The same cut as in MontaQuery; the two must stay alike, or the locations and the rows under
    // them would cover different periods.
    const QDateTime de
        = PeriodoRelatorio::Limite(escolha.inicio, PeriodoRelatorio::Precisao::Minuto);
    const QDateTime ate = PeriodoRelatorio::Limite(escolha.fim, PeriodoRelatorio::Precisao::Minuto);
    QVariantList filtro;
    const QString lista = RelatoriosLocais::Marcadores(escolha.locais, filtro);
    NivelComando locais;
    locais.nome = QStringLiteral("rptRefeicoesAcessoLocal");
    // This level asks for any access in the period and does not look at meal windows, so a
    // location can come without a meal row under it.
    locais.sql = QStringLiteral("SELECT DISTINCT L.COD_LOCAL, L.Descricao FROM LocaisDeAcesso L "
                                "INNER JOIN Bilhetes B ON L.COD_LOCAL = B.COD_LOCAL "
                                "WHERE B.DataHora BETWEEN ? AND ? AND L.COD_LOCAL IN (%1) "
                                "ORDER BY L.Descricao, L.COD_LOCAL")
                     .arg(lista);
    locais.valores = QVariantList { de, ate } + filtro;
    // With porLocal the rows are sorted by location description and code first, matching the order
    // of the outer level that they join by COD_LOCAL.
    const ExportacaoRelatorio::ConsultaLinhas linhas = MontaQuery(escolha, dialeto, true);
    NivelComando refeicoes;
    refeicoes.nome = QStringLiteral("rptRefeicoesAcessoLocalChild");
    refeicoes.sql = linhas.sql;
    refeicoes.valores = linhas.valores;
    refeicoes.chavesPai = { QStringLiteral("COD_LOCAL") };
    refeicoes.chavesFilho = { QStringLiteral("COD_LOCAL") };

    PedidoRelatorio pedido;
    pedido.comando.nome = locais.nome;
    pedido.comando.niveis = { locais, refeicoes };
    pedido.layout = rptListagens::rptAcessoRefeicoesLocal();
    pedido.rotulos = RelatoriosLocais::RotulosPeriodo(
        QStringLiteral("lblDataInicio"), QStringLiteral("lblDataFim"), escolha.inicio, escolha.fim);
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

ExportacaoRelatorio::Definicao Exportacao(const Escolha &escolha, const Dialeto &dialeto)
{
    // The same texts in every language, as the files have always had them;
    // the CSV's last two with their leading blank.
    using C = ExportacaoRelatorio::Coluna;
    // Leaves porLocal at false, so the exported rows run by name and moment. The last text of each
    // column is the alias of a field in MontaQuery, so an alias renamed there must be changed here
    // too; the column headed Local reads Descricao.
    return { MontaQuery(escolha, dialeto),
        { C { u"Empresa"_qs, u"Empresa"_qs, u"Empresa"_qs },
            C { u"Departamento"_qs, u"Departamento"_qs, u"Departamento"_qs },
            C { u"Local"_qs, u"Local"_qs, u"Descricao"_qs },
            C { u"Nome"_qs, u"Nome"_qs, u"Nome"_qs },
            C { u"Data/Hora"_qs, u" Data/Hora"_qs, u"DataHora"_qs, true },
            C { u"Tipo Refeição"_qs, u" Tipo Refeição"_qs, u"Refeicao"_qs } },
        QStringLiteral("Refeições por local") };
}

} // namespace RelatoriosRefeicoes
