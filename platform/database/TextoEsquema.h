#pragma once

// The pieces of the schema's text form, shared by the description and the
// catalog readers.

#include <QMap>
#include <QString>
#include <QStringList>

namespace platform::database {

struct TextoTabela
{
    QStringList colunas; // in column order
    QString chave; // the primary key line, if any
    QStringList restricoes; // indexes and references, sorted on output
};

using TextoEsquema = QMap<QString, TextoTabela>; // by lower-case table name

QString linhaColuna(
    const QString &nome, const QString &tipo, bool autoNumero, bool nulo, const QString &padrao);
QString linhaChave(const QString &nome, const QStringList &colunas);
QString linhaIndice(const QString &nome, bool unico, const QStringList &colunas);
QString linhaReferencia(const QString &nome, const QStringList &colunas, const QString &pai,
    const QStringList &colunasPai, const QString &acoes);
QString montarTexto(const TextoEsquema &esquema);
// A default as the text form writes it, from the SQL text an engine reports.
QString padraoCanonico(QString sql, const QString &tipo);

} // namespace platform::database
