#pragma once

#include <QString>
#include <QStringList>

// The monitor's trace file (Debug.txt in its folder) holds one run. At a
// start the one before is kept beside it as Debug.000.txt, Debug.001.txt, …,
// numbered in the order of the starts, so that the trace of a run that was
// killed, or that the database server ended, is still there once its service
// has started the monitor again. A start that never served (it ended, or was
// killed, before its main window opened: the database server still down
// under a service that starts it again every 2 s) keeps no numbered trace of
// its own: the next start appends its lines to the newest kept trace, so
// that an outage's failed starts do not push out the trace of the run the
// server ended, the one an operator opens. What is kept is bounded: at most
// ArquivosGuardados files and MegabytesGuardados megabytes, keys of the
// section [Debug] of PORTARIS.INI in the same folder (10 files and 50 MB when
// missing), the oldest going first; the last run's file is kept whole
// whatever its size. A rename keeps the file's owner and permissions.
namespace RastrosGuardados {

inline constexpr auto kArquivo = "Debug.txt";
inline constexpr auto kSecao = "Debug";
inline constexpr auto kChaveArquivos = "ArquivosGuardados";
inline constexpr auto kChaveMegabytes = "MegabytesGuardados";
// Beside the trace from a start until that start serves (Serviu).
inline constexpr auto kMarcaInicio = "Debug.inicio";

struct Limites
{
    int arquivos = 10;
    qint64 bytes = qint64(50) * 1024 * 1024;
};

// The limits of the folder's PORTARIS.INI; a missing, empty or negative
// value keeps its default, 0 files keeps none but the last run's.
Limites LerLimites(const QString &pasta);

// Moves the folder's trace aside when it holds anything and drops the oldest
// kept traces beyond the limits; the trace of a start that never served is
// appended to the newest kept trace instead. The new start is marked as not
// having served yet. False, with the reason, when the trace could not be
// moved: the new run then appends to it, and nothing is lost.
[[nodiscard]] bool Guardar(const QString &pasta, QString *erro = nullptr);
[[nodiscard]] bool Guardar(const QString &pasta, const Limites &limites, QString *erro = nullptr);

// The start under way serves (its main window is open): its trace will be
// kept as a numbered trace of its own.
void Serviu(const QString &pasta);

// The kept traces, oldest first, then the trace itself when there is one:
// the whole history in the order it was written.
QStringList EmOrdem(const QString &pasta);

} // namespace RastrosGuardados
