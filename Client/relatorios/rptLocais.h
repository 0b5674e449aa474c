#pragma once

#include <Layout.h>

// The layouts of a period's records by location, as each is when created:
// the accesses per location with the person's kind, the number of persons
// per location, and the employees without a record with their card. The
// callers write the period into the two date labels of the page header.
namespace rptLocais {

platform::relatorio::Layout rptAcessosLocal();
platform::relatorio::Layout rptAcessosLocalTotalizado();
platform::relatorio::Layout rptFuncionariosSemAcesso();

} // namespace rptLocais
