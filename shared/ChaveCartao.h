#pragma once

#include <QString>

#include <optional>

// Card numbers compare as numbers: "0012" and "12" are one card, as they were
// for the older engines, which turned a card column into a number when a
// statement compared it with one. A number goes to the database as text (its
// digits without leading zeros) and is compared with a stored column through
// Igual, so that neither side's leading zeros count and no statement ever
// compares a text column with a number (which PostgreSQL refuses).
namespace ChaveCartao {

// The number a card text stands for, in decimal without leading zeros ("0"
// for zero; blanks around it and an empty text count as 0, as an empty
// number box does); nullopt when the text holds anything but the digits 0 to
// 9.
[[nodiscard]] std::optional<QString> Numero(const QString &texto);

// The number the leading digits of a text form (the rest ignored, as a
// pasted text is read), "0" when it begins with none.
[[nodiscard]] QString NumeroDosDigitosIniciais(const QString &texto);

// SQL that is true when the text column holds, as a number, the value bound
// at marcador: "ltrim(coluna, '0') = ltrim(marcador, '0')". The column name
// is a program constant, never typed text.
[[nodiscard]] QString Igual(const QString &coluna, const QString &marcador = QStringLiteral("?"));

} // namespace ChaveCartao
