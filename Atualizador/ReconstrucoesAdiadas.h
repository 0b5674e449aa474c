#pragma once

#include "AlteracaoEsquema.h"
#include "EsperaPorTabela.h"

namespace AtualizacaoBD {

// SQLite: the rebuilds the steps ask for wait until a statement may read or
// change the table, and the changes waiting for one table are then made in as
// few rebuilds as give the same rows (AlteracaoEsquema::reconstruirTabela).
// The people and their cards are each rebuilt several times by steps far
// apart, with nothing between that reads them; each rebuild copies every row
// and makes every index of the table again.
class ReconstrucoesAdiadas
{
public:
    explicit ReconstrucoesAdiadas(platform::database::AlteracaoEsquema &esquema)
        : m_esquema(esquema)
    { }

    // The step whose requests follow (named in a failure).
    void passo(const QString &versao) { m_tabelas.passo(versao); }
    void adiar(const QString &tabela, const platform::database::AlteracaoEsquema::Etapa &etapa);
    bool espera(const QString &tabela) const;
    // Whether the table's waiting changes leave these columns as the table
    // holds them: a read of only those columns needs no rebuild first. False
    // when that cannot be told (the rebuild then reports why).
    bool deixaColunas(const QString &tabela, const QStringList &colunas);
    // Rebuilds the tables waiting whose names the statement holds as words,
    // but exceto.
    platform::database::ErroBanco construirCitadas(const QString &sql, const QString &exceto = {});
    // Rebuilds one table (every table when empty); the first failure stops and
    // names the step that asked for the change.
    platform::database::ErroBanco construir(const QString &tabela = {});

private:
    platform::database::AlteracaoEsquema &m_esquema;
    // One entry a table: its changes in order, and the first step that asked.
    EsperaPorTabela<QList<platform::database::AlteracaoEsquema::Etapa>> m_tabelas;
};

} // namespace AtualizacaoBD
