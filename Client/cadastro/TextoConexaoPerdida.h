#pragma once

#include <ErroBanco.h>

#include <QString>

#include <optional>

// A save refused because the database's session was lost (the server
// restarted or ended it, or stopped answering), as the operator reads it:
// in the program's language, that the changes are still in the window and
// may be saved again (the session is opened again by the next statement),
// the engine's words below. nullopt for any other failure.
std::optional<QString> TextoConexaoPerdida(const platform::database::ErroBanco &erro);
