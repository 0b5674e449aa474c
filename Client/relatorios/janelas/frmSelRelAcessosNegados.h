#pragma once

#include "JanelaAuditoria.h"
#include "RelatoriosAcessosNegados.h"

class QListWidget;

// The denied accesses' selection: the period and the reasons, several of
// which may be ticked. OK checks the choice, runs the report and closes once
// the preview is open; a refusal, an empty result or an error leaves the
// dialog open with the choices.
class frmSelRelAcessosNegados : public JanelaAuditoria
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelRelAcessosNegados(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosAcessosNegados::Escolha Escolha() const;

    QListWidget *lstTiposRel;

protected:
    void Confirmar() override;
};
