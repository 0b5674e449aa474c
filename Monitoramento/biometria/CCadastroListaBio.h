#pragma once

#include "biometria/CUsrListaBio.h"

#include <vector>

// The register of the cards on a terminal's list without fingerprint, with
// the card limit of the terminal's card format. This program keeps no such
// register: its record operations find and change nothing, so a list built
// from it is never complete and never sent.
class CCadastroListaBio
{
public:
    bool PadraoVestrel = false; // set before the digits: the limit depends on it

    qint32 NumeroDigitos() const { return m_numeroDigitos; }
    // 65000 with the maker's standard form, else n nines (none for 0 digits).
    void setNumeroDigitos(qint32 n);
    double LimiteCartao() const { return m_limite; }

    bool InserirNovoUsr(const CUsrListaBio &) { return false; }
    bool EditarUsr(const CUsrListaBio &) { return false; }
    bool ExcluirUsr(const CUsrListaBio &) { return false; }
    bool RetornarTodosUsr(std::vector<CUsrListaBio> &, qint32, bool) { return false; }
    bool ExcluirTodosUsuarios(qint32) { return false; }
    qint32 RetornarTotalUsuariosLista(qint32) { return 0; }
    bool CopiarListaBioBD(qint32, qint32) { return false; }
    // 0 when the item is valid for the terminal, else the first failed rule:
    // 2 card longer than the digits, 1 name above 40, 3 another terminal,
    // 4 blank card, 5 card not numeric, 7 card above the limit.
    qint16 ConsistirDados(const CUsrListaBio &item, qint32 numeroZarvo, bool cartaoExistente) const;

private:
    qint32 m_numeroDigitos = 0;
    double m_limite = 0;
};
