/*
 * Walks the schema's foreign keys and counts, with one query per matching key, the rows that still
 * hold the value. A failed count ends the walk with its error and no table names.
 */
#include "Referencias.h"

#include "EsquemaAtual.h"

using platform::database::Cascata;

ReferenciaEncontrada ProcurarReferencia(platform::database::Conexao &conexao, const QString &tabela,
    const QString &chave, const QVariant &valor)
{
    ReferenciaEncontrada encontrada;
    for (const auto &t : EsquemaAtual::esquema(conexao.motor()).tabelas()) {
        for (const auto &fk : t.estrangeiras) {
            // Keys that cascade, span several columns or point elsewhere are passed over.
            if (fk.cascata != Cascata::Nenhuma || fk.colunas.size() != 1
                || fk.tabelaPai.compare(tabela, Qt::CaseInsensitive) != 0
                || fk.colunasPai.value(0).compare(chave, Qt::CaseInsensitive) != 0)
                continue;
            auto r = conexao.consultar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                           .arg(t.nome, fk.colunas.first()),
                { valor });
            if (!r.ok())
                return { r.erro(), {}, {} };
            r.primeiro();
            // A table with two foreign keys to the same parent is listed once.
            if (r.valor(0).toLongLong() > 0 && !encontrada.tabelas.contains(t.nome))
                encontrada.tabelas << t.nome;
        }
    }
    encontrada.tabela = encontrada.tabelas.value(0);
    return encontrada;
}
