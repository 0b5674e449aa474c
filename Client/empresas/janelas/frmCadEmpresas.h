#pragma once

#include "CadastroEmpresas.h"
#include "frmCadastroLogica.h"

class IContextoRep;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QLineEdit;
class QPlainTextEdit;

// The companies (Empresas): the corporate name, the CNPJ, the address and
// the contacts. The logic is CadastroEmpresas; this window mirrors it.
class frmCadEmpresas : public frmCadastroLogica<CadastroEmpresas>
{
    Q_OBJECT

public:
    explicit frmCadEmpresas(IContextoRep &contexto, QWidget *parent = nullptr);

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
    // "Empresas REP": the employers the company is linked to, shown only
    // when the link to the REP manager is on as the window opens. The
    // grid's last row is always empty.
    QGroupBox *Frame1;
    QTableWidget *grdEmpresasRep;
    QPushButton *btnAddEmpresa;
    QPushButton *btnRemoverEmpresa;

    // The company code taken before a delete.
    qint32 getCod_Empresa() { return Cadastro().getCod_Empresa(); }

    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    // The grid from the logic's employers, with its empty last row.
    void Ajusta_Grid();

protected:
    void BloquearCampos(bool bloquear) override;
    void FocarDescricao() override;

private:
    void CriarEmpresasRep(QWidget *pai);
    void AdicionarEmpresa();
    void RemoverEmpresa();
    void LinhaAtual(int linha);

    IContextoRep &m_contexto;
    QLineEdit *Caixa(const char *nome, int tamanho, const char *coluna, VinculoCampos::Tipo tipo);
};
