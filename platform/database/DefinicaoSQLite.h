#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>

// SQLite keeps constraint names only in a table's CREATE statement: what the
// catalog reader and the table rebuild read back from it.
namespace platform::database::definicaoSQLite {

inline QString nomeDaChave(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("CONSTRAINT\\s+(\\w+)\\s+PRIMARY\\s+KEY"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).captured(1);
}

// Referencing columns (lower case, no blanks) to the reference's name.
inline QMap<QString, QString> nomesDasReferencias(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("CONSTRAINT\\s+(\\w+)\\s+FOREIGN\\s+KEY\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> nomes;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        nomes.insert(m.captured(2).remove(QLatin1Char(' ')).toLower(), m.captured(1));
    }
    return nomes;
}

} // namespace platform::database::definicaoSQLite
