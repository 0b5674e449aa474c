#pragma once

#include "JanelaRelatorio.h"
#include "RelatoriosVisitas.h"

class ListaComTodosQt;
class QGroupBox;
class QLabel;
class QPushButton;

// The older visit statistics: ticked visitors and ticked visited employees
// at once, with fixed Portuguese texts in every language. OK, enabled while
// either list has a tick, checks the period, runs the report and closes
// once the preview is open.
class frmSelEstatistica : public JanelaRelatorio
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
    QLabel *Label3;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void Confirmar() override;

private:
    // False when a list could not be filled (the message shown).
    bool CarregarListas();
};
