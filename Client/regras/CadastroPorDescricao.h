#pragma once

#include "CVelBarCadastro.h"
#include "IJanelaCadastro.h"

#include <shared/modGlobal.h>

class IContextoCadastro;

// What the access-rule registers share: a row named by its description,
// searched by it, refused without one and refused when another row has it,
// with every message titled by the register's caption.
class CadastroPorDescricao : public IJanelaCadastro
{
public:
    // The window's load: the bar's level, title and search, then the table.
    [[nodiscard]] platform::database::ErroBanco Abrir();

    // IJanelaCadastro.
    void BeforeUpdate(bool &cancelar) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;

protected:
    struct Textos
    {
        qint32 titulo;
        qint32 procura;
        qint32 semDescricao;
        qint32 descricaoRepetida;
        // Whether a description of blanks alone is refused as none.
        bool brancosRecusados;
        // The icon of the refusal of an empty description.
        qint32 iconeSemDescricao = modGlobal::vbCritical;
    };
    CadastroPorDescricao(IContextoCadastro &contexto, CVelBarCadastro &bar, const Textos &textos);

    // A message of the register through the program's box.
    void Mensagem(qint32 texto, qint32 icone) const;

    IContextoCadastro &m_contexto;
    CVelBarCadastro &m_bar;

private:
    Textos m_textos;
};
