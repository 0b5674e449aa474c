#pragma once

#include "Esquema.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace platform::database {

// What differs between the engines: physical types, names, statements of the
// schema operations, how values are bound. Identifiers are never quoted, so
// PostgreSQL folds them to lower case and both engines match them without
// regard to case.
// A value Qt's SQL layer binds as NULL: a null variant, or a null text, byte
// string, date or time inside one.
bool ligadoComoNulo(const QVariant &v);

class Dialeto
{
public:
    explicit Dialeto(Motor motor);

    Motor motor() const { return m_motor; }

    // Check constraints that hold a length limit end with this, so that a
    // refusal reads as a value too long on both engines.
    static constexpr QLatin1String SufixoTamanho { "_tamanho" };

    // The engine's type for a column kind ("VARCHAR(50)", "texto_50", ...).
    QString tipoFisico(const DefinicaoColuna &definicao) const;
    // One column of CREATE TABLE or ADD COLUMN, with its checks and default.
    QString definicaoColuna(const Coluna &coluna) const;
    // Index and constraint names are unique per database on both engines,
    // while the system reuses some per table: the stored name is the table's
    // name, "_" and the logical name. nomeLogico undoes it.
    static QString nomeFisico(const QString &tabela, const QString &nomeLogico);
    static QString nomeLogico(const QString &tabela, const QString &nomeFisico);

    // The statements that create a table with its keys and indexes. On
    // PostgreSQL its foreign keys come later (chavesEstrangeiras), once every
    // table exists; SQLite declares them inside CREATE TABLE.
    QStringList criarTabela(const Tabela &tabela) const;
    QStringList chavesEstrangeiras(const Tabela &tabela) const;
    // Statements that must run once before tables using the given columns are
    // created (PostgreSQL: the citext extension and the length domains).
    QStringList preparar(const QList<Tabela> &tabelas) const;

    QString criarIndice(const QString &tabela, const Indice &indice) const;
    QString removerIndice(const QString &tabela, const QString &nomeLogico) const;
    QString adicionarColuna(const QString &tabela, const Coluna &coluna) const;
    QString removerColuna(const QString &tabela, const QString &coluna) const;
    // PostgreSQL only: SQLite can change a key only by rebuilding the table.
    QString adicionarChaveEstrangeira(const QString &tabela, const ChaveEstrangeira &fk) const;
    QString removerRestricao(const QString &tabela, const QString &nomeLogico) const;

    // "SELECT ..." limited to n rows (the older engines' TOP n).
    static QString comLimite(const QString &select, int linhas);
    // The time of day of a date column as the text "HH:mm:ss" (two digits
    // each, 24-hour clock), the form meal windows are stored in, so that the
    // two compare as text on both engines.
    QString horaDoDia(const QString &expressao) const;
    // "expressao = ?" for a text compared byte for byte, letter case
    // included, where a text column otherwise compares without case.
    QString textoIgualExato(const QString &expressao) const;
    // The key the engine gave the row inserted last on this connection.
    QString ultimoIdInserido() const;
    // The statement that gives the space of deleted rows back: run outside
    // any transaction.
    QString compactar() const;

    // A value as it is bound: dates become ISO text "yyyy-MM-dd HH:mm:ss"
    // (a time of day alone is taken on 1899-12-30, as the older engines kept
    // it), everything else goes as it is.
    QVariant valorParaBanco(const QVariant &valor) const;
    static constexpr auto FormatoDataHora = "yyyy-MM-dd HH:mm:ss";
    // A day and a time of day in that form.
    static QString textoDataHora(const QDate &data, const QTime &hora);

private:
    QString checagens(const Coluna &coluna) const;
    QString padrao(const DefinicaoColuna &definicao) const;
    QString colunasDoIndice(const Indice &indice) const;

    Motor m_motor;
};

} // namespace platform::database
