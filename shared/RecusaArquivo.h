#pragma once

#include <QString>
#include <QtGlobal>

// Why a file the operator chose or typed must not be read or written by a
// program ("" when it may): a name with a wildcard, or a file of the open
// database, or one the monitor keeps beside it or in the program folder
// (ArquivosMonitor), through a link too. In the program's language. Both the
// programs' file dialog (CFileDialog) and the guard of every dialog that
// names a file (GuardaDialogosArquivo) ask it.
namespace RecusaArquivo {

inline constexpr qint32 TextoArquivoDoBanco = 13800;
inline constexpr qint32 TextoCuringa = 13806;
inline constexpr qint32 TextoArquivoDoMonitor = 13807;

[[nodiscard]] QString Motivo(const QString &arquivo);

} // namespace RecusaArquivo
