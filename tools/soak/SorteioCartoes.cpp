#include "SorteioCartoes.h"

#include <iterator>

SorteioCartoes::SorteioCartoes(int primeiro, int quantos)
    : m_primeiro(primeiro)
    , m_quantos(quantos > 0 ? quantos : 1)
{ }

int SorteioCartoes::Cartao(int terminal, int sorteado, qint64 agoraMs)
{
    std::map<int, qint64> &recentes = m_recentes[terminal];
    for (auto it = recentes.begin(); it != recentes.end();)
        it = agoraMs - it->second >= IntervaloMinimoMs ? recentes.erase(it) : std::next(it);
    int cartao = sorteado;
    // Round the cards once at most: were all of them recent, the last one
    // tried goes.
    for (int i = 0; i < m_quantos && recentes.count(cartao) != 0; ++i)
        cartao = m_primeiro + (cartao - m_primeiro + 1) % m_quantos;
    recentes[cartao] = agoraMs;
    return cartao;
}
