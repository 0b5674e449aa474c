#pragma once

#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"

class IContextoCadastro;

// The departments (Departamentos) without widgets: a description, stored as
// typed, and the company the department belongs to. No two departments share
// a description, whatever their companies: the refusal names no company, and
// the lists and reports that show a department show its description alone.
// Messages go through the program's box under the register's caption.
class CadastroDepartamentos : public CadastroPorDescricao
{
public:
    CadastroDepartamentos(IContextoCadastro &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoCadastro &contexto);

    // The field a refused save points the operator to.
    enum class Campo { Nenhum, Descricao, Empresa };
    Campo CampoRecusado() const { return m_recusado; }

    // IJanelaCadastro.
    void BeforeUpdate(bool &cancelar) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    Campo m_recusado = Campo::Nenhum;
};
