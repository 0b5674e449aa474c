#pragma once

#include "CadastroCartoes.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaCartao.h"

// The card register: a card's number and bar code, whether it is reserved
// for the terminals' offline mode and whether its user is to leave the
// biometric terminals, who holds it, and its take-back.
class frmCadCartoes : public frmCadastroLogica<CadastroCartoes>, public Ui::PaginaCartao
{
    Q_OBJECT

public:
    explicit frmCadCartoes(IContextoRep &contexto, QWidget *parent = nullptr);

    void BeforeUpdate(bool &cancelar) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override
    {
        return m_cadastro.GravarAntes(contexto);
    }
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto) override
    {
        return m_cadastro.ExcluirAntes(contexto);
    }

protected:
    void BloquearCampos(bool bloquear) override;
    void Mostrar() override;
    void FocarDescricao() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void DarBaixa();
    void MostrarDica(bool mostrar);
};
