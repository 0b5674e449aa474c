#pragma once

#include "Conexao.h"

#include <optional>

namespace platform::database {

// The schema in a stable text form, one line per column, key, index and
// reference, table by table in name order; names in lower case, since neither
// engine minds case; logical names for indexes and constraints. Two databases,
// or a database and the description, compare with diff:
//
//   table cartoes
//     column num_cartao text(16) not null
//     ...
//     primary key pk_cartoes (num_cartao)
//     unique index ix_cartoes (codigodebarras)
//     foreign key fk_x (a) references t (b) on update cascade on delete cascade
QString textoDoEsquema(const Esquema &esquema);
// What the database itself reports (its catalog), in the same form.
std::optional<QString> textoDoBanco(Conexao &conexao, ErroBanco *erro = nullptr);

// The kind of a column as the text form writes it: yesno, byte, short, long,
// big, counter, bigcounter, single, double, text(n), memo, datetime, binary,
// bytes(n).
QString palavraDoTipo(const DefinicaoColuna &definicao);

// The tables the database holds, in name order, as the engine spells them.
QStringList tabelasDoBanco(Conexao &conexao, ErroBanco *erro = nullptr);

} // namespace platform::database
