#pragma once

#include "ui_PaginaFaixaCartoes.h"

#include <QDialog>

class IContextoCadastro;

// A run of free cards from a first to a last number; it closes itself
// after a run was made. A dialog, so that its end (a run made, Cancelar,
// Escape) also closes the frame the main window gives it.
class frmCadFaixaCartoes : public QDialog, public Ui::PaginaFaixaCartoes
{
    Q_OBJECT

public:
    explicit frmCadFaixaCartoes(IContextoCadastro &contexto, QWidget *parent = nullptr);

    void Cadastrar();

private:
    IContextoCadastro &m_contexto;
};
