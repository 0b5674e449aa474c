#pragma once

#include <QString>

// The bar-code font the visitor badges print with, carried in the program:
// written to "I2of5.ttf" in the program folder and registered with the
// program's fonts when the main window loads, unregistered and deleted when
// it closes. Every failure is only logged: the program goes on without it.
namespace modBarcode {

inline constexpr auto kArquivoFonte = "I2of5.ttf";
inline constexpr auto kRecursoFonte = ":/Client/I2of5.ttf";

void InstalarFonteCodigoBarras();
void RemoverFonteCodigoBarras();

// The font file in the program folder.
QString CaminhoFonte();

} // namespace modBarcode
