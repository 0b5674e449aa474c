#pragma once

#include <QString>

#include <Qt>

#include <optional>

namespace platform::relatorio {
class TelaPagina;
}

// The bar-code font the visitor badges print with, carried in the program:
// registered with the program's fonts from its resource when the main window
// loads (no file is written: the program folder may be read-only, and a
// station's folder holds nothing of a run), unregistered when it closes.
// Every failure is only logged: the program goes on without it.
//
// The font draws an Interleaved 2 of 5 symbol from text: "(" is the start
// pattern, ")" the stop pattern, and one character per pair of digits holds
// the pair's bars and spaces (00 to 49 at codes 48 to 97, 50 to 99 at codes
// 192 to 241). An em is 1000 units; a narrow element is 40 units, a wide one
// 120; the bars stand from the baseline to 688 units, the ascent.
namespace modBarcode {

inline constexpr auto kRecursoFonte = ":/Client/I2of5.ttf";
inline constexpr auto kFamiliaFonte = "Interleaved 2of5";

void InstalarFonteCodigoBarras();
void RemoverFonteCodigoBarras();

// The bar-code text of a number in the font: the number (decimal digits,
// blanks around it allowed) written with exactly `digitos` digits, padded
// with zeros on the left or, when longer, cut to its leftmost digits; its
// pairs from the left, an odd last digit alone. Nothing when the number is
// not a number.
[[nodiscard]] std::optional<QString> CodificarI2of5(const QString &numero, quint8 digitos);

// Prints the bar code of a number at (x, y), in twips from the paper's
// corner: the top of its line at y, its left edge or its centre at x as the
// alignment says (Qt::AlignLeft or Qt::AlignHCenter). The font's size is the
// smallest from 13 points whose line is at least alturaMinima twips high in
// the canvas's metric, 1001 when none up to 1000 is. False, and nothing
// printed, when the number is not a number.
[[nodiscard]] bool ImprimirCodigoBarras(platform::relatorio::TelaPagina &tela,
    const QString &numero, quint8 digitos, qint32 alturaMinima, qint32 x, qint32 y,
    Qt::Alignment alinhamento);

} // namespace modBarcode
