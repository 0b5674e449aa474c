#pragma once

#include <QDialog>

class ContextoCliente;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The way into the visitor register: one criterion, a text, the visitors
// found; the current one opens in the visitor window, or a new one starts
// there. One child window of the main window; its rules are
// ProcuraVisitantes, its data the visitor register service.
class frmProcuraCadVisitantes : public QDialog
{
    Q_OBJECT

public:
    explicit frmProcuraCadVisitantes(ContextoCliente &contexto, QWidget *parent = nullptr);

    QComboBox *cboSelecionarPor;
    QLineEdit *txtProcurarPor;
    QPushButton *cmdProcurar;
    QGroupBox *fraRegistrosEncontrados;
    QTableWidget *grdItensEncontrados;
    QPushButton *cmdSelecionar;
    QPushButton *cmdNovo;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void PrepararGrade();
    void LimparGrade();
    void procurar();
    void SelecionarVisitante();
    void novo();

    ContextoCliente &m_contexto;
};
