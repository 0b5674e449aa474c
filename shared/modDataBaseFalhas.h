#pragma once

// How a failed opening through a provider is reported, for code that opens
// connections of its own beside the program's one (the REP manager's link).
#include "ErroBanco.h"
#include <shared/modGlobal.h>

#include <QString>

namespace modDataBase {

// The provider names no engine, or this machine lacks its driver.
bool ProvedorAusente(const QString &provedor);
// The error a failed opening through that provider shows with its details.
modGlobal::Erro ErroDeAbertura(const QString &provedor, const platform::database::ErroBanco &erro);
// A database error as a number and a text, the way the older engines
// reported it: SQLite's result code is the number; a PostgreSQL SQLSTATE is
// no number, so it goes in front of the text and the number is the generic
// failure.
modGlobal::Erro ErroNumerado(
    platform::database::Motor motor, const platform::database::ErroBanco &erro);

} // namespace modDataBase
