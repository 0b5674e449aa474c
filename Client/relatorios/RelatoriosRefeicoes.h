#pragma once

#include "ExportacaoRelatorio.h"
#include "ListaComTodos.h"
#include "SequenciaRelatorio.h"

#include <QDateTime>

namespace platform::database {
class Dialeto;
}

// The meals by location: every access of an employee (with department and
// company) or of a visitor at a ticked meal location, inside the period and
// inside the window of a meal served there, once per meal whose window it
// meets. A window whose start is later than its end runs across midnight.
// Meal times are the text "hh:mm:ss" the meal register stores, compared as
// text with the access's time of day, both bounds included.
namespace RelatoriosRefeicoes {

// The locations that serve at least one meal, by name (each its key).
[[nodiscard]] platform::database::ErroBanco Locais(
    platform::database::Conexao &conexao, QList<ListaComTodos::Entrada> &entradas);

struct Escolha
{
    QList<qint32> locais;
    QDateTime inicio;
    QDateTime fim;
};

// The end before the start.
[[nodiscard]] bool PeriodoInvalido(const Escolha &escolha);

// The meal rows: Descricao (the location), Nome, DataHora, COD_LOCAL,
// Empresa, Refeicao, Departamento ('Visitante' for a visitor); by name and
// moment, or (porLocal) by location first, as the report's levels join. The
// period's bounds are taken to the minute: the end minute's later seconds
// are outside.
ExportacaoRelatorio::ConsultaLinhas MontaQuery(
    const Escolha &escolha, const platform::database::Dialeto &dialeto, bool porLocal = false);

// The report: the ticked locations with an access in the period, each with
// its meal rows; no such location shows text 4606.
PedidoRelatorio Pedido(const Escolha &escolha, const platform::database::Dialeto &dialeto);

// The export's columns and sheet.
ExportacaoRelatorio::Definicao Exportacao(
    const Escolha &escolha, const platform::database::Dialeto &dialeto);

} // namespace RelatoriosRefeicoes
