#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <stdexcept>

// The line scrambler of the scrambled time-and-attendance export files
// ("crv"): each line is written scrambled, two bytes longer, and only
// DecriptaXor2B reads it back. This is obfuscation, not protection: the
// start value stands in clear ahead of every text and the masks are fixed
// here, so anyone with this header reads the texts back. Never use it for a
// secret. The texts are bytes of the ANSI code page,
// as they stand in the file: any code 0 to 255 can come out, NUL, CR and LF
// included. The class keeps no state; every instance gives the same results.
//
// The step constants below are part of the file format: every program that
// writes or reads these files must use the same values, and they must never
// change once files exist.
class cCriptaDecripta
{
public:
    // The one-byte sequence: v -> v * Multiplicador mod Modulo, on 16-bit
    // values. The modulus is prime and the multiplier below it, so a value
    // that is not 0 never steps to 0, and (Modulo - 1) * Multiplicador
    // stays inside 16 bits.
    static constexpr qint16 Multiplicador = 173;
    static constexpr qint16 Modulo = 181;
    // The one-byte start values run from 1 to this bound, so that the start
    // character (value + 32) is printable and not the space.
    static constexpr qint16 LimiteInicio = 94;
    // The mask of CriptoLertsev, 16 characters.
    static constexpr char MascaraSenha[] = "Vq7#Lp2!Zr9$Kt4&";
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
    // The next value of the one-byte sequence.
    static qint16 Sequencia(qint16 aiAtual);

    // The printable one-byte variant: a start character, then each byte
    // moved along the 95 printable ASCII characters by the running value.
    // Only printable input comes back as it went in. CriptaVB is the same.
    QByteArray Cripta(const QByteArray &asDecriptado) const;
    QByteArray CriptaVB(const QByteArray &asDecriptado) const { return Cripta(asDecriptado); }
    // With a given start value (1 to LimiteInicio).
    static QByteArray Cripta(const QByteArray &asDecriptado, qint16 inicio);
    // Replaces the text by its unscrambled form; always 0.
    // std::invalid_argument for the empty text.
    qint16 Decripta(QByteArray &asCriptado) const;
    // The unscrambled text, the argument left alone.
    QByteArray DecriptaVB(const QByteArray &asCriptado) const;

    // XORs a text of exactly 16 bytes with the fixed mask, in place: 0. Any
    // other length: 1, the text unchanged. Applied twice it gives the text
    // back.
    qint16 CriptoLertsev(QByteArray &asSenha) const;
    // Two upper-case hexadecimal digits per byte of the value's text (in
    // the ANSI code page; a byte array as it is).
    static QString Bin2Asc(const QVariant &asInput);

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
