/*
 * Brings card texts to one form, digits without leading zeros, and builds the SQL comparison that
 * ignores such zeros on both sides.
 */
#include "ChaveCartao.h"

#include "modPortarisClientGlobal.h"

namespace ChaveCartao {

namespace {

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<QString> Numero(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const QChar c : t)
        if (!digito(c))
            return std::nullopt;
    const QString numero = modPortarisClientGlobal::RemoverZerosEsquerda(t);
    return numero.isEmpty() ? QStringLiteral("0") : numero;
}

QString NumeroDosDigitosIniciais(const QString &texto)
{
    qsizetype n = 0;
    while (n < texto.size() && digito(texto.at(n)))
        ++n;
    // Safe to dereference: the prefix holds only digits or nothing, so "12a3" gives "12" and "a3"
    // gives "0".
    return *Numero(texto.left(n));
}

QString Igual(const QString &coluna, const QString &marcador)
{
    // Zero strips to an empty text on both sides, so "0" still matches "000".
    return QStringLiteral("ltrim(%1, '0') = ltrim(%2, '0')").arg(coluna, marcador);
}

} // namespace ChaveCartao
