#pragma once

#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"

class ContextoCliente;

// The companies (Empresas) without widgets: a corporate name no other
// company has, an optional CNPJ no other company shares, the address and
// contacts. The corporate name is checked as typed and stored trimmed. A
// deleted company takes its links to the time-clock manager's employers
// (EmpresaEmpregadorREP) along, in the delete's transaction. Messages go
// through the program's box under the register's caption.
class CadastroEmpresas : public CadastroPorDescricao
{
public:
    CadastroEmpresas(ContextoCliente &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(ContextoCliente &contexto);

    // The field a refusal points the operator to.
    enum class Campo { Nenhum, Descricao, CNPJ };
    Campo CampoRecusado() const { return m_recusado; }

    // The company code taken before a delete: the employer links of that
    // code go with the company.
    qint32 getCod_Empresa() const { return m_codEmpresa; }

    // The window's load: the bar's level, title and the two searches, then
    // the table.
    [[nodiscard]] platform::database::ErroBanco Abrir();

    // IJanelaCadastro.
    void BeforeUpdate(bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco GravarAntes(
        ContextoAntesGravacao &contexto) override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    // Whether another company has this CNPJ (as typed); a failed count is
    // shown and refuses the save.
    bool CNPJRepetido(const QString &cnpj);

    Campo m_recusado = Campo::Nenhum;
    qint32 m_codEmpresa = 0;
};
