#pragma once

#include "CCartaoProvisorio.h"

#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QString>

#include <memory>
#include <vector>

namespace platform::database {
class Conexao;
}

// The provisional cards of one person while an operator edits them, each
// card keeping its edit state (CCartaoProvisorio::Estado). The collection
// hands its binding, its clock and its extra rules to every card it loads or
// receives, validates them all before a save and writes them by their states
// inside the caller's transaction. Only Carregar and Salvar touch the
// database.
class COLCartaoProvisorio
{
public:
    using Cartao = std::shared_ptr<CCartaoProvisorio>;

    // The extra rule of the employee register: a provisional number must not
    // be, as a number, the bar code of a card that has a holder.
    static const QString TabelaRegraCartaoComTitular;
    static const QString ClausulaRegraCartaoComTitular;

    // The card of a key, or at a position from 1; nullptr when there is none.
    Cartao Item(const QString &chave) const;
    Cartao Item(qint32 posicao) const;
    qint32 Count() const { return qint32(m_itens.size()); }
    // The cards in collection order.
    std::vector<Cartao> Cartoes() const;

    void Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
        const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
        const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
        platform::database::Conexao &prmConexao, qint32 prmSGBD);
    // The employee register's collection: bound to CartoesProvisorios (kind
    // 2) with its extra rule.
    void CreateCadastroFuncionarios(platform::database::Conexao &conexao);
    void DefinirRelogio(CCartaoProvisorio::Relogio relogio) { m_relogio = std::move(relogio); }
    // Drops the connection only; the cards keep theirs.
    void Destroy() { m_vinculo.conexao = nullptr; }

    // Replaces the cards by the person's, latest start first, each in state
    // 1 under its code. On a failure the collection is left empty and the
    // failure returned.
    [[nodiscard]] platform::database::ErroBanco Carregar(qint32 prmPessoa);
    // Writes every card by its state for the person (2 insert, 3 update, 4
    // delete), in collection order, on the caller's connection and inside its
    // transaction. The first write that fails stops it and is returned, the
    // states unchanged; the caller then rolls back. When every write
    // succeeded, added cards carry the codes the database gave them and are
    // found under them, deleted cards leave the collection, and every card
    // is in state 1: a second Salvar writes nothing.
    [[nodiscard]] platform::database::ErroBanco Salvar(qint32 prmPessoa);
    // Brings back the cards as they were before the last successful Salvar,
    // for a caller whose transaction rolled back after it.
    void DesfazerSalvar();
    void Limpar() { m_itens.clear(); }

    // Adds a card bound with the collection's binding and given its rules,
    // under the key (else under its code when above 0, else with no key);
    // the card's state is the caller's. False, with nothing added, when the
    // key is taken.
    [[nodiscard]] bool AdicionarItem(const Cartao &prmCCartaoProvisorio, const QString &prmKey);
    // Missing keys are ignored.
    void RemoverItem(const QString &prmKey);
    void MarcarAlteracao(qint32 prmCodigo);
    void MarcarExclusao(qint32 prmCodigo);
    // Reaches the cards loaded or added afterwards only.
    void AdicionarMetodoValidacao(const QString &prmNomeTabela, const QString &prmCondicao);

    // Validates every card in order. True when all pass; false at the first
    // that does not, with prmCartaoProvisorio set to it; an error when a
    // check could not run (prmCartaoProvisorio then names the card too).
    [[nodiscard]] platform::database::ResultadoBanco<bool> Validar(Cartao &prmCartaoProvisorio);

private:
    struct Entrada
    {
        QString chave;
        Cartao cartao;
    };

    void vincular(CCartaoProvisorio &cartao) const;
    std::vector<Entrada>::iterator procurar(const QString &chave);

    std::vector<Entrada> m_itens;
    // The cards before the last successful Salvar, and their contents then.
    std::vector<Entrada> m_antesDeSalvar;
    std::vector<CCartaoProvisorio> m_copias;
    std::vector<CCP_MValidacao> m_regras;
    CCartaoProvisorio::Vinculo m_vinculo;
    CCartaoProvisorio::Relogio m_relogio;
};
