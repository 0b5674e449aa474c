#pragma once

#include "BufferAlteracoes.h"
#include "ErroBanco.h"

#include <QString>

#include <vector>

namespace platform::database {
class Conexao;
}

// One notification address of an access location.
struct CEmail
{
    qint32 CodigoEmail = 0; // 0 until a stored row is read back
    qint32 CodigoLocal = 0;
    QString Email;
    qint32 Estado = 0; // BufferAlteracoes: 0 stored, 1 added, 2 removed, 3 dropped
};

// The addresses of the location the register shows, as a change buffer over
// LocaisDeAcessoEmails: added and removed in memory while the location is
// edited, written (only what changed) inside the location's save.
// Positions are 1-based and stay valid for the whole edit.
class COLEmails
{
public:
    void Create(platform::database::Conexao &conexao) { m_conexao = &conexao; }

    qint32 Count() const { return static_cast<qint32>(m_itens.Itens().size()); }
    // The item at a position, 1 to Count (removed items included).
    const CEmail &Item(qint32 posicao) const
    {
        return m_itens.Itens().at(static_cast<size_t>(posicao - 1));
    }
    // Whether the item at a position is listed (stored or added).
    bool Listado(qint32 posicao) const { return m_itens.Presente(posicao); }

    // The location's stored addresses, in the order of their text; a
    // failure leaves the collection empty.
    [[nodiscard]] platform::database::ErroBanco CarregarEmails(qint32 codigoLocal);
    // Writes the added and removed addresses for the location; the caller
    // holds the transaction, and reloads after its commit.
    [[nodiscard]] platform::database::ErroBanco SalvarAlteracoesEmails(qint32 codigoLocal);
    // Deletes every address of the location; the collection is left alone.
    [[nodiscard]] platform::database::ErroBanco ExcluirTodosEmails(qint32 codigoLocal);
    // Adds an address unless the same text (letter case counts) is listed;
    // posicao receives the new item's position.
    bool IncluirEmail(const QString &email, qint32 &posicao);
    // The item at a position leaves the list; false when there is no such
    // position.
    bool ExcluirEmail(qint32 posicao);
    void Limpar() { m_itens.Limpar(); }

private:
    platform::database::Conexao *m_conexao = nullptr;
    BufferAlteracoes<CEmail> m_itens;
};
