#pragma once

#include <QDialog>

class CampoNumeroCartao;
class IContextoCadastro;
class QGroupBox;
class QLabel;
class QPushButton;

// A run of free cards from a first to a last number; it closes itself
// after a run was made. A dialog, so that its end (a run made, Cancelar,
// Escape) also closes the frame the main window gives it.
class frmCadFaixaCartoes : public QDialog
{
    Q_OBJECT

public:
    explicit frmCadFaixaCartoes(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QLabel *Label1;
    CampoNumeroCartao *txtInicio;
    QLabel *Label2;
    CampoNumeroCartao *txtFim;
    QPushButton *cmdCadastrar;
    QPushButton *cmdCancelar;

    void Cadastrar();

private:
    IContextoCadastro &m_contexto;
};
