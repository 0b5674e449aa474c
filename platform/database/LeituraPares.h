#pragma once

#include "Conexao.h"

#include <functional>
#include <utility>

namespace platform::database {

// A query of two columns, a whole number and a text (a name by its code),
// read forward and handed on pair by pair: for a table read whole into the
// caller's own index. The engine's own reader is moved with no list or value
// per row (a table of a hundred thousand names cost as much in those as in
// its texts): SQLite's statement stepped, PostgreSQL's block read where it
// lies. The statement goes through the connection like any other (its
// observer sees it). A null number is 0 and a null text a null QString, as
// the reader's values convert. porPar returns false to stop early (not an
// error); the statement's error, or a row's, is the result.
[[nodiscard]] ErroBanco LerPares(Conexao &conexao, const QString &sql, const QVariantList &valores,
    const std::function<bool(qint64 numero, QString texto)> &porPar);

// The pair of the reader's current row, as LerPares hands it on, whether the
// row was moved to converted or raw (LeitorAdiante::linhaBruta).
std::pair<qint64, QString> ParDaLinha(const LeitorAdiante &leitor);

} // namespace platform::database
