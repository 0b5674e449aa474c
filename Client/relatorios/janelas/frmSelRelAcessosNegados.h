#pragma once

#include "RelatoriosAcessosNegados.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class SeletorDataHora;

// The denied accesses' selection: the period and the reasons, several of
// which may be ticked. OK checks the choice, runs the report and closes once
// the preview is open; a refusal, an empty result or an error leaves the
// dialog open with the choices.
class frmSelRelAcessosNegados : public QDialog
{
    Q_OBJECT

public:
    // agora: the moment the default period is taken from.
    frmSelRelAcessosNegados(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
        const QDateTime &agora, QWidget *parent = nullptr);

    RelatoriosAcessosNegados::Escolha Escolha() const;

    QGroupBox *Frame1;
    QLabel *Label2;
    SeletorDataHora *dtpInicio;
    QLabel *Label3;
    SeletorDataHora *dtpFim;
    QGroupBox *fraLista;
    QListWidget *lstTiposRel;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

private:
    void cmdOk_Click();

    PortarisData &m_dados;
    IApresentacaoRelatorio &m_apresentacao;
};
