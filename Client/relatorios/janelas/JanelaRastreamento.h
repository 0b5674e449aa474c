#pragma once

#include "JanelaProcuraPeriodo.h"
#include "RelatoriosRastreamento.h"

// The tracking reports' selection dialog: the search-and-pick panel of the
// report's persons, the period, OK and Cancel. OK checks the choice, runs
// the report through the run sequence and closes once the preview is open;
// a refusal or an empty result leaves the dialog open with the choices.
class JanelaRastreamento : public JanelaProcuraPeriodo
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    JanelaRastreamento(RelatoriosRastreamento::Alvo alvo, PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent);

    // What the dialog has chosen so far.
    RelatoriosRastreamento::Escolha Escolha() const;

protected:
    void Confirmar() override;

private:
    RelatoriosRastreamento::Alvo m_alvo;
};
