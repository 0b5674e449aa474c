#pragma once

#include "RelatoriosEventos.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SeletorDataHora;

// The events report's selection: the period and the event type. OK checks
// the choice, runs the report and closes once the preview is open; a
// refusal, an empty result or an error leaves the dialog open with the
// choices.
class frmSelEventos : public QDialog
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelEventos(PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &agora,
        QWidget *parent = nullptr);

    RelatoriosEventos::Escolha Escolha() const;

    QGroupBox *fraPrincipal;
    QLabel *lblInicio;
    SeletorDataHora *dtpInicio;
    QLabel *lblFim;
    SeletorDataHora *dtpFim;
    QGroupBox *fraEvento;
    QComboBox *cboEventos;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

private:
    void cmdOk_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
    // The event kinds' texts in the run's language.
    modEventos::TabelaTiposEventos m_tipos;
};
