/*
 * Derives the report periods from a date and time passed in, so no function reads the clock
 * itself. noMinuto rebuilds the time from hour, minute and the given seconds, which drops the
 * milliseconds: 14:37:20.500 with 59 gives 14:37:59.000.
 */
#include "PeriodoRelatorio.h"

namespace PeriodoRelatorio {

namespace {

QDateTime noMinuto(const QDateTime &valor, int segundos)
{
    const QTime t = valor.time();
    return QDateTime(valor.date(), QTime(t.hour(), t.minute(), segundos));
}

} // namespace

QDateTime InicioDoDia(const QDateTime &agora)
{
    return QDateTime(agora.date(), QTime(0, 0));
}

QDateTime FimDoMinuto(const QDateTime &agora)
{
    return noMinuto(agora, 59);
}

QDateTime InicioDoMes(const QDateTime &agora)
{
    return QDateTime(QDate(agora.date().year(), agora.date().month(), 1), QTime(0, 0));
}

QDateTime FimDoDia(const QDateTime &agora)
{
    return QDateTime(agora.date(), QTime(23, 59));
}

QDateTime Limite(const QDateTime &valor, Precisao precisao)
{
    switch (precisao) {
    case Precisao::Minuto:
    case Precisao::Zero:
        return noMinuto(valor, 0);
    case Precisao::CinquentaENove:
        return noMinuto(valor, 59);
    case Precisao::Segundo:
        break;
    }
    // Segundo passes through noMinuto too and so loses its milliseconds.
    return noMinuto(valor, valor.time().second());
}

} // namespace PeriodoRelatorio
