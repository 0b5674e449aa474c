#pragma once

#include <Layout.h>

// The layouts of the presence lists, as each is when created: per location
// the persons whose latest record lies there, with a total; and per company
// and location the employees with their department, with totals per
// location and per company. Both show the date of the run through "%d";
// their callers fill no label.
namespace rptPresenca {

platform::relatorio::Layout rptPresenca();
platform::relatorio::Layout rptPresencaEmpresa();

} // namespace rptPresenca
