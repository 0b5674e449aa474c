#pragma once

#include <Conexao.h>

#include <QString>

// The monitor's removal of a card's fingerprint user from the biometric
// terminals, through the template queue both programs share
// (shared/FilaTemplates.h), with the monitor's rule on exempt cards: one
// removal request (Acao 1, template "a") per terminal of a family that uses
// biometrics, for the card whose NUM_CARTAO is given and whose SemDigital is
// 0 or unset (a card registered without the column needs its finger like any
// other, so its user must leave the terminals too), unless that terminal already has a pending
// removal of the card's user (its CodigoDeBarras). Families by Zarvos.EquipamentoBiometria: 1, 3,
// 5, 6 TemplatesHamster; 7 TemplatesHamsterCama; 8 TemplatesHamsterSagem. Callers queue all three,
// in this order. The result carries the database's error, or the number of rows queued.
namespace modGlobal {

// Templates per fingerprint user (1 or 2), one value for the whole program:
// the terminal loaded last sets it, and the maintenance links read it.
inline qint16 QtdeTemplatesBio = 0;

platform::database::Execucao EnfileirarExclusaoHamster(
    platform::database::Conexao &conexao, const QString &cartao);
platform::database::Execucao EnfileirarExclusaoCama(
    platform::database::Conexao &conexao, const QString &cartao);
platform::database::Execucao EnfileirarExclusaoSagem(
    platform::database::Conexao &conexao, const QString &cartao);

// The same removal requests, in the tables of all three families, for the
// card whose CodigoDeBarras is given: the code a terminal reads and its board
// knows the user by. Code that holds what a terminal read (a card dropped
// into the urn, a visitor's exit) queues with this: looking that code up as a
// NUM_CARTAO finds no card, or another card, when the two differ.
platform::database::Execucao EnfileirarExclusaoCodigoDeBarras(
    platform::database::Conexao &conexao, const QString &codigoDeBarras);

// A user the maintenance window received from terminal `terminal`, stored in
// the stored-user table named (UsuariosBio, UsuariosBioCama or
// UsuariosBioSagem, any case; any other name is refused) and marked present
// in that terminal. Cards compare as numbers ("00123" is card 123); an empty
// card is card 0. A card nobody holds is stored only when it is some
// terminal's master card, and only a card of Cartoes is stored at all; a card
// already stored is updated. The row keeps the card's CodigoDeBarras, which
// the references to Cartoes and the write-off compare with. One transaction:
// the user and its presence are stored together or not at all.
// linhasAfetadas: 1 stored, 0 not stored (not an error).
platform::database::Execucao GravarUsuarioBioRecebido(platform::database::Conexao &conexao,
    qint32 terminal, const QString &master, const QString &cartao, const QString &senha,
    const QByteArray &template1, const QByteArray &template2, const QString &dataHoraCadastro,
    const QString &tabela);

} // namespace modGlobal
