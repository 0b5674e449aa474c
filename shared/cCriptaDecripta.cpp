/*
 * Scrambles and restores bytes with a running value that is multiplied modulo a prime after each
 * byte. The start value goes ahead of the text, as one character in the printable variant and two
 * bytes in the XOR variant, and the reading side takes it from there to repeat the same sequence.
 * Writer and reader must therefore use a value first and step it afterwards, once per byte.
 * CriptoLertsev, with its fixed mask, and Bin2Asc take no part in this.
 */
#include "cCriptaDecripta.h"

#include "AnsiCodePage.h"

#include <QRandomGenerator>

qint32 cCriptaDecripta::Sequencia2B(qint32 aiAtual)
{
    // Computed wide: a value from outside the sequence must not overflow.
    return static_cast<qint32>((static_cast<qint64>(aiAtual) * Multiplicador2B) % Modulo2B);
}

QByteArray cCriptaDecripta::CriptaXor2B(const QByteArray &asDecriptado) const
{
    // The upper bound of bounded is exclusive, hence the + 1. Zero is left out because the
    // sequence would stay at 0 and the text would be written unchanged.
    const auto inicio
        = static_cast<quint16>(QRandomGenerator::system()->bounded(1, LimiteInicio2B + 1));
    return CriptaXor2B(asDecriptado, inicio);
}

QByteArray cCriptaDecripta::CriptaXor2B(const QByteArray &asDecriptado, quint16 inicio)
{
    QByteArray resultado;
    resultado.reserve(asDecriptado.size() + 2);
    resultado.append(static_cast<char>(inicio >> 8));
    resultado.append(static_cast<char>(inicio & 0xFF));
    qint32 s = inicio;
    for (char c : asDecriptado) {
        // With start 1 the bytes 41 42 (hex) become 00 01 40 E5: 41 XOR 01 is 40, then the value
        // steps to 16807 (hex 41A7) and 42 XOR A7 is E5.
        resultado.append(static_cast<char>(static_cast<quint8>(c) ^ static_cast<quint8>(s & 0xFF)));
        s = Sequencia2B(s);
    }
    return resultado;
}

QByteArray cCriptaDecripta::DecriptaXor2B(const QByteArray &asCriptado) const
{
    if (asCriptado.size() < 2)
        throw std::invalid_argument("a scrambled line holds at least its two start bytes");
    // The casts keep bytes from 128 up positive where char is signed; otherwise the start value
    // would come out wrong.
    qint32 s = static_cast<quint8>(asCriptado[0]) * 256 + static_cast<quint8>(asCriptado[1]);
    QByteArray resultado;
    resultado.reserve(asCriptado.size() - 2);
    for (qsizetype i = 2; i < asCriptado.size(); ++i) {
        resultado.append(
            static_cast<char>(static_cast<quint8>(asCriptado[i]) ^ static_cast<quint8>(s & 0xFF)));
        s = Sequencia2B(s);
    }
    return resultado;
}

namespace {

constexpr int kPrimeiroImprimivel = 32;
constexpr int kImprimiveis = 95;
constexpr qsizetype kTamanhoSenha = 16;

} // namespace

qint16 cCriptaDecripta::Sequencia(qint16 aiAtual)
{
    return static_cast<qint16>((static_cast<qint32>(aiAtual) * Multiplicador) % Modulo);
}

QByteArray cCriptaDecripta::Cripta(const QByteArray &asDecriptado) const
{
    const auto inicio
        = static_cast<qint16>(QRandomGenerator::system()->bounded(1, LimiteInicio + 1));
    return Cripta(asDecriptado, inicio);
}

QByteArray cCriptaDecripta::Cripta(const QByteArray &asDecriptado, qint16 inicio)
{
    QByteArray resultado;
    resultado.reserve(asDecriptado.size() + 1);
    resultado.append(static_cast<char>(inicio + kPrimeiroImprimivel));
    qint16 s = inicio;
    for (char c : asDecriptado) {
        // The remainder keeps the sign: a control character comes out as
        // another one (1 to 31), never as a printable one.
        const int soma = s + static_cast<quint8>(c) - kPrimeiroImprimivel;
        // With start 1, "AA" becomes "!B0": the first A gives 1 + 65 - 32 = 34 and code 66; the
        // value steps to 173, so the second gives 206, remainder 16 and code 48.
        resultado.append(static_cast<char>(kPrimeiroImprimivel + soma % kImprimiveis));
        s = Sequencia(s);
    }
    return resultado;
}

QByteArray cCriptaDecripta::DecriptaVB(const QByteArray &asCriptado) const
{
    if (asCriptado.isEmpty())
        throw std::invalid_argument("a scrambled text holds at least its start character");
    auto s = static_cast<qint16>(static_cast<quint8>(asCriptado[0]) - kPrimeiroImprimivel);
    QByteArray resultado;
    resultado.reserve(asCriptado.size() - 1);
    for (qsizetype i = 1; i < asCriptado.size(); ++i) {
        int d = (static_cast<quint8>(asCriptado[i]) - kPrimeiroImprimivel - s) % kImprimiveis;
        // A remainder takes the sign of the dividend. For the 0 of "!B0", 48 - 32 - 173 is -157,
        // remainder -62; adding 95 gives 33, code 65, the A again.
        if (d < 0)
            d += kImprimiveis;
        resultado.append(static_cast<char>(kPrimeiroImprimivel + d));
        s = Sequencia(s);
    }
    return resultado;
}

qint16 cCriptaDecripta::Decripta(QByteArray &asCriptado) const
{
    // An empty text throws inside DecriptaVB, before the assignment, so the argument is then
    // unchanged.
    asCriptado = DecriptaVB(asCriptado);
    return 0;
}

qint16 cCriptaDecripta::CriptoLertsev(QByteArray &asSenha) const
{
    if (asSenha.size() != kTamanhoSenha)
        return 1;
    // The bound also keeps out the terminating NUL of MascaraSenha.
    for (qsizetype i = 0; i < kTamanhoSenha; ++i)
        asSenha[i] = static_cast<char>(asSenha[i] ^ MascaraSenha[i]);
    return 0;
}

QString cCriptaDecripta::Bin2Asc(const QVariant &asInput)
{
    // A byte array is taken directly, since toString would decode it as UTF-8 and could alter its
    // bytes. The bytes 0A FF give "0AFF".
    const QByteArray bytes = asInput.typeId() == QMetaType::QByteArray
        ? asInput.toByteArray()
        : platform::AnsiCodePage::fromUnicode(asInput.toString());
    return QString::fromLatin1(bytes.toHex().toUpper());
}
