/*
 * Keeps whole decimal numbers in a 128-bit integer, strictly between -10^28 and 10^28. Parsing
 * holds that range by counting digits, adding and scaling by testing the result, and a number
 * outside it comes back as an empty optional.
 */
#include "terminal/NumeroDecimal.h"

#include <algorithm>

namespace {

__extension__ using Inteiro = __int128;

constexpr Inteiro limite()
{
    Inteiro v = 1;
    for (int i = 0; i < NumeroDecimal::MaximoDigitos; ++i)
        v *= 10;
    return v; // 10^28: the first number of 29 digits
}

} // namespace

NumeroDecimal::NumeroDecimal(qint64 valor)
    : m_valor(valor)
{ }

bool NumeroDecimal::cabe(Inteiro v)
{
    return v < limite() && v > -limite();
}

std::optional<NumeroDecimal> NumeroDecimal::deTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negativo = t[i++] == QLatin1Char('-');
    Inteiro valor = 0;
    int digitos = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the test below 128 leaves only 0 to 9.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        valor = valor * 10 + (t[i].unicode() - '0');
        // Leading zeros are not counted, because the value is still 0: "007" counts one digit.
        if (valor != 0 && ++digitos > MaximoDigitos)
            return std::nullopt;
    }
    const qsizetype fimInteiro = i;
    // "12.00" reaches the end of the text and gives 12; "12.5" stops at the 5 and is refused
    // below.
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        for (++i; i < t.size() && t[i] == QLatin1Char('0'); ++i) { }
    }
    const bool temDigito
        = fimInteiro > (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (i != t.size() || !temDigito)
        return std::nullopt;
    NumeroDecimal n;
    n.m_valor = negativo ? -valor : valor;
    return n;
}

QString NumeroDecimal::texto() const
{
    Inteiro v = m_valor < 0 ? -m_valor : m_valor;
    QString s;
    // The body runs once even for 0, which gives "0" and not an empty text.
    do {
        s.prepend(QChar(u'0' + static_cast<char16_t>(v % 10)));
        v /= 10;
    } while (v != 0);
    if (m_valor < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

int NumeroDecimal::digitos() const
{
    return static_cast<int>(texto().size()) - (m_valor < 0 ? 1 : 0);
}

std::optional<qint64> NumeroDecimal::paraInt64() const
{
    if (m_valor > std::numeric_limits<qint64>::max()
        || m_valor < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(m_valor);
}

std::optional<NumeroDecimal> NumeroDecimal::somar(const NumeroDecimal &outro) const
{
    NumeroDecimal r;
    r.m_valor = m_valor + outro.m_valor; // both below 10^28: no overflow of 128 bits
    if (!cabe(r.m_valor))
        return std::nullopt;
    return r;
}

std::optional<NumeroDecimal> NumeroDecimal::vezesPotenciaDeDez(int expoente) const
{
    if (expoente < 0)
        return std::nullopt;
    NumeroDecimal r = *this;
    // Testing after each factor keeps the product below 10^29, well within 128 bits. 123 with
    // exponent 2 gives 12300; zero leaves the loop at once, however large the exponent.
    for (int i = 0; i < expoente && r.m_valor != 0; ++i) {
        r.m_valor *= 10;
        if (!cabe(r.m_valor))
            return std::nullopt;
    }
    return r;
}
