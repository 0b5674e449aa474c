#pragma once

#include "SelZarvosEnviaBio.h"

#include <QDialog>

class IContextoCadastro;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Sends the stored templates of the enrolment window's person to the
// terminals the operator ticks. The person comes from the window that opens
// this one: the nearest of its owners that answers getCodPessoa (the
// person's code as text) and GetPessoaNome, both invokable.
class frmSelZarvosEnviaBio : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelZarvosEnviaBio(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // Shows the window modally; returns when it closes.
    void AbrirJanela();

    QLabel *lblFuncionario;
    QGroupBox *fraEnvio;
    QLabel *lblEnvio;
    QTreeWidget *lstZarvosBio;
    QPushButton *btnEnviar;
    QPushButton *btnCancelar;

    const SelZarvosEnviaBio &Logica() const { return m_logica; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void CarregarListaZarvos();
    void btnEnviar_Click();
    // With nothing to list, the window says so and closes once shown.
    void FecharSeVazia();

    IContextoCadastro &m_contexto;
    SelZarvosEnviaBio m_logica;
    QString m_nomePessoa;
    bool m_avisouVazia = false;
};
