#pragma once

#include "Esquema.h"

namespace platform::database {

// Writes a schema description as data, in the words of the older engines'
// statements: every column, key and index gives its Access form (which the
// SQLite database follows) and, where it differs, its SQL Server form (which
// the PostgreSQL database follows). "-" marks what one engine does not have.
class ConstrutorEsquema
{
public:
    explicit ConstrutorEsquema(Esquema &esquema);

    ConstrutorEsquema &tabela(const char *nome);
    ConstrutorEsquema &col(const char *nome, const char *access, const char *sqlServer = nullptr);
    // Several columns of one type: names separated by commas.
    ConstrutorEsquema &cols(const char *nomes, const char *access, const char *sqlServer = nullptr);
    // Column lists are written "A, B DESC".
    ConstrutorEsquema &pk(const char *nome, const char *colunas) { return pk(nome, nome, colunas); }
    ConstrutorEsquema &pk(const char *access, const char *sqlServer, const char *colunas);
    ConstrutorEsquema &ix(const char *nome, const char *colunas) { return ix(nome, nome, colunas); }
    ConstrutorEsquema &ix(const char *access, const char *sqlServer, const char *colunas);
    ConstrutorEsquema &ux(const char *nome, const char *colunas) { return ux(nome, nome, colunas); }
    ConstrutorEsquema &ux(const char *access, const char *sqlServer, const char *colunas);
    ConstrutorEsquema &fk(const char *nome, const char *colunas, const char *pai,
        const char *colunasPai, Cascata cascata)
    {
        return fk(nome, nome, colunas, pai, colunasPai, cascata);
    }
    ConstrutorEsquema &fk(const char *access, const char *sqlServer, const char *colunas,
        const char *pai, const char *colunasPai, Cascata cascata);
    // A row the new database holds; the values for this engine.
    ConstrutorEsquema &linha(const char *tabela, const char *colunas, QVariantList access,
        const QVariantList &sqlServer = {});

private:
    Tabela &atual();
    std::optional<Indice> indice(
        const char *access, const char *sqlServer, const char *colunas, bool unico) const;

    Esquema &m_esquema;
};

QStringList listaDeNomes(const char *nomes);
// The engine's form of a text given in both words as above (the Access form
// where no SQL Server form is given); nullptr where "-" marks it absent.
const char *formaDoMotor(Motor motor, const char *access, const char *sqlServer);

} // namespace platform::database
