#pragma once

#include <QString>

// 32-bit shifts without sign trouble and numbers to and from texts of the
// digits 0 and 1 (bit texts, most significant bit first), used to build and
// read the terminals' bit-field settings.
class CBitwiseShiftOperators
{
public:
    CBitwiseShiftOperators();

    // Shifted within 32 bits; bits past bit 31 are dropped. The value itself
    // for a count of 0 or less, 0 for a count above 31.
    quint32 LShift(quint32 valor, qint32 bits) const;
    // Zeros come in from bit 31. The value itself for a count below 1, 0 for
    // a count above 31.
    quint32 RShift(quint32 valor, qint32 bits) const;

    // Texts of exactly 8, 16 or 32 characters, each a digit weighted by its
    // power of two; another length raises ErroZarvo(5), a character that is
    // no digit ErroZarvo(13), a sum that does not fit ErroZarvo(6).
    quint8 GetByte(const QString &bits) const;
    quint16 GetWord(const QString &bits) const;
    quint32 GetDWord(const QString &bits) const;
    QString GetBinFromByte(quint8 valor) const;
    QString GetBinFromWord(quint16 valor) const;
    QString GetBinFromDword(quint32 valor) const;

private:
    quint32 m_potencias[32];
};
