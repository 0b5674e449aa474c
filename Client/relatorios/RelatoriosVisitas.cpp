/*
 * Builds the requests for the visit reports: the registered visits with entry and exit, the visit
 * counts for visitors or visited employees, both counts in one list, and the visits grouped by
 * visited employee. For each report a Comando function makes the SQL and its values, and a Pedido
 * function adds layout, labels and the behaviour on an empty result. The Conferir functions check
 * a choice beforehand, and the builders do not call them. Values are bound by position, so helpers
 * that append to a value list must be called in the order in which their markers stand in the
 * statement.
 */
#include "RelatoriosVisitas.h"

#include "PeriodoRelatorio.h"
#include "RelatoriosLocais.h"
#include "rptListagens.h"

#include <modInternacional.h>

#include <QStringList>

#include <algorithm>

using PeriodoRelatorio::Precisao;
using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::LinhaNivel;
using platform::relatorio::NivelComando;

namespace RelatoriosVisitas {

namespace {

// "coluna IN (?,?)" with the keys bound; no key selects nothing.
QString condicaoVisitas(const QString &coluna, const QList<qint32> &chaves, QVariantList &valores)
{
    // Appends the keys to valores as a side effect, so whatever is bound earlier in the statement
    // must already be in the list.
    return coluna + QStringLiteral(" IN (") + RelatoriosLocais::Marcadores(chaves, valores) + u')';
}

QString textoPeriodo(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The name is copied to the command before n is moved from; the other order could leave the
// command without a name.
ComandoHierarquico umNivel(NivelComando n)
{
    ComandoHierarquico c;
    c.nome = n.nome;
    c.niveis = { std::move(n) };
    return c;
}

// The counted visits of one kind: those whose visitor has a record inside
// both the visit's validity and the period. Grouped by the name alone, as
// the report lists them: two persons of one name make one row.
QString consultaContagem(Tipo tipo, const QString &filtro, const QString &extra)
{
    // The kind decides whose name is counted, but the record searched for is the visitor's in both
    // cases, since it is the visitor's access that shows the visit took place. EXISTS makes a
    // visit count once: five records within one visit still add 1 to Vezes. The period's two
    // markers stand before the filter, so the bounds are bound before the keys.
    const bool visitante = tipo == Tipo::Visitante;
    return QStringLiteral(
        "SELECT P.Nome AS Nome, COUNT(*) AS Vezes%1 FROM Visitas "
        "INNER JOIN %2 P ON Visitas.%3 = P.COD_PESSOA "
        "WHERE EXISTS (SELECT 1 FROM Bilhetes WHERE Bilhetes.COD_PESSOA = Visitas.COD_VISITANTE "
        "AND Bilhetes.DataHora BETWEEN Visitas.VALIDADE_INICIO AND Visitas.VALIDADE_FIM "
        "AND Bilhetes.DataHora BETWEEN ? AND ?) AND %4 GROUP BY P.Nome")
        .arg(extra, visitante ? QStringLiteral("Visitantes") : QStringLiteral("Funcionarios"),
            visitante ? QStringLiteral("COD_VISITANTE") : QStringLiteral("COD_VISITADO"), filtro);
}

// The period to the minute: the end bound is the start of its minute.
void periodoMinuto(const QDateTime &inicio, const QDateTime &fim, QVariantList &valores)
{
    valores << PeriodoRelatorio::Limite(inicio, Precisao::Minuto)
            << PeriodoRelatorio::Limite(fim, Precisao::Minuto);
}

// The period's two labels of a layout's section.
QList<PedidoRelatorio::Rotulo> rotulosPeriodo(const QString &secao, const QString &rotuloInicio,
    const QString &rotuloFim, const QDateTime &inicio, const QDateTime &fim)
{
    return { { secao, rotuloInicio, textoPeriodo(inicio) },
        { secao, rotuloFim, textoPeriodo(fim) } };
}

QList<PedidoRelatorio::Rotulo> rotulosEstatistica(const QDateTime &inicio, const QDateTime &fim)
{
    return rotulosPeriodo(QStringLiteral("Section2"), QStringLiteral("lblDataInicio"),
        QStringLiteral("lblDataFim"), inicio, fim);
}

// The count's sentence, made after the query: words in the run's language
// never enter the statement, and the number keeps its decimal form on every
// engine.
NivelComando::CampoCalculado campoVezes(const QString &palavra, const QString &vezes)
{
    // The words are captured by value because the function is called for result rows after this
    // one has returned. The query must supply a column named Vezes.
    return { QStringLiteral("nVezes"), [palavra, vezes](const LinhaNivel &linha) {
                return QVariant(
                    FraseVezes(palavra, linha.valor(QStringLiteral("Vezes")).toLongLong(), vezes));
            } };
}

} // namespace

// ---- Registered visits ----

Recusa ConferirCadastradas(const EscolhaCadastradas &escolha)
{
    // Equal moments are accepted; the refusal needs a start later than the end.
    return escolha.inicio > escolha.fim ? Recusa::PeriodoInvalido : Recusa::Nenhuma;
}

ComandoHierarquico ComandoCadastradas(const EscolhaCadastradas &escolha)
{
    // The position in this array is the numeric value of escolha.ordem, so the entries must stay
    // in step with that enumeration: value 3 sorts by the employee's name.
    static const QString ordens[] = {
        QStringLiteral("V.VALIDADE_INICIO, V.VALIDADE_FIM"),
        QStringLiteral("VS.Nome"),
        QStringLiteral("VS.Empresa"),
        QStringLiteral("F.Nome"),
        QStringLiteral("D.Descricao"),
    };
    const QDateTime inicio = PeriodoRelatorio::Limite(escolha.inicio, Precisao::Segundo);
    const QDateTime fim = PeriodoRelatorio::Limite(escolha.fim, Precisao::Segundo);
    NivelComando n;
    // Entrada is the earliest record of Tipo 10 within the visit's validity, Saida the latest of
    // Tipo 11 from its start to the limit described below. If a visit is valid on Monday from
    // 09:00 to 18:00 and the visitor's next one starts on Wednesday at 09:00, an exit on Tuesday
    // still belongs to the first. Without such a record the subquery gives null and the visit
    // stays in the list.
    n.nome = QStringLiteral("rptVisitasCadastradas");
    // The exit is searched up to the visitor's next visit's start, or the
    // period's end after the last visit: the records of the window are the
    // visitor's own, so the window's end needs no reading of other persons'
    // records.
    n.sql = QStringLiteral(
        "SELECT VS.Nome AS Visitante, VS.Empresa AS EmpresaVisitante, F.Nome AS Funcionario, "
        "D.Descricao AS Departamento, "
        "(SELECT MIN(B.DataHora) FROM Bilhetes B WHERE B.COD_PESSOA = VS.COD_PESSOA "
        "AND B.DataHora BETWEEN V.VALIDADE_INICIO AND V.VALIDADE_FIM AND B.Tipo = 10) AS Entrada, "
        "(SELECT MAX(B.DataHora) FROM Bilhetes B WHERE B.COD_PESSOA = VS.COD_PESSOA "
        "AND B.DataHora BETWEEN V.VALIDADE_INICIO AND COALESCE((SELECT MIN(VV.VALIDADE_INICIO) "
        "FROM Visitas VV WHERE VV.COD_VISITANTE = V.COD_VISITANTE "
        "AND VV.VALIDADE_INICIO > V.VALIDADE_INICIO), ?) AND B.Tipo = 11) AS Saida "
        "FROM Visitantes VS INNER JOIN Visitas V ON VS.COD_PESSOA = V.COD_VISITANTE "
        "INNER JOIN Funcionarios F ON V.COD_VISITADO = F.COD_PESSOA "
        "INNER JOIN Departamentos D ON D.COD_DEPARTAMENTO = F.COD_DEPARTAMENTO "
        "WHERE (V.VALIDADE_INICIO BETWEEN ? AND ? OR V.VALIDADE_FIM BETWEEN ? AND ?) "
        "ORDER BY %1")
                .arg(ordens[std::clamp(static_cast<int>(escolha.ordem), 0, 4)]);
    // The first value is the fallback inside COALESCE, which stands earliest in the text. The two
    // pairs after it serve the tests on the visit's start and on its end, either of which is
    // enough to list the visit.
    n.valores = { fim, inicio, fim, inicio, fim };
    return umNivel(std::move(n));
}

PedidoRelatorio PedidoCadastradas(const EscolhaCadastradas &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = ComandoCadastradas(escolha);
    pedido.layout = rptListagens::rptVisitasCadastradas();
    // The labels show the moments as chosen, to the minute, while the query works to the second.
    pedido.rotulos = rotulosPeriodo(QStringLiteral("Section2"), QStringLiteral("lblPeriodoInicio"),
        QStringLiteral("lblPeriodoFim"), escolha.inicio, escolha.fim);
    pedido.textoVazio = 5010;
    pedido.tituloVazio = 5001;
    return pedido;
}

// ---- Visit statistics ----

Recusa ConferirEstatistica(const EscolhaEstatistica &escolha)
{
    // The period is checked before the selection, the reverse of ConferirPorVisitado, so a choice
    // that fails both tests is refused here for its period.
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    if (!escolha.todos && escolha.chaves.isEmpty())
        return Recusa::NadaEscolhido;
    return Recusa::Nenhuma;
}

// No blank is put between palavra and the number, so palavra has to bring its own: "Visitou ", 3
// and "vez(es)." give "Visitou 3 vez(es).".
QString FraseVezes(const QString &palavra, qint64 vezes, const QString &vezesPalavra)
{
    return palavra + QString::number(vezes) + u' ' + vezesPalavra;
}

ComandoHierarquico ComandoEstatistica(const EscolhaEstatistica &escolha)
{
    NivelComando n;
    n.nome = QStringLiteral("rptEstatistica");
    // Must run before condicaoVisitas below, which appends the keys: the period's markers come
    // first in the statement made by consultaContagem.
    periodoMinuto(escolha.inicio, escolha.fim, n.valores);
    const QString coluna = escolha.tipo == Tipo::Visitante ? QStringLiteral("Visitas.COD_VISITANTE")
                                                           : QStringLiteral("Visitas.COD_VISITADO");
    // With everyone chosen, the neutral condition keeps the AND valid and binds no key, even if
    // chaves is not empty.
    const QString filtro = escolha.todos ? QStringLiteral("1 = 1")
                                         : condicaoVisitas(coluna, escolha.chaves, n.valores);
    n.sql = consultaContagem(escolha.tipo, filtro, {}) + QStringLiteral(" ORDER BY P.Nome");
    const QString palavra
        = modInternacional::CarregarTexto(escolha.tipo == Tipo::Visitante ? 4822 : 4824);
    // The words are loaded while the command is built, not row by row.
    n.calculados << campoVezes(palavra, modInternacional::CarregarTexto(4823));
    return umNivel(std::move(n));
}

PedidoRelatorio PedidoEstatistica(const EscolhaEstatistica &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = ComandoEstatistica(escolha);
    pedido.layout = rptListagens::rptEstatistica();
    pedido.rotulos = rotulosEstatistica(escolha.inicio, escolha.fim);
    pedido.textoVazio = 4819;
    pedido.tituloVazio = 1;
    return pedido;
}

// Both tables are read through the same two columns, so the kind changes just the table name. The
// list is emptied before the query runs.
ErroBanco Pessoas(Conexao &conexao, Tipo tipo, QList<ListaComTodos::Entrada> &entradas)
{
    entradas.clear();
    return conexao.percorrer(QStringLiteral("SELECT Nome, COD_PESSOA FROM %1 ORDER BY Nome")
                                 .arg(tipo == Tipo::Visitante ? QStringLiteral("Visitantes")
                                                              : QStringLiteral("Funcionarios")),
        {}, [&](const LeitorAdiante &l) {
            entradas.append({ l.valor(0).toString(), l.valor(1).toInt() });
            return true;
        });
}

// Joins the two counts in one statement. The loop binds the visitors' values first and the union
// starts with partes[0], so Tipo::Visitante has to be 0 and Tipo::Visitado 1. With visitor 5 and
// no visited person, the values are start, end, 0, 5, then start, end, 0.
ComandoHierarquico ComandoAmbos(const EscolhaAmbos &escolha)
{
    NivelComando n;
    n.nome = QStringLiteral("rptEstatistica");
    QString partes[2];
    for (Tipo tipo : { Tipo::Visitante, Tipo::Visitado }) {
        const bool visitante = tipo == Tipo::Visitante;
        periodoMinuto(escolha.inicio, escolha.fim, n.valores);
        // Code 0 heads each list, so that neither is ever empty.
        const QString filtro = condicaoVisitas(visitante ? QStringLiteral("Visitas.COD_VISITANTE")
                                                         : QStringLiteral("Visitas.COD_VISITADO"),
            QList<qint32> { 0 } + (visitante ? escolha.visitantes : escolha.visitados), n.valores);
        // The constant column marks which half a row comes from; the sort and the sentence made
        // below both read it.
        partes[int(tipo)] = consultaContagem(tipo, filtro,
            visitante ? QStringLiteral(", 0 AS Tipo") : QStringLiteral(", 1 AS Tipo"));
    }
    // The kind orders a visitor and an employee of the same name alike on
    // every engine; the two sentences already keep them apart.
    n.sql = partes[0] + QStringLiteral(" UNION ALL ") + partes[1]
        + QStringLiteral(" ORDER BY Nome, Tipo");
    // This dialog's words are Portuguese in every language.
    n.calculados << NivelComando::CampoCalculado { QStringLiteral("nVezes"),
        [](const LinhaNivel &linha) {
            // Tipo is the constant set in the two halves, 0 for a visitor, and selects the verb of
            // the sentence.
            const bool visitante = linha.valor(QStringLiteral("Tipo")).toInt() == 0;
            return QVariant(
                FraseVezes(visitante ? QStringLiteral("Visitou ") : QStringLiteral("Visitado "),
                    linha.valor(QStringLiteral("Vezes")).toLongLong(), QStringLiteral("vez(es).")));
        } };
    return umNivel(std::move(n));
}

PedidoRelatorio PedidoAmbos(const EscolhaAmbos &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = ComandoAmbos(escolha);
    pedido.layout = rptListagens::rptEstatistica();
    pedido.rotulos = rotulosEstatistica(escolha.inicio, escolha.fim);
    // This request sets fixed texts for the empty result, where the other requests give text
    // numbers.
    pedido.textoVazioFixo = QStringLiteral("Nenhum registro encontrado neste período.");
    pedido.tituloVazioFixo = QStringLiteral("Portaris");
    return pedido;
}

// ---- Visits by visited person ----

Recusa ConferirPorVisitado(const EscolhaPorVisitado &escolha)
{
    if (!escolha.todos && escolha.chaves.isEmpty())
        return Recusa::NadaEscolhido;
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    return Recusa::Nenhuma;
}

// Makes three levels, the employees, their totals and their visits, from one shared join, filter
// and order. A change to one of these parts therefore reaches all three statements alike.
ComandoHierarquico ComandoPorVisitado(const EscolhaPorVisitado &escolha)
{
    const QString nome = QStringLiteral("rptVisitantesPorVisitado");
    // The chosen employees: by themselves, by department, or by the company
    // of their department.
    QString juncao;
    // Stands in when everyone is chosen, so that both "WHERE %2" and "AND %2" below remain valid
    // SQL.
    QString filtro = QStringLiteral("1 = 1");
    // Kept apart from the period because each level binds its own copy of the keys, and two of
    // them need the bounds in front.
    QVariantList chaves;
    if (!escolha.todos) {
        static const QString colunas[] = { QStringLiteral("F.COD_PESSOA"),
            QStringLiteral("F.COD_DEPARTAMENTO"), QStringLiteral("D.COD_EMPRESA") };
        // Keeps the index within the three columns: a tipo of 5 is treated as 2.
        const int tipo = std::clamp(escolha.tipo, 0, 2);
        // The alias D is used by the company column alone; the department's key is already in the
        // employee's row, so the other kinds need no join.
        if (tipo == 2) {
            juncao = QStringLiteral(
                " INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO");
        }
        filtro = condicaoVisitas(colunas[tipo], escolha.chaves, chaves);
    }
    // The key after the name keeps employees of one name apart. If codes 4 and 9 share a name,
    // every level gives all rows of 4 before those of 9.
    const QString ordem = QStringLiteral("F.Nome, F.COD_PESSOA");
    const QDateTime inicio = PeriodoRelatorio::Limite(escolha.inicio, Precisao::Segundo);
    const QDateTime fim = PeriodoRelatorio::Limite(escolha.fim, Precisao::Segundo);

    NivelComando funcionarios;
    funcionarios.nome = nome;
    funcionarios.sql = QStringLiteral("SELECT F.COD_PESSOA, F.Nome AS NomeFuncionario "
                                      "FROM Funcionarios F%1 WHERE %2 ORDER BY %3")
                           .arg(juncao, filtro, ordem);
    funcionarios.valores = chaves;

    // Every chosen employee has its total, 0 without visits; the levels
    // read the same employees in the same order, so that each joins the
    // one above it reading forward.
    NivelComando totais;
    totais.nome = nome + QStringLiteral("Child");
    totais.sql = QStringLiteral("SELECT F.COD_PESSOA, (SELECT COUNT(*) FROM Visitas "
                                "WHERE Visitas.COD_VISITADO = F.COD_PESSOA "
                                "AND Visitas.VALIDADE_INICIO BETWEEN ? AND ?) AS TotalVisitas "
                                "FROM Funcionarios F%1 WHERE %2 ORDER BY %3")
                     .arg(juncao, filtro, ordem);
    // The subquery with the period stands in the SELECT list, ahead of the WHERE condition, so the
    // bounds precede the keys.
    totais.valores = QVariantList { inicio, fim } + chaves;
    totais.chavesPai = totais.chavesFilho = QStringList { QStringLiteral("COD_PESSOA") };

    NivelComando visitas;
    visitas.nome = nome + QStringLiteral("GChild");
    // Funcionarios gives no column here but is joined because the filter and the shared order
    // refer to F. Within an employee the visits run by start, and COD_VISITA settles equal starts.
    visitas.sql = QStringLiteral(
        "SELECT VS.Nome AS NomeVisitante, VS.Documento, V.COD_VISITADO, V.VALIDADE_INICIO "
        "FROM Visitas V INNER JOIN Visitantes VS ON V.COD_VISITANTE = VS.COD_PESSOA "
        "INNER JOIN Funcionarios F ON V.COD_VISITADO = F.COD_PESSOA%1 "
        "WHERE V.VALIDADE_INICIO BETWEEN ? AND ? AND %2 "
        "ORDER BY %3, V.VALIDADE_INICIO, V.COD_VISITA")
                      .arg(juncao, filtro, ordem);
    visitas.valores = QVariantList { inicio, fim } + chaves;
    // The key has two names: COD_PESSOA in the level above, COD_VISITADO in the visits.
    visitas.chavesPai = { QStringLiteral("COD_PESSOA") };
    visitas.chavesFilho = { QStringLiteral("COD_VISITADO") };

    ComandoHierarquico c;
    c.nome = nome;
    // From the outermost level to the innermost; the first has no join keys, the other two each
    // name theirs.
    c.niveis = { funcionarios, totais, visitas };
    return c;
}

PedidoRelatorio PedidoPorVisitado(const EscolhaPorVisitado &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = ComandoPorVisitado(escolha);
    pedido.layout = rptListagens::rptVisitantesPorVisitado();
    pedido.rotulos = rotulosPeriodo(QStringLiteral("Section6"), QStringLiteral("lblPeriodoInicio"),
        QStringLiteral("lblPeriodoFim"), escolha.inicio, escolha.fim);
    // No empty-result text is set, because the report is shown even when the choice finds no
    // employee.
    pedido.mostrarVazio = true;
    // Has to follow the assignment of the layout above, which would otherwise overwrite it.
    pedido.layout.paginaSemLinhas = true;
    return pedido;
}

} // namespace RelatoriosVisitas
