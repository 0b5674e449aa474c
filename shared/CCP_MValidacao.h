#pragma once

#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}
class CCartaoProvisorio;

// One extra rule for provisional cards: a table and a clause that must find
// no row for the card to be valid. The clause begins with its own WHERE and
// may name the card's values by the placeholders ?Codigo, ?NumeroCartao,
// ?Pessoa, ?Inicio and ?Fim; the first occurrence of each becomes a bound
// parameter (dates to the minute), so no value ever becomes part of the SQL
// text. The clause supplies no quotes around them.
class CCP_MValidacao
{
public:
    QString NomeTabela;
    QString ClausulaValidacao;

    // The number of rows the rule finds for the card; above 0 the rule is
    // broken. nullopt when the count failed (a statement the database
    // refuses): the card cannot be shown valid, and the caller must treat it
    // as invalid.
    [[nodiscard]] std::optional<qint32> Validar(
        platform::database::Conexao &conexao, const CCartaoProvisorio &cartao) const;
};
