#pragma once

#include <QString>

// The demo's installation: a SQLite database of the current schema with a
// few people, their cards and one operator, made once in a folder, and the
// settings that point the programs at it.
namespace DemoBanco {

inline constexpr auto kLoginOperador = "operador";
inline constexpr auto kSenhaOperador = "portaris";

struct Resultado
{
    bool ok = true;
    bool criado = false; // the database was made by this call
    QString arquivo;
    QString erro;
};

// Makes the database in pasta when it is missing (an existing one is kept
// with its data), sets whether the monitor asks for a logon, and stores the
// settings: provider "SQLite", "DB Path" and, when none is stored yet, the
// language (Portuguese). The settings store is the one PORTARIS_HOME and
// XDG_CONFIG_HOME name. With terminais, a database without terminals gets
// the demo's two (a door and a turnstile, numbers 1 and 2) on serial port 1,
// where the demo command starts the simulator.
Resultado Preparar(const QString &pasta, bool pedirLogon, bool terminais = false);

} // namespace DemoBanco
