#pragma once

#include <QString>
#include <QVariant>

#include <limits>
#include <optional>

namespace platform::database {
class Registros;
}

// Reads the columns of the current row of a settings table, each into the
// type of its setting. The first column that is missing, Null where a value
// is needed, or out of its type's range stops the reading: every later read
// does nothing, and erro() names it as "<table>.<column>: <reason>".
class LeitorColunas
{
public:
    LeitorColunas(const platform::database::Registros &r, const char *tabela);

    bool ok() const { return m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

    bool sim(const char *coluna, bool &destino);

    template<typename T> bool inteiro(const char *coluna, T &destino)
    {
        const auto n = inteiroEntre(
            coluna, qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max()));
        if (n)
            destino = static_cast<T>(*n);
        return n.has_value();
    }

    bool real(const char *coluna, float &destino);

    // A text whose Null reads as empty.
    bool texto(const char *coluna, QString &destino);

    // The column is there (and a row to read it from).
    bool existe(const char *coluna);
    bool nulo(const char *coluna) const;

    bool falhar(const char *coluna, const QString &motivo);

private:
    std::optional<qint64> inteiroEntre(const char *coluna, qint64 minimo, qint64 maximo);
    std::optional<QVariant> valor(const char *coluna);

    const platform::database::Registros &m_r;
    QString m_tabela;
    QString m_erro;
};
