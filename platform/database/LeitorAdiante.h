#pragma once

#include "ErroBanco.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform::database {

// A value of a row as the engine keeps it, before it becomes a QVariant:
// for a reader that keeps a million rows in a form of its own and would
// only take the QVariant apart again. Texts are the engine's UTF-8 bytes,
// valid until the reader moves on.
struct ValorBruto
{
    // Outro: a value of another kind (a blob; on PostgreSQL also a date, a
    // real or a truth value); valorDoMotor gives it.
    enum class Tipo : quint8 { Nulo, Inteiro, Real, Texto, Outro };
    Tipo tipo = Tipo::Outro;
    qint64 inteiro = 0;
    double real = 0;
    QByteArrayView texto;
};

class LeitorPostgreSQL;
class LeitorSQLite;

// A query read one row at a time, forward only: the rows are never held
// whole, so a report of a million records costs the memory of one. Values
// are converted as Registros converts them (dates stored as text on SQLite
// come back as QDateTime). While it is open, the statement holds its read on
// the database: read it to the end or let it go soon.
class LeitorAdiante
{
public:
    // A reader that failed before its first row.
    explicit LeitorAdiante(ErroBanco erro);
    // Over an executed query (taken over).
    LeitorAdiante(std::unique_ptr<QSqlQuery> consulta, Motor motor);
    // Over a query read through the PostgreSQL client itself (taken over).
    explicit LeitorAdiante(std::unique_ptr<LeitorPostgreSQL> leitor);
    // Over a query stepped on SQLite's own handle (taken over).
    explicit LeitorAdiante(std::unique_ptr<LeitorSQLite> leitor);
    LeitorAdiante(LeitorAdiante &&) noexcept;
    LeitorAdiante &operator=(LeitorAdiante &&) noexcept;
    ~LeitorAdiante();

    bool ok() const { return m_erro.ok(); }
    // The error of the query, or of a row that could not be read.
    const ErroBanco &erro() const { return m_erro; }

    // Moves to the next row (the first one on the first call); false at the
    // end or on an error (erro() tells which).
    [[nodiscard]] bool proximo();
    // The rows read so far.
    qint64 lidas() const { return m_lidas; }

    const QStringList &nomes() const { return m_nomes; }
    int campos() const { return int(m_nomes.size()); }
    // -1 when there is no such field; case does not matter.
    int indiceCampo(const QString &nome) const;
    // The value of the current row; invalid for an unknown field.
    QVariant valor(int indice) const { return m_linha.value(indice); }
    QVariant valor(const QString &campo) const { return valor(indiceCampo(campo)); }
    // A date of the current row, also from the text SQLite stores it as.
    QDateTime dataHora(const QString &campo) const;
    // The whole current row, in field order.
    const QList<QVariant> &linha() const { return m_linha; }
    // Room for this many values more in each later row's list, for a caller
    // that takes the row over and appends fields of its own: without it,
    // each append beyond the row's size moves the row into a larger list.
    void reservarFolga(int valores) { m_folga = qMax(0, valores); }

    // Whether this reader can leave its rows' values where the engine keeps
    // them (SQLite stepped directly): proximoBruto, bruto, valorDoMotor.
    bool daBrutos() const { return m_sqlite != nullptr; }
    // The same on either engine's own reader (PostgreSQL's too, its values
    // left in the block the server sent): for a caller whose raw path reads
    // the values of both alike.
    bool daBrutosEmTodoMotor() const { return m_sqlite || m_postgres; }
    // Moves to the next row as proximo does, without converting its values:
    // linha() and valor() are then empty, bruto() reads them until the next
    // move. Only when daBrutosEmTodoMotor().
    [[nodiscard]] bool proximoBruto();
    // Whether the current row was moved to by proximoBruto (its values read
    // by bruto, not linha).
    bool linhaBruta() const { return m_bruta; }
    ValorBruto bruto(int indice) const;
    // The value at indice of the row proximoBruto moved to, as valor() would
    // have given it.
    QVariant valorDoMotor(int indice) const;

private:
    void terminar();
    void tomarNomes(const QStringList &nomes);

    std::unique_ptr<LeitorPostgreSQL> m_postgres;
    std::unique_ptr<LeitorSQLite> m_sqlite;
    std::unique_ptr<QSqlQuery> m_consulta;
    Motor m_motor = Motor::SQLite;
    ErroBanco m_erro;
    QStringList m_nomes;
    QHash<QString, int> m_indices; // lower-case name -> position
    QList<bool> m_deData;
    QList<QVariant> m_linha;
    qint64 m_lidas = 0;
    int m_folga = 0;
    bool m_bruta = false;
};

} // namespace platform::database
