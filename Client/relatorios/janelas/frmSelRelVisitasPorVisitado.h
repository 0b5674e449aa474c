#pragma once

#include "JanelaProcuraPeriodo.h"
#include "RelatoriosVisitas.h"

// The visits received by chosen employees (one by one, by department or by
// company, or all) with a total for each.
class frmSelRelVisitasPorVisitado : public JanelaProcuraPeriodo
{
    Q_OBJECT

public:
    frmSelRelVisitasPorVisitado(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosVisitas::EscolhaPorVisitado Escolha() const;

protected:
    void Confirmar() override;
};
