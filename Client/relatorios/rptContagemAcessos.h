#pragma once

#include <Layout.h>

// The layouts of the access count reports, as each is when created: the
// counts per location under company and department, under the company
// alone, under company, department and employee, per visitor under each
// location; the analytic list of every access per location and person,
// and the same with the count per person and per location. The caller
// writes the period into lblPeriodoInicio and lblPeriodoFim of Section2,
// and the person's words into lblPessoa (Section8) and, with the totals,
// Label5 (Section9) and Label6 (Section7).
namespace rptContagemAcessos {

platform::relatorio::Layout rptNumeroAcessos();
platform::relatorio::Layout rptNumeroAcessosEmpresa();
platform::relatorio::Layout rptNumeroAcessosFuncionario();
platform::relatorio::Layout rptNumeroAcessosVisitantes();
platform::relatorio::Layout rptAcessosAnaliticoFuncionario();
platform::relatorio::Layout rptAcessosAnaliticoFuncionarioComTotais();

} // namespace rptContagemAcessos
