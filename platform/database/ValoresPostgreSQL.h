#pragma once

#include "ErroBanco.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVarLengthArray>
#include <QVariant>

struct pg_conn;
struct pg_result;

namespace platform::database {

// The type QtSql's PostgreSQL driver gives a column of the server's type
// (pg_type.oid), so that rows read through libpq equal the rows read through
// the driver.
QMetaType::Type tipoColunaPostgreSQL(unsigned int oid);

// A value of a result as the driver reads it (tipo from tipoColunaPostgreSQL):
// NULL as a null of the column's type.
QVariant valorColunaPostgreSQL(const pg_result *r, int linha, int coluna, QMetaType::Type tipo);

// The statement with each "?" outside quotes made a numbered marker, as
// libpq takes it; marcadores counts them, and varios tells whether the text
// holds more than one statement (a ";" outside quotes with more after it).
QByteArray textoPostgreSQL(const QString &sql, int *marcadores = nullptr, bool *varios = nullptr);

// Values in the form libpq takes them (dates, days and times in the stored
// form, as Dialeto::valorParaBanco gives them; a text held as its UTF-8
// bytes as those bytes): each apart from the statement, as text in the form the server reads
// for the type it infers from where the marker stands, as the driver's
// prepared statements have it; bytes as they are. A value Qt's SQL layer
// binds as NULL (ligadoComoNulo) goes as NULL.
struct ParametrosPostgreSQL
{
    // valores must outlive the object: bytes are passed on from them as
    // they are.
    explicit ParametrosPostgreSQL(const QVariantList &valores);
    ParametrosPostgreSQL(const ParametrosPostgreSQL &) = delete;
    ParametrosPostgreSQL &operator=(const ParametrosPostgreSQL &) = delete;

    int quantidade() const { return int(ponteiros.size()); }

    QVarLengthArray<const char *, 16> ponteiros;
    QVarLengthArray<int, 16> tamanhos;
    QVarLengthArray<int, 16> formatos;
    QVarLengthArray<unsigned int, 16> tipos;

private:
    QByteArray m_textos;
};

} // namespace platform::database
