/*
 * Reads typed values from the current row of a result and remembers the first thing that goes
 * wrong. The readers go through existe, and those that refuse a Null through valor as well; a
 * failure is recorded by falhar under the table and column name. After one failure the later reads
 * do nothing, so a caller can read a whole row and check once at the end.
 */
#include "LeitorColunas.h"

#include "Registros.h"

LeitorColunas::LeitorColunas(const platform::database::Registros &r, const char *tabela)
    : m_r(r)
    , m_tabela(QString::fromLatin1(tabela))
{ }

// The return value tells whether reading succeeded, not what was read; on failure destino keeps
// its old value.
bool LeitorColunas::sim(const char *coluna, bool &destino)
{
    if (valor(coluna))
        destino = m_r.booleano(QString::fromLatin1(coluna));
    return ok();
}

std::optional<qint64> LeitorColunas::inteiroEntre(const char *coluna, qint64 minimo, qint64 maximo)
{
    const auto v = valor(coluna);
    if (!v)
        return std::nullopt;
    bool convertido = false;
    const qlonglong n = v->toLongLong(&convertido);
    // Both limits are allowed values. Text that is no integer is reported with the same message as
    // a number outside them.
    if (!convertido || n < minimo || n > maximo) {
        falhar(coluna, QStringLiteral("value \"%1\" out of range").arg(v->toString()));
        return std::nullopt;
    }
    return n;
}

bool LeitorColunas::real(const char *coluna, float &destino)
{
    const auto v = valor(coluna);
    if (!v)
        return false;
    bool convertido = false;
    const double d = v->toDouble(&convertido);
    if (!convertido)
        return falhar(coluna, QStringLiteral("value \"%1\" is no number").arg(v->toString()));
    // Narrowed to float, so digits beyond its precision are lost.
    destino = static_cast<float>(d);
    return true;
}

// Unlike the other readers, this one takes a Null as an empty text and not as a failure.
bool LeitorColunas::texto(const char *coluna, QString &destino)
{
    const QString nome = QString::fromLatin1(coluna);
    if (!existe(coluna))
        return false;
    destino = m_r.nulo(nome) ? QString() : m_r.texto(nome);
    return true;
}

// The order matters: an earlier failure stops the check first, and the row is tested before the
// column is looked up.
bool LeitorColunas::existe(const char *coluna)
{
    if (!ok())
        return false;
    if (m_r.eof())
        return falhar(coluna, QStringLiteral("no row"));
    if (m_r.indiceCampo(QString::fromLatin1(coluna)) < 0)
        return falhar(coluna, QStringLiteral("no such column"));
    return true;
}

bool LeitorColunas::nulo(const char *coluna) const
{
    return m_r.nulo(QString::fromLatin1(coluna));
}

// Keeps the first failure and ignores later ones. It answers false in every case, so that a reader
// can return its result directly.
bool LeitorColunas::falhar(const char *coluna, const QString &motivo)
{
    if (ok())
        m_erro = m_tabela + QLatin1Char('.') + QString::fromLatin1(coluna) + QStringLiteral(": ")
            + motivo;
    return false;
}

std::optional<QVariant> LeitorColunas::valor(const char *coluna)
{
    if (!existe(coluna))
        return std::nullopt;
    if (nulo(coluna)) {
        falhar(coluna, QStringLiteral("Null"));
        return std::nullopt;
    }
    return m_r.valor(QString::fromLatin1(coluna));
}
