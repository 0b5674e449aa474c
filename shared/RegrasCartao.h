#pragma once

#include "CCartaoProvisorio.h"

#include <ResultadoBanco.h>

#include <QString>

namespace platform::database {
class Conexao;
}

// Whether a card may be given to a person, as the employee and the visitor
// registers both check it before a save: held by someone else, missing from
// the card register, kept for offline use, lent as a provisional card, or a
// terminal's master card. Runs on the caller's connection (inside its
// transaction when one is open) and shows nothing; a database failure is
// returned as such, never read as "available" or "not a master card".
//
// A master card is compared as a number (ChaveCartao): a terminal whose
// master card is stored as "0012" refuses card 12 and keypad password 12.
class RegrasCartao
{
public:
    // What CartaoDisponivel finds.
    enum class Disponibilidade {
        Disponivel = 0, // no number, this person's card, or a free card
        DeOutraPessoa = 1, // another person holds it
        Inexistente = 2, // no card of the register has this number
        SomenteOffline = 3, // free, but kept for offline use only
    };

    // "Now" for the provisional cards from relogio (the system's clock when
    // none is given).
    explicit RegrasCartao(
        platform::database::Conexao &conexao, CCartaoProvisorio::Relogio relogio = {});

    // Whether the card numero may be given to the person (0 for one not yet
    // stored).
    [[nodiscard]] platform::database::ResultadoBanco<Disponibilidade> CartaoDisponivel(
        qint32 pessoa, const QString &numero);
    // True when the card is not a terminal's master card (an empty one is
    // not).
    [[nodiscard]] platform::database::ResultadoBanco<bool> ValidarCartaoMaster(
        const QString &cartao);
    // True when the keypad password may be used: empty, or a positive number
    // that is no terminal's master card. A password of zeros never may.
    [[nodiscard]] platform::database::ResultadoBanco<bool> ValidarSenhaAcessoMaster(
        const QString &senha);
    // True when the card may be given to the visitor: empty, or not lent as
    // a provisional card whose end lies ahead, a card of the register that
    // is free or the visitor's own and not for offline use only, and no
    // terminal's master card.
    [[nodiscard]] platform::database::ResultadoBanco<bool> ValidarCartao(
        qint32 visitante, const QString &cartao);
    // True when the card is free and kept for offline use only (and for an
    // empty number, which the visitor checks never pass here).
    [[nodiscard]] platform::database::ResultadoBanco<bool> CartaoSomenteOffline(
        const QString &cartao);

private:
    [[nodiscard]] platform::database::ResultadoBanco<qint64> contar(
        const QString &sql, const QVariantList &valores);
    // The cards of the number that are free or the person's, with that
    // offline switch.
    [[nodiscard]] platform::database::ResultadoBanco<qint64> cartoesLivresOuDe(
        const QString &numero, qint32 pessoa, bool offline);
    // Whether no terminal has the number (decimal, ChaveCartao) as master
    // card.
    [[nodiscard]] platform::database::ResultadoBanco<bool> nenhumTerminalComMaster(
        const QString &numero);

    platform::database::Conexao &m_conexao;
    CCartaoProvisorio::Relogio m_relogio;
};
