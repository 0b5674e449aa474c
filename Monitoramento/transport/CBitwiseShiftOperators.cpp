/*
 * Does unsigned 32-bit shifts by multiplying and dividing with a table of powers of two, which the
 * constructor fills and the other methods only read. The wider conversions are built from the byte
 * ones: a double word splits into two words and each word into two bytes, high half first, so the
 * byte methods hold the digit rules for every size.
 */
#include "transport/CBitwiseShiftOperators.h"

#include "transport/ErroZarvo.h"

namespace {

const QString OrigemShift = QStringLiteral("CBitwiseShiftOperators");

void exigirTamanho(const QString &bits, qsizetype tamanho)
{
    if (bits.size() != tamanho)
        throw ErroZarvo(ErroZarvo::ArgumentoInvalido, OrigemShift,
            QStringLiteral("a bit text of %1 characters was given where %2 are needed")
                .arg(bits.size())
                .arg(tamanho));
}

} // namespace

CBitwiseShiftOperators::CBitwiseShiftOperators()
{
    for (int i = 0; i < 32; ++i)
        m_potencias[i] = quint32(1) << i;
}

quint32 CBitwiseShiftOperators::LShift(quint32 valor, qint32 bits) const
{
    if (bits <= 0)
        return valor;
    if (bits > 31)
        return 0;
    // Keeps only the bits that stay below bit 31 after the shift, so the product cannot overflow.
    // For a shift of 4 these are bits 0 to 26; bit 27, which lands on bit 31, is added separately.
    const quint32 baixos = valor & (m_potencias[31 - bits] - 1);
    quint32 r = baixos * m_potencias[bits];
    if (valor & m_potencias[31 - bits])
        r |= m_potencias[31];
    return r;
}

quint32 CBitwiseShiftOperators::RShift(quint32 valor, qint32 bits) const
{
    if (bits < 1)
        return valor;
    if (bits > 31)
        return 0;
    // Bit 31 is left out of the division and put back at its new place: 0x80000000 shifted by 4
    // gives 0x08000000.
    quint32 r = (valor & ~m_potencias[31]) / m_potencias[bits];
    if (valor & m_potencias[31])
        r |= m_potencias[31 - bits];
    return r;
}

quint8 CBitwiseShiftOperators::GetByte(const QString &bits) const
{
    exigirTamanho(bits, 8);
    int soma = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = bits.at(i);
        // isDigit() also accepts the digits of other scripts, which lie above '9' and would give
        // wrong weights.
        if (!c.isDigit() || c.unicode() > '9')
            throw ErroZarvo(13, OrigemShift, QStringLiteral("'%1' is not a digit").arg(c));
        // Digits above 1 are accepted and weighted too: "00000020" gives 4, while "20000000" adds
        // up to 256 and raises Estouro below.
        soma += (c.unicode() - '0') * int(m_potencias[7 - i]);
    }
    if (soma > 255)
        throw ErroZarvo(
            ErroZarvo::Estouro, OrigemShift, QStringLiteral("%1 does not fit a byte").arg(bits));
    return quint8(soma);
}

quint16 CBitwiseShiftOperators::GetWord(const QString &bits) const
{
    exigirTamanho(bits, 16);
    return quint16(GetByte(bits.left(8)) << 8 | GetByte(bits.mid(8)));
}

quint32 CBitwiseShiftOperators::GetDWord(const QString &bits) const
{
    exigirTamanho(bits, 32);
    return quint32(GetWord(bits.left(16))) << 16 | GetWord(bits.mid(16));
}

QString CBitwiseShiftOperators::GetBinFromByte(quint8 valor) const
{
    QString r;
    for (int i = 7; i >= 0; --i)
        r += (valor & m_potencias[i]) ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

QString CBitwiseShiftOperators::GetBinFromWord(quint16 valor) const
{
    return GetBinFromByte(quint8(valor >> 8)) + GetBinFromByte(quint8(valor & 0xFF));
}

QString CBitwiseShiftOperators::GetBinFromDword(quint32 valor) const
{
    return GetBinFromWord(quint16(valor >> 16)) + GetBinFromWord(quint16(valor & 0xFFFF));
}
