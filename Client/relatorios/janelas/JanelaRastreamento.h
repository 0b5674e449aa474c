#pragma once

#include "PainelProcuraQt.h"
#include "RelatoriosRastreamento.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class SeletorDataHora;

// The tracking reports' selection dialog: the search-and-pick panel of the
// report's persons, the period, OK and Cancel. OK checks the choice, runs
// the report through the run sequence and closes once the preview is open;
// a refusal or an empty result leaves the dialog open with the choices.
class JanelaRastreamento : public QDialog
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    JanelaRastreamento(RelatoriosRastreamento::Alvo alvo, PortarisData &dados,
        IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent);

    // What the dialog has chosen so far.
    RelatoriosRastreamento::Escolha Escolha() const;

    PainelProcuraQt *painel;
    QGroupBox *Frame4;
    QLabel *Label1;
    SeletorDataHora *dtpInicio;
    QLabel *Label2;
    SeletorDataHora *dtpFim;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void cmdOK_Click();

    RelatoriosRastreamento::Alvo m_alvo;
    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
