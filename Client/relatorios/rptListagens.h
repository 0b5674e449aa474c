#pragma once

#include <Layout.h>

#include <optional>

// The layouts of the listings (visit statistics, visits by visited employee,
// registered visits), of the audit trail (changes, changed access profiles,
// denied accesses), of the meals by location, of the employee list and of
// the employees by department, as each is when created: the caption and the
// fixed labels in the run's language, the period labels as placeholders
// for the window that shows it. Windows address their sections and controls
// by name, and bind them to the command named in each layout's data member
// (DataMember): its sections name the command's levels.
namespace rptListagens {

platform::relatorio::Layout rptEstatistica();
platform::relatorio::Layout rptVisitantesPorVisitado();
platform::relatorio::Layout rptVisitasCadastradas();
platform::relatorio::Layout rptTrilhaAuditoriaFuncionarios();
platform::relatorio::Layout rptFuncionariosPerfilAcessoAlterado();
platform::relatorio::Layout rptAcessosNegados();
platform::relatorio::Layout rptAcessoRefeicoesLocal();
platform::relatorio::Layout rptListaDeFuncionarios();
platform::relatorio::Layout rptFuncionariosDepartamento();

// A layout and the data environment's command it is bound to.
struct Listagem
{
    platform::relatorio::Layout layout;
    QString comando;
};

// One of the nine by its name (case does not matter), as the windows
// create them.
std::optional<Listagem> DoNome(const QString &nome);
// Their names, in the order above.
QStringList Nomes();

} // namespace rptListagens
