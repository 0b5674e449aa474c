#pragma once

#include "CadastroEmpresas.h"
#include "frmCadastroLogica.h"

class ContextoCliente;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The companies (Empresas): the corporate name, the CNPJ, the address and
// the contacts. The logic is CadastroEmpresas; this window mirrors it.
class frmCadEmpresas : public frmCadastroLogica<CadastroEmpresas>
{
    Q_OBJECT

public:
    explicit frmCadEmpresas(ContextoCliente &contexto, QWidget *parent = nullptr);

    QLineEdit *txtDescricao;
    QLineEdit *txtCNPJ;
    QLineEdit *txtEndereco;
    QLineEdit *txtCEP;
    QLineEdit *txtComplemento;
    QLineEdit *txtCidade;
    QLineEdit *txtUF;
    QLineEdit *txtTelefone;
    QLineEdit *txtTelefone2;
    QLineEdit *txtFax;
    QLineEdit *txtContato;
    QLineEdit *txtEmail;
    QPlainTextEdit *txtObservacao;

    // The company code taken before a delete.
    qint32 getCod_Empresa() { return Cadastro().getCod_Empresa(); }

    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;

protected:
    void BloquearCampos(bool bloquear) override;
    void FocarDescricao() override;

private:
    QLineEdit *Caixa(const char *nome, int tamanho, const char *coluna, VinculoCampos::Tipo tipo);
};
