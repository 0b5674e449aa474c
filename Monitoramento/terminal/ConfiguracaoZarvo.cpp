/*
 * Derives relay time and door sensor levels; any nonzero LogicaSensor counts as 1, keeping the
 * levels opposite.
 */
#include "terminal/ConfiguracaoZarvo.h"

quint8 ConfiguracaoZarvo::TempoAcionamento() const
{
    return Catraca ? TempoAcionamentoCatraca : 3;
}

qint32 ConfiguracaoZarvo::NivelSensorFechado() const
{
    return LogicaSensor == 0 ? 0 : 1;
}

qint32 ConfiguracaoZarvo::NivelSensorAberto() const
{
    return LogicaSensor == 0 ? 1 : 0;
}
