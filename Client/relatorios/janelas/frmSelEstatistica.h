#pragma once

#include "RelatoriosVisitas.h"

#include <QDialog>

class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QPushButton;
class SeletorDataHora;

// The older visit statistics: ticked visitors and ticked visited employees
// at once, with fixed Portuguese texts in every language. OK, enabled while
// either list has a tick, checks the period, runs the report and closes
// once the preview is open.
class frmSelEstatistica : public QDialog
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelEstatistica(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosVisitas::EscolhaAmbos Escolha() const;

    QGroupBox *Frame1;
    ListaComTodosQt *lstVisitantes;
    QGroupBox *Frame2;
    ListaComTodosQt *lstVisitados;
    QGroupBox *Frame3;
    QLabel *Label2;
    SeletorDataHora *dtpInicio;
    QLabel *Label3;
    SeletorDataHora *dtpFim;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    // False when a list could not be filled (the message shown).
    bool CarregarListas();
    void cmdOK_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
