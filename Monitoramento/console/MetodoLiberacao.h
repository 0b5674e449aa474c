#pragma once

// The main window's manual releases that may need an administrator's consent
// first; the authorization window calls back the one it was opened for.
enum class MetodoLiberacao {
    LiberarCatraca,
    LiberarTorniquete,
    LiberarCancela,
    LiberarPorta1, // with the relay
    LiberarPorta2, // with the relay
};
