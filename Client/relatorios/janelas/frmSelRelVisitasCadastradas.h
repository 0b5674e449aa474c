#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosVisitas.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The registered visits of a period in one of five orders. OK checks the
// period, runs the report and closes once the preview is open; a refusal
// or an empty result leaves the dialog open with its period and order.
class frmSelRelVisitasCadastradas : public JanelaRelatorio
{
    Q_OBJECT

public:
    // agora: the day the default period is taken from.
    frmSelRelVisitasCadastradas(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosVisitas::EscolhaCadastradas Escolha() const;

    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *Label2;
    QGroupBox *Frame2;
    QRadioButton *optOrdemDataHora;
    QRadioButton *optOrdemVisitante;
    QRadioButton *optEmpresa;
    QRadioButton *optOrdemVisitado;
    QRadioButton *optOrdemDepartamento;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;
};
