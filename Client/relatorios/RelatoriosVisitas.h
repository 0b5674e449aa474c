#pragma once

#include "ListaComTodos.h"
#include "SequenciaRelatorio.h"

#include <QDateTime>
#include <QList>

// The visit reports: the visits of a period with the visitor's entry and
// exit; how many counted visits each visitor made or each employee
// received; the visits each chosen employee received, with a total.
namespace RelatoriosVisitas {

enum class Recusa {
    Nenhuma,
    PeriodoInvalido, // the end before the start (equal passes)
    NadaEscolhido, // no person and not everybody
};

// ---- Registered visits ----

// The orderings in the order of their options.
enum class Ordem { DataHora, Visitante, Empresa, Visitado, Departamento };

struct EscolhaCadastradas
{
    QDateTime inicio;
    QDateTime fim;
    Ordem ordem = Ordem::DataHora;
};

[[nodiscard]] Recusa ConferirCadastradas(const EscolhaCadastradas &escolha);

// One row per visit whose start or end lies in the period (bounds
// included, to the second) and whose visitor, visited employee and that
// employee's department exist: Visitante, EmpresaVisitante, Funcionario,
// Departamento, Entrada (the visitor's first record of type 10 inside the
// visit's validity) and Saida (the last of type 11 from the visit's start up
// to the visitor's next visit's start, or to the period's end).
platform::relatorio::ComandoHierarquico ComandoCadastradas(const EscolhaCadastradas &escolha);
// The run: the period labels and message 5010 under the dialog's caption.
PedidoRelatorio PedidoCadastradas(const EscolhaCadastradas &escolha);

// ---- Visit statistics ----

// The kinds counted: visits made by visitors, or received by employees.
enum class Tipo { Visitante = 0, Visitado = 1 };

struct EscolhaEstatistica
{
    Tipo tipo = Tipo::Visitante;
    bool todos = false;
    QList<qint32> chaves;
    QDateTime inicio;
    QDateTime fim;
};

// The period first, then the selection.
[[nodiscard]] Recusa ConferirEstatistica(const EscolhaEstatistica &escolha);

// "Visitou 3 vez(es).": the kind's word (ending in a blank), the number,
// a blank and the word for times.
QString FraseVezes(const QString &palavra, qint64 vezes, const QString &vezesPalavra);

// One row per distinct name (Nome, nVezes), by name: the visits whose
// visitor has a record inside both the visit's validity and the period
// (bounds taken to the minute). The sentence is made after the query, in the
// run's language.
platform::relatorio::ComandoHierarquico ComandoEstatistica(const EscolhaEstatistica &escolha);
PedidoRelatorio PedidoEstatistica(const EscolhaEstatistica &escolha);

// The older dialog: the ticked visitors and the ticked employees at once,
// merged by name, its words fixed Portuguese.
struct EscolhaAmbos
{
    QList<qint32> visitantes;
    QList<qint32> visitados;
    QDateTime inicio;
    QDateTime fim;
};

// The persons of a check list by name (Visitantes or Funcionarios, a
// program constant). A failure leaves the entries read before it.
[[nodiscard]] platform::database::ErroBanco Pessoas(
    platform::database::Conexao &conexao, Tipo tipo, QList<ListaComTodos::Entrada> &entradas);

platform::relatorio::ComandoHierarquico ComandoAmbos(const EscolhaAmbos &escolha);
PedidoRelatorio PedidoAmbos(const EscolhaAmbos &escolha);

// ---- Visits by visited person ----

struct EscolhaPorVisitado
{
    bool todos = false;
    int tipo = 0; // 0 employees, 1 departments, 2 companies
    QList<qint32> chaves;
    QDateTime inicio;
    QDateTime fim;
};

// The selection first, then the period.
[[nodiscard]] Recusa ConferirPorVisitado(const EscolhaPorVisitado &escolha);

// Three levels: the chosen employees by name; each one's TotalVisitas (the
// visits whose start lies in the period, to the second); the visits
// themselves by their start, with the visitor's name and document.
platform::relatorio::ComandoHierarquico ComandoPorVisitado(const EscolhaPorVisitado &escolha);
// Shown whatever the number of rows: employees without visits show 0.
PedidoRelatorio PedidoPorVisitado(const EscolhaPorVisitado &escolha);

} // namespace RelatoriosVisitas
