#pragma once

#include <ErroBanco.h>

#include <QtGlobal>

#include <vector>

// The child items of a record while it is edited, each with its edit state,
// so that a save writes only what changed: the added items are inserted, the
// removed stored ones deleted, and an item added and removed again in the
// same edit is never written. The item type T has a member `qint32 Estado`.
//
// Removed items stay in place until the save is confirmed, so that the
// positions callers hold (1-based, as the lists show them) stay valid for the
// whole edit. Writing leaves the states alone: a save whose transaction is
// rolled back keeps its pending changes, and only Confirmar, after the
// commit, makes them stored.
template<typename T> class BufferAlteracoes
{
public:
    static constexpr qint32 Gravado = 0; // its row exists
    static constexpr qint32 Adicionado = 1; // to be inserted
    static constexpr qint32 Removido = 2; // a stored item whose row goes
    static constexpr qint32 Descartado = 3; // added, then removed: nothing to write

    // The stored items, replacing whatever the buffer held.
    void Carregar(std::vector<T> itens)
    {
        m_itens = std::move(itens);
        for (auto &i : m_itens)
            i.Estado = Gravado;
    }
    void Limpar() { m_itens.clear(); }

    // A new item; answers its position, which is the new count.
    qint32 Adicionar(T item)
    {
        item.Estado = Adicionado;
        m_itens.push_back(std::move(item));
        return static_cast<qint32>(m_itens.size());
    }
    // The item at a position leaves the record; false when there is no such
    // item or it left already.
    bool Remover(qint32 posicao)
    {
        if (!Presente(posicao))
            return false;
        auto &e = m_itens[static_cast<size_t>(posicao - 1)].Estado;
        e = e == Adicionado ? Descartado : Removido;
        return true;
    }
    // The item at a position belongs to the record (stored or added).
    bool Presente(qint32 posicao) const
    {
        if (posicao < 1 || posicao > static_cast<qint32>(m_itens.size()))
            return false;
        const qint32 e = m_itens[static_cast<size_t>(posicao - 1)].Estado;
        return e == Gravado || e == Adicionado;
    }
    bool Pendente() const
    {
        for (const auto &i : m_itens) {
            if (i.Estado == Adicionado || i.Estado == Removido)
                return true;
        }
        return false;
    }

    const std::vector<T> &Itens() const { return m_itens; }
    std::vector<T> &Itens() { return m_itens; }

    // Writes the pending items in order, inserir for each added one and
    // excluir for each removed one (each answers an ErroBanco); stops at the
    // first failure and answers it. The caller holds the transaction.
    template<typename Inserir, typename Excluir>
    [[nodiscard]] platform::database::ErroBanco Gravar(Inserir inserir, Excluir excluir) const
    {
        for (const auto &i : m_itens) {
            platform::database::ErroBanco erro;
            if (i.Estado == Adicionado)
                erro = inserir(i);
            else if (i.Estado == Removido)
                erro = excluir(i);
            if (!erro.ok())
                return erro;
        }
        return {};
    }
    // The save was committed: added items are stored, removed and discarded
    // ones go, and the positions close up.
    void Confirmar()
    {
        std::vector<T> ficam;
        for (auto &i : m_itens) {
            if (i.Estado == Adicionado || i.Estado == Gravado) {
                i.Estado = Gravado;
                ficam.push_back(std::move(i));
            }
        }
        m_itens = std::move(ficam);
    }

private:
    std::vector<T> m_itens;
};
