#pragma once

#include <ErroBanco.h>

#include <QString>

// A register's failed save, read or delete as the operator reads it: a
// headline in the program's language (the database's disk, the file-size
// limit, another station writing, else the plain error text 7801), then
// the engine's own words below it, without the statement, its codes or
// the driver's step.
QString TextoErroBanco(const platform::database::ErroBanco &erro);

// The engine's words of the error: its first line, without the severity
// label, the state in brackets, the driver's step, or the place of a disk
// failure the headline names already.
QString PalavrasDoMotor(const platform::database::ErroBanco &erro);
