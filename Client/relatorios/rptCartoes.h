#pragma once

#include <Layout.h>

// The report layouts of the card lists, the terminal events and the offline
// card accesses, as each is when created: its caption and fixed labels in
// the run's language, its placeholders waiting for the caller.
namespace rptCartoes {

platform::relatorio::Layout rptCartoesFuncionarios();
platform::relatorio::Layout rptCartoesVisitantes();
platform::relatorio::Layout rptCartoesLivres();
platform::relatorio::Layout rptCartoesProvisorios();
platform::relatorio::Layout rptEventos();
platform::relatorio::Layout rptAcessosCartoesOffline();

// The placeholder of the date labels until the caller fills them.
inline constexpr auto MarcadorData = "00/00/0000 00:00";

} // namespace rptCartoes
