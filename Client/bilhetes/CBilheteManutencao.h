#pragma once

#include "CBilhete.h"

#include <QByteArray>

// Turns the 16 bytes of one diskette record into a CBilhete.
class CBilheteManutencao
{
public:
    static constexpr int TamanhoRegistro = 16;

    // Whether the 16 bytes are a record: not an empty slot of zeros, and the
    // last byte the exclusive-or of the fifteen before it.
    static bool RegistroValido(const QByteArray &registro);

    // Fills the five texts from a record that passed the check.
    bool DiskToBil(const QByteArray &registro, CBilhete &bilhete) const;

private:
    static QString cartao(const QByteArray &registro);
};
