/*
 * Keeps the list of waiting indexes free of duplicates, answers questions about it and at the end
 * hands each index to the schema changer.
 */
#include "IndicesAdiados.h"

namespace AtualizacaoBD {

using namespace platform::database;

ErroBanco IndicesAdiados::adiar(const QString &tabela, const Indice &indice)
{
    // The same index name may wait for two different tables; only table and name together clash.
    for (const auto &a : m_indices.esperas()) {
        if (mesmoNome(a.tabela, tabela) && mesmoNome(a.pedido.nome, indice.nome))
            return ErroBanco::outro(QStringLiteral("index ") + indice.nome + QStringLiteral(" of ")
                + tabela + QStringLiteral(" already exists"));
    }
    m_indices.acrescentar(tabela, indice);
    return {};
}

bool IndicesAdiados::retirar(const QString &tabela, const QString &nome)
{
    return m_indices.esperas().removeIf([&](const auto &a) {
        return mesmoNome(a.tabela, tabela) && mesmoNome(a.pedido.nome, nome);
    }) > 0;
}

bool IndicesAdiados::usaColuna(const QString &tabela, const QString &coluna) const
{
    for (const auto &a : m_indices.esperas()) {
        if (!mesmoNome(a.tabela, tabela))
            continue;
        for (const auto &c : a.pedido.colunas) {
            if (mesmoNome(c.nome, coluna))
                return true;
        }
    }
    return false;
}

ErroBanco IndicesAdiados::construir(const QString &tabela)
{
    // The index is made under the table name it was asked with, so a table must not be renamed
    // while its indexes wait.
    return m_indices.fazer(tabela, [this](const QString &t, const Indice &indice) {
        return m_esquema.criarIndice(t, indice);
    });
}

} // namespace AtualizacaoBD
