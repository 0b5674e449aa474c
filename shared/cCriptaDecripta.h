#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <stdexcept>

// The line scrambler of the scrambled time-and-attendance export files
// ("crv"): each line is written scrambled, two bytes longer, and only
// DecriptaXor2B reads it back. The texts are bytes of the ANSI code page,
// as they stand in the file: any code 0 to 255 can come out, NUL, CR and LF
// included. The class keeps no state; every instance gives the same results.
//
// The step constants below are part of the file format: every program that
// writes or reads these files must use the same values, and they must never
// change once files exist.
class cCriptaDecripta
{
public:
    // The two-byte sequence: v -> v * Multiplicador2B mod Modulo2B. The
    // modulus is prime and the multiplier below it, so a value that is not 0
    // never steps to 0; every product of a value below the modulus stays
    // inside 32 bits.
    static constexpr qint32 Multiplicador2B = 16807;
    static constexpr qint32 Modulo2B = 65521;
    // The start values are drawn from 1 to this bound (below the modulus and
    // below 65,536, so that they fit the two leading bytes).
    static constexpr qint32 LimiteInicio2B = 65000;

    // The next value of the two-byte sequence.
    static qint32 Sequencia2B(qint32 aiAtual);

    // The line scrambled with a fresh random start value: the start value's
    // high and low byte, then each byte XOR the low byte of the running
    // value.
    QByteArray CriptaXor2B(const QByteArray &asDecriptado) const;
    // The same with a given start value (1 to LimiteInicio2B), for a reader
    // that must reproduce a line.
    static QByteArray CriptaXor2B(const QByteArray &asDecriptado, quint16 inicio);
    // The line back; std::invalid_argument for fewer than two bytes.
    QByteArray DecriptaXor2B(const QByteArray &asCriptado) const;
};
