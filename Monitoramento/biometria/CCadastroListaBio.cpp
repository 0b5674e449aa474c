/*
 * Works out the highest card number for a terminal's card format and checks list entries against
 * it, the first broken rule deciding the code returned.
 */
#include "biometria/CCadastroListaBio.h"

#include <cmath>

void CCadastroListaBio::setNumeroDigitos(qint32 n)
{
    m_numeroDigitos = n;
    // Four digits give 10^4 - 1 = 9999; PadraoVestrel gives 65000 whatever n is.
    m_limite = PadraoVestrel ? 65000.0 : (n > 0 ? std::pow(10.0, n) - 1 : 0.0);
}

qint16 CCadastroListaBio::ConsistirDados(const CUsrListaBio &item, qint32 numeroZarvo, bool) const
{
    // Counts surrounding spaces too, as trimming comes later.
    if (item.Cartao.size() > m_numeroDigitos)
        return 2;
    if (item.Nome.size() > 40)
        return 1;
    if (item.numeroZarvo != numeroZarvo)
        return 3;
    const QString cartao = item.Cartao.trimmed();
    if (cartao.isEmpty())
        return 4;
    bool numerico = false;
    const double valor = cartao.toDouble(&numerico);
    if (!numerico)
        return 5;
    return valor > m_limite ? 7 : 0;
}
