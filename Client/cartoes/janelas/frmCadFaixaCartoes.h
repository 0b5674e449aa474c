#pragma once

#include <QWidget>

class CampoNumeroCartao;
class ContextoCliente;
class QGroupBox;
class QLabel;
class QPushButton;

// A run of free cards from a first to a last number; it closes itself
// after a run was made.
class frmCadFaixaCartoes : public QWidget
{
    Q_OBJECT

public:
    explicit frmCadFaixaCartoes(ContextoCliente &contexto, QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QLabel *Label1;
    CampoNumeroCartao *txtInicio;
    QLabel *Label2;
    CampoNumeroCartao *txtFim;
    QPushButton *cmdCadastrar;
    QPushButton *cmdCancelar;

    void Cadastrar();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    ContextoCliente &m_contexto;
};
