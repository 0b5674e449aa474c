#pragma once

#include <QString>

// Lines the monitor's logic must leave in its debug file whether or not the
// debug window is on (a failure nobody else would see): appended to
// "debug.txt" in the program folder in the trace's own line form,
// "[dd/mm/yyyy hh:nn:ss] -> text".
namespace RegistroDebug {

inline constexpr auto kArquivo = "debug.txt";

QString CaminhoArquivo();
// False when the file cannot be written (the line then only reaches the log).
bool Gravar(const QString &texto);

} // namespace RegistroDebug
