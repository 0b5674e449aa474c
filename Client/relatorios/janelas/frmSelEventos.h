#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosEventos.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The events report's selection: the period and the event type. OK checks
// the choice, runs the report and closes once the preview is open; a
// refusal, an empty result or an error leaves the dialog open with the
// choices.
class frmSelEventos : public JanelaRelatorio
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelEventos(PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &agora,
        QWidget *parent = nullptr);

    RelatoriosEventos::Escolha Escolha() const;

    QGroupBox *fraPrincipal;
    QLabel *lblInicio;
    QLabel *lblFim;
    QGroupBox *fraEvento;
    QComboBox *cboEventos;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;

private:
    // The event kinds' texts in the run's language.
    modEventos::TabelaTiposEventos m_tipos;
};
