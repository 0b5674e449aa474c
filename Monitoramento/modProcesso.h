#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The end of the monitor: it ends the processes it started (and theirs), then
// itself. Other processes, another user's monitor among them, are never
// touched.
namespace modProcesso {

// The status of a run that the monitor ends on a failure of its own (a
// communication port that does not open, the database connection lost).
inline constexpr int SaidaFalha = 1;
// The status of a start that a setting keeps from serving and that a start
// again would not mend (a logon asked for where nobody can answer it): the
// service manager takes it for a failure and does not start it again (the
// installer's unit says so). 78 is the usual status of a configuration
// error.
inline constexpr int SaidaConfiguracao = 78;

// The processes below this one, children first found first.
QList<qint64> Descendentes(qint64 pid);

// Ends every descendant of this process by force, then asks the program to
// leave its event loops with codigo. Asked before the main event loop runs
// (while the main window loads), the request is kept: SaidaPedida gives it
// to the start, which then ends instead of entering the loop.
void EncerrarProcesso(int codigo = 0);

// The status of an end asked for by EncerrarProcesso; none while the program
// goes on.
std::optional<int> SaidaPedida();

// However the shutdown goes, the program has ended this long after the first
// stop request (seconds), or PrazoParadaS of its wait for the doors released
// just before the stop when that is longer: that wait, and what the shutdown
// takes beyond it (the last passages stored, the terminals and the database
// closed).
inline constexpr unsigned PrazoParadaMinimoS = 10;
unsigned PrazoParadaS(qint64 esperaMs);
// The longest of those deadlines any site's terminals can make. A service
// manager must wait at least this long for the program to end before it
// kills it: the unit the installer writes does.
unsigned PrazoParadaMaximoS();

} // namespace modProcesso
