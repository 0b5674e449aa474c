#pragma once

#include <Layout.h>

// The layouts of the tracking reports, as each is when created: per person
// (employee; employee with company and department; visitor) the accesses
// of a period with their date, time and location. The caller writes the
// period into lblPeriodoInicio and lblPeriodoFim, and the text of a record
// without a location into txtLocal.
namespace rptRastreamento {

platform::relatorio::Layout rptRastreamentoF();
platform::relatorio::Layout rptRastreamentoE();
platform::relatorio::Layout rptRastreamentoV();

} // namespace rptRastreamento
