/*
 * Writes a schema as plain lines in one fixed form, so that two descriptions of the same tables
 * can be compared as text. The linha functions each make one indented line, montarTexto joins them
 * table by table, and padraoCanonico brings a default to a common spelling before it goes into a
 * column line.
 */
#include "TextoEsquema.h"

#include <QRegularExpression>

namespace platform::database {

// An auto-number column gets neither "null" nor "not null". For example, nome "obs", tipo "text",
// nulo true and padrao "'x'" give "  column obs text null default 'x'".
QString linhaColuna(
    const QString &nome, const QString &tipo, bool autoNumero, bool nulo, const QString &padrao)
{
    QString s = QStringLiteral("  column ") + nome + QLatin1Char(' ') + tipo;
    if (!autoNumero)
        s += nulo ? QStringLiteral(" null") : QStringLiteral(" not null");
    if (!padrao.isEmpty())
        s += QStringLiteral(" default ") + padrao;
    return s;
}

QString linhaChave(const QString &nome, const QStringList &colunas)
{
    return QStringLiteral("  primary key ") + nome + QStringLiteral(" (")
        + colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString linhaIndice(const QString &nome, bool unico, const QStringList &colunas)
{
    return (unico ? QStringLiteral("  unique index ") : QStringLiteral("  index ")) + nome
        + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The text in acoes follows the closing parenthesis directly, so it must bring its own leading
// space.
QString linhaReferencia(const QString &nome, const QStringList &colunas, const QString &pai,
    const QStringList &colunasPai, const QString &acoes)
{
    return QStringLiteral("  foreign key ") + nome + QStringLiteral(" (")
        + colunas.join(QStringLiteral(", ")) + QStringLiteral(") references ") + pai
        + QStringLiteral(" (") + colunasPai.join(QStringLiteral(", ")) + QLatin1Char(')') + acoes;
}

QString montarTexto(const TextoEsquema &esquema)
{
    QString texto;
    // QMap walks its keys in sorted order, so the order in which tables were added does not show
    // in the text.
    for (auto it = esquema.cbegin(); it != esquema.cend(); ++it) {
        QStringList linhas { QStringLiteral("table ") + it.key() };
        linhas += it->colunas;
        if (!it->chave.isEmpty())
            linhas << it->chave;
        // Sorted on a copy because indexes and references have no order that matters, unlike the
        // columns, which stay as given. The lower-casing below covers the whole block, defaults
        // included.
        QStringList restricoes = it->restricoes;
        restricoes.sort();
        linhas += restricoes;
        texto += linhas.join(QLatin1Char('\n')).toLower() + QLatin1Char('\n');
    }
    return texto;
}

QString padraoCanonico(QString sql, const QString &tipo)
{
    sql = sql.trimmed();
    if (sql.isEmpty())
        return {};
    // PostgreSQL adds a cast to the column's type ('0'::texto_8).
    static const QRegularExpression cast(QStringLiteral("::[a-z_ ]+[0-9]*(\\([0-9]+\\))?$"));
    // The cast goes before the parentheses, since it would hide the closing one: "(0)::numeric"
    // becomes "(0)" and then "0".
    sql.remove(cast);
    while (sql.startsWith(QLatin1Char('(')) && sql.endsWith(QLatin1Char(')')))
        sql = sql.mid(1, sql.size() - 2).trimmed();
    // Engines may write the same yes/no default as a number or a word, so "0" and "FALSE" both
    // become "false"; anything else passes unchanged.
    if (tipo == QLatin1String("yesno")) {
        if (sql == QLatin1String("0")
            || sql.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("false");
        if (sql == QLatin1String("1")
            || sql.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("true");
    }
    return sql;
}

} // namespace platform::database
