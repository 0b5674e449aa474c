#pragma once

#include "CFormSelecaoRegistros.h"
#include "FormularioSelecaoRegistro.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The record picker's dialog: a mirror of FormularioSelecaoRegistro, which
// holds the lists and decides every step; the window shows the messages the
// steps answer, in the caller's texts.
class frmSelecaoRegistro : public QDialog, public IJanelaSelecaoRegistro
{
    Q_OBJECT

public:
    explicit frmSelecaoRegistro(QWidget *parent = nullptr);
    ~frmSelecaoRegistro() override;

    // Runs the dialog for its owner: Show's steps, then the dialog, modal
    // (returns when closed) or not (returns at once).
    void Mostrar(CFormSelecaoRegistros &dono, bool modal) override;

    // The key of selected record indice, counted from 1, as text.
    QString ValorChaveSelecionado(int indice) const;
    // Places the buttons under the period or in its place, and sizes the
    // window to them.
    void AjustarForm();

    QLabel *lblSelecionarPor;
    QComboBox *cboSelecionarPor;
    QLabel *lblProcurarPor;
    QLineEdit *txtProcurarPor;
    QPushButton *cmdProcurar;
    QCheckBox *chkSelecionarTodos;
    QGroupBox *fraRegistrosEncontrados;
    QTableWidget *grdRegistrosEncontrados;
    QGroupBox *fraRegistrosSelecionados;
    QTableWidget *grdRegistrosSelecionados;
    QGroupBox *fraPeriodo;
    QLabel *lblPeriodoInicio;
    QDateTimeEdit *dtpPeriodoInicio;
    QLabel *lblPeriodoFim;
    QDateTimeEdit *dtpPeriodoFim;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    void criarPeriodo();
    void dispor();
    void conectar();
    void cboSelecionarPor_Click(int indice);
    void txtProcurarPor_Change(const QString &texto);
    void txtProcurarPor_Enter();
    void cmdProcurar_Click();
    void chkSelecionarTodos_Click(bool marcado);
    void grdRegistrosEncontrados_DblClick();
    void grdRegistrosSelecionados_DblClick();
    void cmdOK_Click();

    void AplicarTextos();
    // The lists and the controls' states as the model holds them.
    void Espelhar();
    void Avisar(FormularioSelecaoRegistro::Aviso aviso);

    CFormSelecaoRegistros *m_dono = nullptr;
    std::unique_ptr<FormularioSelecaoRegistro> m_form;
};
