#pragma once

#include <shared/RastrosGuardados.h>

#include <QString>

// Lines the monitor's logic must leave in its debug file whether or not the
// debug window is on (a failure nobody else would see): appended to
// "Debug.txt" in the program folder in the trace's own line form,
// "[dd/mm/yyyy hh:nn:ss] -> text".
namespace RegistroDebug {

// The one debug file of the monitor, which the debug window writes too. The
// name keeps its capital: on a file system that tells cases apart, "debug.txt"
// would be a second file. It holds one run: the runs before are kept beside it
// (RastrosGuardados).
inline constexpr auto kArquivo = RastrosGuardados::kArquivo;

QString CaminhoArquivo();
// False when the file cannot be written (the line then only reaches the log).
bool Gravar(const QString &texto);

} // namespace RegistroDebug
