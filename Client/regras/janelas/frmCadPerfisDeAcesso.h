#pragma once

#include "CadastroPerfisDeAcesso.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaPerfilAcesso.h"

class IContextoCadastro;

// The access profiles (PerfisDeAcesso): a description and the items that
// grant a location within a time zone, with or without a limit of entries.
// The logic, the operator's rights included, is CadastroPerfisDeAcesso;
// this window mirrors it.
class frmCadPerfisDeAcesso : public frmCadastroLogica<CadastroPerfisDeAcesso>,
                             public Ui::PaginaPerfilAcesso
{
    Q_OBJECT

public:
    explicit frmCadPerfisDeAcesso(IContextoCadastro &contexto, QWidget *parent = nullptr);

protected:
    void BloquearCampos(bool bloquear) override;

private:
    void Incluir();
    void EditarItem();
    void Ok();
    void ExcluirItem();
    void Controlar(bool controlado);
};
