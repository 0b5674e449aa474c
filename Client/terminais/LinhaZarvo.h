#pragma once

#include "Conexao.h"
#include "ResultadoBanco.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One stored row of Zarvos as the terminal register reads it: its columns by
// name, whatever their case. A column the row lacks and a Null column are
// told apart, so that a reader can say which one it met.
class LinhaZarvo
{
public:
    LinhaZarvo() = default;
    // The current row of a query.
    static LinhaZarvo DoRegistro(const platform::database::Registros &registros);
    explicit LinhaZarvo(const QVariantMap &colunas);

    // The terminal with that number; no row when there is none.
    static platform::database::ResultadoBanco<std::optional<LinhaZarvo>> Ler(
        platform::database::Conexao &conexao, qint32 numero);

    bool tem(const QString &coluna) const { return m_valores.contains(coluna.toLower()); }
    // Invalid when the row lacks the column; a null value for a Null.
    QVariant valor(const QString &coluna) const { return m_valores.value(coluna.toLower()); }
    bool nulo(const QString &coluna) const;

private:
    QHash<QString, QVariant> m_valores; // lower-case name -> value
};
