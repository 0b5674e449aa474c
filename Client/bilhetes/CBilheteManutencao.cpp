/*
 * Decodes a 16-byte diskette record into the texts of a CBilhete, counting byte positions from 1.
 * RegistroValido has to pass first, because DiskToBil reads the bytes without checking the size.
 */
#include "CBilheteManutencao.h"

namespace {

int byteDe(const QByteArray &registro, int numero)
{
    // Through quint8 a byte of 0xFF reads as 255, even where char is signed.
    return quint8(registro.at(numero - 1));
}

} // namespace

bool CBilheteManutencao::RegistroValido(const QByteArray &registro)
{
    if (registro.size() != TamanhoRegistro)
        return false;
    quint8 x = 0;
    bool algum = false;
    for (int i = 1; i <= 15; ++i) {
        x ^= quint8(byteDe(registro, i));
        algum = algum || byteDe(registro, i) != 0;
    }
    // Sixteen zeros also satisfy the exclusive-or, so algum is what rejects an empty slot.
    return algum && byteDe(registro, 16) == x;
}

bool CBilheteManutencao::DiskToBil(const QByteArray &registro, CBilhete &bilhete) const
{
    bilhete.setTipo(QStringLiteral("%1").arg(byteDe(registro, 1), 3, 10, QLatin1Char('0')));
    // The century turns at 90: 90 gives 1990, 89 gives 2089.
    const int ano
        = byteDe(registro, 4) > 89 ? 1900 + byteDe(registro, 4) : 2000 + byteDe(registro, 4);
    bilhete.setData(
        QStringLiteral("%1/%2/%3").arg(byteDe(registro, 2)).arg(byteDe(registro, 3)).arg(ano));
    bilhete.setHora(QStringLiteral("%1:%2").arg(byteDe(registro, 5)).arg(byteDe(registro, 6)));
    bilhete.setZarvo(QString::number(byteDe(registro, 15)));
    bilhete.setCartao(cartao(registro));
    return true;
}

QString CBilheteManutencao::cartao(const QByteArray &registro)
{
    // Packed decimal digits, two a byte, high half first: a byte's two
    // hexadecimal digits are its two decimal ones.
    QString digitos;
    // A byte of 0x12 gives "12"; eight bytes fill the card's 16 places exactly.
    for (int i = 7; i <= 14; ++i)
        digitos += QStringLiteral("%1").arg(byteDe(registro, i), 2, 16, QLatin1Char('0')).toUpper();
    return digitos;
}
