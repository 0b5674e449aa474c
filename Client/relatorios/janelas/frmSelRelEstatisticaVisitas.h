#pragma once

#include "JanelaProcuraPeriodo.h"
#include "RelatoriosVisitas.h"

// The visit statistics of chosen visitors, or of chosen visited employees,
// or of every person of the kind.
class frmSelRelEstatisticaVisitas : public JanelaProcuraPeriodo
{
    Q_OBJECT

public:
    frmSelRelEstatisticaVisitas(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosVisitas::EscolhaEstatistica Escolha() const;

protected:
    void Confirmar() override;
};
