#pragma once

#include "CadastroLocaisDeAcesso.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaDadosLocal.h"
#include "ui_PaginaSegurancaLocal.h"

#include <functional>
#include <optional>

class IContextoCadastro;
class QTabWidget;

// The access locations (LocaisDeAcesso): a description, the operators who may
// release accesses to the location, whether the monitor asks for an
// administrator's password first, and the addresses notified of each access
// released there. The logic is CadastroLocaisDeAcesso; this window mirrors it.
// Its pages are drawn in PaginaDadosLocal.ui and PaginaSegurancaLocal.ui.
class frmCadLocaisDeAcesso : public frmCadastroLogica<CadastroLocaisDeAcesso>,
                             public Ui::PaginaDadosLocal,
                             public Ui::PaginaSegurancaLocal
{
    Q_OBJECT

public:
    explicit frmCadLocaisDeAcesso(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QTabWidget *tabPrincipal;
    QWidget *fraTab[2];

    // The address input box; tests answer it. No value: cancelled.
    std::function<std::optional<QString>()> PedirEmail;

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;
    void FocarDescricao() override;

private:
    void montarDados();
    void montarSeguranca();
    void PreencherListaEmails();
    void Incluir();
    void EditarOperador();
    void Ok();
    void ExcluirOperador();
    void IncluirEmail();
    void ExcluirEmail();
};
