#pragma once

#include <Conexao.h>

#include <QString>

// The removal of a card's fingerprint user from the biometric terminals: one
// removal request (Acao 1, template "a") per terminal of a family that uses
// biometrics, for the card whose NUM_CARTAO is given and whose SemDigital is
// 0 or unset (a card registered without the column needs its finger like any
// other, so its user must leave the terminals too), unless that terminal already has a pending removal of the card's user
// (its CodigoDeBarras). Families by Zarvos.EquipamentoBiometria: 1, 3, 5, 6
// TemplatesHamster; 7 TemplatesHamsterCama; 8 TemplatesHamsterSagem.
// Callers queue all three, in this order. The result carries the database's
// error, or the number of rows queued.
namespace modGlobal {

platform::database::Execucao EnfileirarExclusaoHamster(platform::database::Conexao &conexao, const QString &cartao);
platform::database::Execucao EnfileirarExclusaoCama(platform::database::Conexao &conexao, const QString &cartao);
platform::database::Execucao EnfileirarExclusaoSagem(platform::database::Conexao &conexao, const QString &cartao);

} // namespace modGlobal
