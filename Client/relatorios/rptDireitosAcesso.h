#pragma once

#include <Layout.h>

// The layouts of the access rights, as each is when created: the employees
// per location, and per employee the locations with the hours and days of
// the time zone that rules there (a weekday or holiday that the zone holds
// shows "X"). Their callers fill no label.
namespace rptDireitosAcesso {

platform::relatorio::Layout rptAcessosFuncionarioPorLocal();
platform::relatorio::Layout rptAcessosLocalPorFuncionario();

} // namespace rptDireitosAcesso
