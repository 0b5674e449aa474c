#pragma once

#include "ExportarBilhetes.h"

#include <QDialog>

class IContextoCadastro;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The batch export of a period's tickets to the file of a chosen layout.
// The monitor's automatic layout is not offered; without a layout to offer
// the window says why and closes as soon as it shows. It closes after a run
// that wrote lines and stays open after a refusal, a failure or a run that
// found nothing.
class frmPeriodo : public QDialog
{
    Q_OBJECT

public:
    explicit frmPeriodo(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *cboArquivos;
    QLabel *Label2;
    QDateEdit *dtpInicio;
    QLabel *Label3;
    QDateEdit *dtpFim;
    QPushButton *cmdExportar;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void fecharSemArquivos();
    void cmdExportar_Click();

    IContextoCadastro &m_contexto;
    ExportarBilhetes::ListaArquivos m_lista;
};
