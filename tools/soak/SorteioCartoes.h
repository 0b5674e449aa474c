#pragma once

#include <QtGlobal>

#include <map>

// The card the run presents at a terminal. A terminal stamps a card with its
// clock to the second, and the ledger counts two passages of one person at
// one terminal in the same second as a passage stored twice; a draw that
// gave the same card to the same terminal twice within a second would put
// two true passages there. The card drawn goes, unless that terminal had it
// within the last IntervaloMinimoMs: then the next card along goes, so that
// the draw takes nothing more from the run's seed.
class SorteioCartoes
{
public:
    static constexpr qint64 IntervaloMinimoMs = 2000;

    // The cards primeiro up to primeiro + quantos - 1.
    SorteioCartoes(int primeiro, int quantos);

    // The card to present at the terminal, given the card drawn and the
    // moment (ms of any steady clock); remembers it.
    int Cartao(int terminal, int sorteado, qint64 agoraMs);

private:
    int m_primeiro;
    int m_quantos;
    // By terminal, the cards presented within the last interval and when.
    std::map<int, std::map<int, qint64>> m_recentes;
};
