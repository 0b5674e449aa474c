#pragma once

#include "ErroBanco.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QSqlRecord;

namespace platform::database {

// The rows a query returned, read whole when the query ran, so that no
// statement stays open on the database (an open read on SQLite would hold up
// every writer). It moves like the older record sets: primeiro, proximo, eof.
// A query that failed gives a Registros that is not ok and holds its error.
class Registros
{
public:
    Registros() = default;
    explicit Registros(ErroBanco erro);
    // What a query's rows are made of: its fields' names, by name, and
    // which hold stored dates. The same for every run of one statement, so
    // that a statement kept prepared reads them once.
    struct Campos
    {
        QStringList nomes;
        QHash<QString, int> indices;
        QList<bool> deData;
        bool lidos = false;
    };
    // Reads every row of an executed query; campos, when given, holds the
    // fields of the statement's earlier runs, or is filled by this one.
    static Registros ler(QSqlQuery &consulta, Motor motor, Campos *campos = nullptr);
    // Whether a field of a query's record holds dates stored as text (SQLite
    // keeps them as ISO text in columns declared as dates).
    static bool colunaDeData(const QSqlRecord &registro, int indice, Motor motor);
    // A date from a value read: a date as it is, a text in the stored form
    // (SQLite) parsed; invalid otherwise.
    static QDateTime dataHoraDe(const QVariant &valor);
    // The day and time of day a text in the stored form writes, read from
    // its figures without a date-time of the local zone; false when the text
    // is not in that form or names no real day or time.
    static bool partesArmazenadas(QStringView texto, QDate &dia, QTime &hora);
    // The same figures as numbers, for a caller that only writes them out
    // again and need not build a date to take it apart.
    struct Figuras
    {
        int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    };
    static bool partesArmazenadas(QStringView texto, Figuras &figuras);
    // A value as the engine gave it, as the readers return it.
    static QVariant valorLido(const QVariant &bruto, bool colunaDeData);
    // A yes/no as booleano reads it from a value.
    static bool booleanoDe(const QVariant &valor);

    bool ok() const { return m_erro.ok(); }
    const ErroBanco &erro() const { return m_erro; }

    int contagem() const { return static_cast<int>(m_linhas.size()); }
    bool vazio() const { return m_linhas.isEmpty(); }
    bool eof() const { return m_atual >= m_linhas.size(); }
    void primeiro() { m_atual = 0; }
    bool proximo();
    int posicao() const { return static_cast<int>(m_atual); }

    // Every row, each its values in field order (shared, not copied: a
    // caller keeping the rows holds them once).
    const QList<QList<QVariant>> &linhas() const { return m_linhas; }

    int campos() const { return static_cast<int>(m_nomes.size()); }
    QString nomeCampo(int indice) const { return m_nomes.value(indice); }
    // -1 when the row has no such field; case does not matter.
    int indiceCampo(const QString &nome) const;
    int indiceCampo(QLatin1String nome) const;
    bool temCampo(const QString &nome) const { return indiceCampo(nome) >= 0; }

    // The value of the current row; invalid past the end or for an unknown
    // field. Dates read as QDateTime and yes/no as a whole number on SQLite,
    // as bool on PostgreSQL: the typed readers below give one answer.
    QVariant valor(int indice) const;
    QVariant valor(const QString &campo) const;
    bool nulo(const QString &campo) const;
    QString texto(const QString &campo) const;
    qint64 inteiro(const QString &campo) const;
    double real(const QString &campo) const;
    bool booleano(const QString &campo) const;
    QDateTime dataHora(const QString &campo) const;
    QByteArray bytes(const QString &campo) const;

private:
    // Fills the rows of the statements it runs on the engine's own handle.
    friend class ComandosPreparadosSQLite;
    friend class ComandosPreparadosPostgreSQL;

    ErroBanco m_erro;
    QStringList m_nomes;
    QHash<QString, int> m_indices; // name as the engine gave it -> position
    // Lower-case name -> position, made on the first lookup whose case
    // differs (most callers name a field as the table does).
    mutable QHash<QString, int> m_minusculos;
    QList<QList<QVariant>> m_linhas;
    qsizetype m_atual = 0;
};

} // namespace platform::database
