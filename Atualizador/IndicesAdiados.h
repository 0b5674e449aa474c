#pragma once

#include "AlteracaoEsquema.h"
#include "EsperaPorTabela.h"

namespace AtualizacaoBD {

// SQLite: the plain (not unique) indexes the steps create, built once at the
// end of the upgrade instead of where each step asks for them. An index made
// early is paid for again by every later change of its table: a column added
// with a check makes SQLite verify the table and each of its indexes, and a
// rebuilt table makes every index again. A unique index is made at once, as it
// decides which rows may go in; an index of an optional group too, as its
// failure must be passed over there.
class IndicesAdiados
{
public:
    explicit IndicesAdiados(platform::database::AlteracaoEsquema &esquema)
        : m_esquema(esquema)
    { }

    // The step whose requests follow (named in a failure at the end).
    void passo(const QString &versao) { m_indices.passo(versao); }
    // Keeps the index for later; fails when the table waits for one of that name.
    platform::database::ErroBanco adiar(
        const QString &tabela, const platform::database::Indice &indice);
    // Forgets a waiting index of that name; false when there is none.
    bool retirar(const QString &tabela, const QString &nome);
    // Whether one of the table's waiting indexes takes the column.
    bool usaColuna(const QString &tabela, const QString &coluna) const;
    // Makes the waiting indexes of one table (every table when empty); the
    // first failure stops and names the step that asked for the index.
    platform::database::ErroBanco construir(const QString &tabela = {});

private:
    platform::database::AlteracaoEsquema &m_esquema;
    EsperaPorTabela<platform::database::Indice> m_indices;
};

} // namespace AtualizacaoBD
