#include "cCriptaDecripta.h"

#include <QRandomGenerator>

qint32 cCriptaDecripta::Sequencia2B(qint32 aiAtual)
{
    // Computed wide: a value from outside the sequence must not overflow.
    return static_cast<qint32>((static_cast<qint64>(aiAtual) * Multiplicador2B) % Modulo2B);
}

QByteArray cCriptaDecripta::CriptaXor2B(const QByteArray &asDecriptado) const
{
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
        resultado.append(static_cast<char>(static_cast<quint8>(c) ^ static_cast<quint8>(s & 0xFF)));
        s = Sequencia2B(s);
    }
    return resultado;
}

QByteArray cCriptaDecripta::DecriptaXor2B(const QByteArray &asCriptado) const
{
    if (asCriptado.size() < 2)
        throw std::invalid_argument("a scrambled line holds at least its two start bytes");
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
