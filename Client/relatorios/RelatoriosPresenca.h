#pragma once

#include "SequenciaRelatorio.h"

#include <QList>

// Who is where now: a person is present at the location of his or her
// latest access record, whatever its kind or age; two latest records of one
// moment at two locations put the person at both. The latest records are
// read by the report's own query, so a run writes nothing and two stations
// running it at once each see the records as they are.
namespace RelatoriosPresenca {

enum class Alvo {
    Local, // rptPresenca: employees and visitors, per location
    Empresa, // rptPresencaEmpresa: employees, per company and location
};

// The levels, outermost first, for the ticked locations (keys in list
// order). No location gives no row.
platform::relatorio::ComandoHierarquico Comando(Alvo alvo, const QList<qint32> &locais);
// The run: the layout as created and the empty-result message.
PedidoRelatorio Pedido(Alvo alvo, const QList<qint32> &locais);

} // namespace RelatoriosPresenca
