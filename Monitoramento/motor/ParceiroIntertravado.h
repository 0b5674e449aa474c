#pragma once

#include <QtGlobal>

class CZarvo;

// Whether an interlocked door is held: a door of an interlock group may be
// released only while no other door of its groups holds an access. A door is
// held by a release out or under way at its terminal (from a card being
// decided there to its door closed, its turnstile turned, its card taken),
// by the door standing open (left open, forced, or open for a release), and
// by every release whose relay still holds (a door without a sensor, one
// that stood open, one closed again before the relay ended). A terminal
// that is configured, collects the records it kept, receives its lists or
// templates, or waits for a card with its doors closed holds none: a partner
// doing that after its link came back must not refuse the other door.
namespace ParceiroIntertravado {

// The state (in mode 2 the one a command waits to enter, when the terminal
// waits for the library's answer) holds an access or may give one: an access
// cycle from the card read to the record of its door or turn. A denial's
// message, beeps and wait hold none.
[[nodiscard]] bool EstadoComAcesso(qint32 estado, qint32 proximoTCP);

// Door `porta` (1, 2) of `parceiro` is held at `agora` (the engine's tick).
// `mesmoTerminal`: the partner is the terminal whose card is being checked;
// its state is that card's access, so only its door's own marks count.
[[nodiscard]] bool PortaOcupada(
    const CZarvo &parceiro, quint8 porta, bool mesmoTerminal, qint64 agora);

} // namespace ParceiroIntertravado
