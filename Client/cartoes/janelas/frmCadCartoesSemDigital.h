#pragma once

#include "CartoesSemDigital.h"
#include "ui_PaginaCartoesSemDigital.h"

#include <QDialog>

class IContextoCadastro;

// The cards that pass the biometric terminals without a finger: one number
// a row in numeric order, then an empty row; a card is added by its bar
// code and removed by its row.
class frmCadCartoesSemDigital : public QDialog, public Ui::PaginaCartoesSemDigital
{
    Q_OBJECT

public:
    explicit frmCadCartoesSemDigital(IContextoCadastro &contexto, QWidget *parent = nullptr);

    CartoesSemDigital &Lista() { return m_lista; }

    void Incluir();
    void Excluir();

private:
    void Preencher();
    void AtualizarTotais();
    // The selected card row; -1 on the empty last row or none.
    int LinhaSelecionada() const;

    CartoesSemDigital m_lista;
};
