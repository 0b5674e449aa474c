#pragma once

#include "Conexao.h"
#include "Esquema.h"
#include "Registros.h"

#include <QString>
#include <QVariant>

#include <optional>

// One way of choosing records in the record picker: a table, its key column
// and the column searched, under a name the operator picks from a list. The
// table and column names come from the caller's code; they are looked up in
// the schema description, and only the description's own spelling reaches a
// statement. What the operator types is only ever a bound value.
class CSRFormaSelecao
{
public:
    // How a search ended.
    enum class Resposta {
        Encontrou, // at least one row
        NadaEncontrado, // no row, a text a numeric column cannot hold, a column that is not there
        Falhou, // the statement failed: erro says why
    };
    struct [[nodiscard]] ResultadoProcura
    {
        Resposta resposta = Resposta::NadaEncontrado;
        platform::database::ErroBanco erro;

        bool encontrou() const { return resposta == Resposta::Encontrou; }
    };

    // A statement ready to run: its SQL with one "?" and the value bound to it.
    struct Consulta
    {
        QString sql;
        QVariant valor;
    };

    // Create: the connection must outlive the mode. sgbd is the older
    // programs' database kind (1 or 2); both engines search alike.
    CSRFormaSelecao(QString nome, QString nomeTabela, QString campoChave, QString campoProcura,
        platform::database::Conexao *conexao, qint32 sgbd);

    // The LIKE pattern that finds rows holding texto anywhere, with "%",
    // "_" and the escape character standing for themselves, and the
    // operator that reads it: " LIKE ? ESCAPE '!'". Every search of typed
    // text binds its pattern this way.
    static QString PadraoContem(const QString &texto);
    static QString OperadorContem();

    const QString &Nome() const { return m_nome; }
    void DefinirNome(const QString &nome) { m_nome = nome; }
    qint32 Sgbd() const { return m_sgbd; }

    // The rows of the last search: the key first, the searched column second,
    // each distinct pair once, ordered by the searched column. Empty before a
    // search and after one that failed.
    const platform::database::Registros &Resultado() const { return m_resultado; }

    // Searches the mode's table for procurarPor: a text column for rows
    // whose value holds it anywhere (without regard to case; "%" and "_"
    // stand for themselves), a numeric column for the number it gives. Other
    // kinds of column find nothing.
    ResultadoProcura Procurar(const QString &procurarPor);

    // The statement a search runs on a table of the schema, or none when it
    // cannot find anything: a column missing from the table, a column of a
    // kind that is not searched, a text that is not a number for a numeric
    // column. Identifiers are the table's own.
    static std::optional<Consulta> Montar(const platform::database::Tabela &tabela,
        const QString &campoChave, const QString &campoProcura, const QString &procurarPor);

private:
    QString m_nome;
    QString m_tabela;
    QString m_campoChave;
    QString m_campoProcura;
    platform::database::Conexao *m_conexao;
    qint32 m_sgbd;
    platform::database::Registros m_resultado;
};
