#pragma once

#include "ControlesLayout.h"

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
using ControlesLayout::MarcadorData;

} // namespace rptCartoes
