#pragma once

#include <QDialog>

class IContextoCadastro;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The visited-employee picker: a department (or all), part of a name, the
// employees found; returns the chosen one's person code. Modal, made anew
// for each use; its search is ProcuraVisitado.
class frmSelVisitado : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelVisitado(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // Shows the picker modally: the chosen employee's COD_PESSOA, or -1.
    qint32 LocalizarFuncionario();
    qint32 Resultado() const { return m_resultado; }

    QComboBox *cboDpto;
    QCheckBox *chkTodosDpto;
    QLineEdit *txtProcura;
    QPushButton *cmdLocalizar;
    QListWidget *grdProcura;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void localizar();
    void ok(bool avisar);
    void aviso(qint32 texto, qint32 icone, const QStringList &pares = {});

    IContextoCadastro &m_contexto;
    qint32 m_resultado = -1;
};
