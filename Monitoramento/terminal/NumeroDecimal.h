#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// An exact whole decimal number of up to 28 digits, the form in which card
// numbers travel: the decoded digits plus a terminal's numeric prefix times
// ten to the power of its digit count can pass the 19 digits of a 64-bit
// integer, and a double would lose the last ones.
class NumeroDecimal
{
public:
    static constexpr int MaximoDigitos = 28;

    constexpr NumeroDecimal() = default;
    NumeroDecimal(qint64 valor);

    // A whole number written in decimal: blanks around it, an optional sign,
    // digits, and optionally a decimal point followed by zeros only. Nothing
    // for anything else or for more than 28 digits.
    static std::optional<NumeroDecimal> deTexto(const QString &texto);

    // Decimal digits without leading zeros; "-" in front when negative.
    QString texto() const;
    // The number of digits of texto() without the sign.
    int digitos() const;
    bool negativo() const { return m_valor < 0; }
    bool zero() const { return m_valor == 0; }
    // The value when it fits in 64 bits.
    std::optional<qint64> paraInt64() const;

    // Nothing when the result has more than 28 digits.
    std::optional<NumeroDecimal> somar(const NumeroDecimal &outro) const;
    std::optional<NumeroDecimal> vezesPotenciaDeDez(int expoente) const;

    friend bool operator==(const NumeroDecimal &a, const NumeroDecimal &b)
    {
        return a.m_valor == b.m_valor;
    }
    friend std::strong_ordering operator<=>(const NumeroDecimal &a, const NumeroDecimal &b)
    {
        return a.m_valor <=> b.m_valor;
    }

private:
    __extension__ using Inteiro = __int128;
    static bool cabe(Inteiro v);

    Inteiro m_valor = 0;
};
