#pragma once

#include "SimComandos.h"

#include <QStringList>

#include <utility>

// The simulated biometric board: reads the packets of the biometric packet
// builder (command 140 from firmware 6 on, 120 before;
// platform/zarvo/BiometriaVestrel.md) and prepares the answer the monitor then
// asks for (240, or 220 before firmware 6).
namespace sim {

bool pacoteBio(Contexto &c);
// What the board hands back for a fetched user (reply 231): the builder's
// user record, or on a Sagem board (LM) its own buffer: byte 0, the 16-digit
// number as 8 bytes (each pair of digits read as hexadecimal, plus one) at 1,
// template A at 17 and template B at 273, 256 bytes each.
QByteArray registroBuscado(const SimTerminal &t, const QByteArray &usuario, const UsuarioBio &u);
// A builder packet of an older board (command 120): read as above, answered
// in the 17-byte form (220: the status, then the data).
bool pacoteBioAntigo(Contexto &c);
// The users a scenario gives the board from the start, as if each had been
// included with two templates: 404 bytes each (256 on a Sagem board), made
// from the user number, so that the same number always has the same
// fingerprints (templatesPreCarregados). A number the board holds already is
// left as it is.
void preCarregarUsuarios(SimTerminal &t, const QStringList &usuarios);
std::pair<QByteArray, QByteArray> templatesPreCarregados(
    const SimTerminal &t, const QString &usuario);

} // namespace sim
