#pragma once

#include "CadastroEmpresas.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaEmpresa.h"

class IContextoRep;

// The companies (Empresas): the corporate name, the CNPJ, the address and
// the contacts, and "Empresas REP" (Frame1): the employers the company is
// linked to, shown only when the link to the REP manager is on as the
// window opens; the grid's last row is always empty. The logic is
// CadastroEmpresas; this window mirrors it.
class frmCadEmpresas : public frmCadastroLogica<CadastroEmpresas>, public Ui::PaginaEmpresa
{
    Q_OBJECT

public:
    explicit frmCadEmpresas(IContextoRep &contexto, QWidget *parent = nullptr);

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
    // The employers' grid: its columns, links and first filling.
    void PrepararEmpresasRep();
    void AdicionarEmpresa();
    void RemoverEmpresa();
    void LinhaAtual(int linha);

    IContextoRep &m_contexto;
};
