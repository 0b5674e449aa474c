#pragma once

#include <QDateTime>

// The periods the report dialogs open with, and the bounds their queries
// take. The pickers show minutes only; the values keep their seconds, so
// that an end at this minute with 59 seconds takes the records of the
// whole minute.
namespace PeriodoRelatorio {

// Today at 00:00:00.
QDateTime InicioDoDia(const QDateTime &agora);
// Now, at this minute with 59 seconds.
QDateTime FimDoMinuto(const QDateTime &agora);
// The first of this month at 00:00:00.
QDateTime InicioDoMes(const QDateTime &agora);
// Today at 23:59:00.
QDateTime FimDoDia(const QDateTime &agora);

// How a dialog's query takes a picker's value.
enum class Precisao {
    Minuto, // to the minute: the seconds dropped
    Segundo, // as it is
    Zero, // the minute with ":00"
    CinquentaENove, // the minute with ":59"
};
QDateTime Limite(const QDateTime &valor, Precisao precisao);

} // namespace PeriodoRelatorio
