#pragma once

#include "JanelaAuditoria.h"
#include "RelatoriosAuditoria.h"

class QComboBox;

// The audit trail's selection: the period and the kind of entries (the last
// kind lists the employees whose access profile was changed). OK checks the
// choice, runs the report and closes once the preview is open; a refusal,
// an empty result or an error leaves the dialog open with the choices.
class frmSelRelTrilhaAuditoria : public JanelaAuditoria
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelRelTrilhaAuditoria(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosAuditoria::Escolha Escolha() const;

    QComboBox *cboTipoRelatorio;

protected:
    void Confirmar() override;
};
