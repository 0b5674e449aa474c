#pragma once

#include <ErroBanco.h>

#include <QString>

#include <optional>

// A save the database's disk refused (full, read-only or failing), as the
// operator reads it: what happened and where, in the program's language,
// without the engine's English words or an error code. nullopt for any
// other failure, which keeps its own message.
std::optional<QString> TextoFalhaDisco(const platform::database::ErroBanco &erro);
