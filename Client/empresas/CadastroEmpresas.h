#pragma once

#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"
#include "EmpregadoresRep.h"

#include <QList>

class IContextoRep;

// The companies (Empresas) without widgets: a corporate name no other
// company has, an optional CNPJ no other company shares, the address and
// contacts. The corporate name is checked as typed and stored trimmed. A
// deleted company takes its links to the time-clock manager's employers
// (EmpresaEmpregadorREP) along, in the delete's transaction. Messages go
// through the program's box under the register's caption.
//
// With the link to the REP manager on as the register opens, a company also
// shows the employers of the REP manager's database it is linked to
// (EmpresasRep). They change only in memory until the save, which rewrites
// the company's links inside its transaction and, once committed, brings
// the REP manager's database up to date for the company's employees.
class CadastroEmpresas : public CadastroPorDescricao
{
public:
    CadastroEmpresas(IContextoRep &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoRep &contexto);

    // The links' frame is shown: the link was on as the register opened.
    bool ComGerenciador() const { return m_comGerenciador; }
    bool GerenciadorAtivo() const;
    // The employers the company on show is linked to, in the grid's order.
    QList<EmpregadoresRep::Empregador> EmpresasRep;
    // The company's stored links, each shown when its employer is still in
    // the REP manager's database with the stored CNPJ or CPF. A failure
    // shows its box and keeps the employers read so far.
    void CarregarEmpresasRep();
    // The grid's rows replaced by the employers chosen in the picker.
    void DefinirEmpresasRep(const QList<EmpregadoresRep::Empregador> &escolhidos);
    // One row taken out of the grid (0 the first); nothing outside it.
    void RemoverEmpresaRep(int linha);
    // The company on show (0 for one not yet stored): the picker ticks its
    // links.
    qint32 CodigoAtual() const;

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
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void AfterUpdate() override;
    void Read() override;
    void Clear() override;
    void OnAddNewClick() override;
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    [[nodiscard]] platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    // Whether another company has this CNPJ (as typed); a failed count is
    // shown and refuses the save.
    bool CNPJRepetido(const QString &cnpj);

    // After the commit: the REP manager's database follows the company's
    // links, in one transaction there.
    void SincronizarGerenciador(qint32 codEmpresa);

    // The base keeps the register's role; the REP manager's link is this
    // register's own.
    IContextoRep &m_contextoRep;
    Campo m_recusado = Campo::Nenhum;
    qint32 m_codEmpresa = 0;
    bool m_comGerenciador = false;
};
