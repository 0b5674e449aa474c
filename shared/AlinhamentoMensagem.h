#pragma once

// How a line of a terminal's display message stands, as stored with the
// message (Mensagens.AlinhamentoL1, AlinhamentoL2) and as sent to the
// terminal: the administration program and the monitor read the same codes.
namespace AlinhamentoMensagem {

constexpr int Esquerda = 1;
constexpr int Centro = 2;
constexpr int Direita = 3;

// The code after this one, as the alignment button cycles it: left, centre,
// right, left again (any other code starts at left).
constexpr int Proximo(int codigo)
{
    return codigo >= Esquerda && codigo <= Direita ? codigo % Direita + 1 : Esquerda;
}

} // namespace AlinhamentoMensagem
