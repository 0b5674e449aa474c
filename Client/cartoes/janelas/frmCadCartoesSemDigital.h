#pragma once

#include "CartoesSemDigital.h"

#include <QDialog>

class CampoNumeroCartao;
class IContextoCadastro;
class QLabel;
class QPushButton;
class QTableWidget;

// The cards that pass the biometric terminals without a finger: one number
// a row in numeric order, then an empty row; a card is added by its bar
// code and removed by its row.
class frmCadCartoesSemDigital : public QDialog
{
    Q_OBJECT

public:
    explicit frmCadCartoesSemDigital(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QTableWidget *grdCartoes;
    QLabel *lblCartao;
    CampoNumeroCartao *txtCartao;
    QPushButton *cmdIncluir;
    QPushButton *cmdExcluir;
    QPushButton *cmdFechar;
    QLabel *lblTotal;
    QLabel *lblLimite;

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
