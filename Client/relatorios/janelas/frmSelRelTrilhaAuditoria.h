#pragma once

#include "RelatoriosAuditoria.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SeletorDataHora;

// The audit trail's selection: the period and the kind of entries (the last
// kind lists the employees whose access profile was changed). OK checks the
// choice, runs the report and closes once the preview is open; a refusal,
// an empty result or an error leaves the dialog open with the choices.
class frmSelRelTrilhaAuditoria : public QDialog
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelRelTrilhaAuditoria(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosAuditoria::Escolha Escolha() const;

    QGroupBox *Frame1;
    QLabel *Label2;
    SeletorDataHora *dtpInicio;
    QLabel *Label3;
    SeletorDataHora *dtpFim;
    QGroupBox *fraLista;
    QComboBox *cboTipoRelatorio;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

private:
    void cmdOk_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
