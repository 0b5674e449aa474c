#pragma once

// Small operations the upgrade steps of the later ranges share, beyond what
// ExecutorPasso offers.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

// Reader types (Zarvos.TipoLeitor): 0 bar code ... 8 QR code.
inline constexpr int TipoLeitorMinimo = 0;
inline constexpr int TipoLeitorMaximo = 8;

// Whether the table (which must exist) has the column, whatever its case.
bool colunaExiste(ExecutorPasso &x, const QString &tabela, const QString &coluna);
// PostgreSQL: whether the table holds a constraint of that logical name.
bool restricaoExiste(ExecutorPasso &x, const char *tabela, const char *nomeLogico);

// Drops an index or a key/reference when the table has it, and does nothing
// otherwise (for names that depend on the way a database came).
void removerIndiceSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico);
void removerRestricaoSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico);

// PostgreSQL: a key or reference made under another table's name (a table
// built under a passing name and renamed) takes the name it has in a new
// database.
void renomearRestricao(
    ExecutorPasso &x, const char *tabela, const char *tabelaAnterior, const char *nomeLogico);

// Adds a nullable column whose default serves only the rows added later: the
// older engines left existing rows Null, while PostgreSQL would fill them.
// padrao is the SQL literal of the default (PostgreSQL only).
void adicionarComPadraoSemPreencher(ExecutorPasso &x, const char *tabela, const char *nome,
    const char *access, const char *sqlServerSemPadrao, const char *padrao);

// SQLite: the expression that turns a date kept as text into the stored
// form "yyyy-MM-dd HH:mm:ss": the ISO form as it is, "dd/mm/yyyy hh:nn[:ss]"
// and "dd/mm/yyyy" day first; an empty text becomes Null. Anything else is
// left as it is, which the column's check then refuses (the upgrade fails
// rather than lose a date).
QString dataDeTextoSQLite(const char *coluna);

// The steps from 5.1.7 to the final stamp (Passos5_1_7a6_3_7.cpp).
void passos5_1_7a6_3_7(QList<Passo> &lista);

} // namespace AtualizacaoBD
