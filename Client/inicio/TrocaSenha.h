#pragma once

#include "ErroBanco.h"

#include <QString>

#include <optional>

class IContextoSeguranca;

// The rules and the save of the password change window, without the window.
namespace TrocaSenha {

// A refused password: the message, its icon, and whether both boxes are
// emptied (all refusals but the mismatch).
struct Recusa
{
    qint32 texto;
    qint32 icone;
    bool limpar;
};

// The first rule the new password and its confirmation break, in the
// window's order: the two differ (letter case counts), empty or with a
// quote, length, strength, reuse, only blanks. A rule that cannot be read
// refuses with its own message.
std::optional<Recusa> Verificar(
    IContextoSeguranca &contexto, const QString &nova, const QString &confirmacao);

// What a save did.
enum class Gravacao { Gravada, SemOperador };

// Stores the password for the session's operator in its stored form
// (enciphered when the policy enciphers credentials), stamps the change,
// clears the must-change mark and the failure count, and enters it in the
// password history, all in one transaction. SemOperador when the session's
// operator has no row (nothing is written).
struct ResultadoGravacao
{
    platform::database::ErroBanco erro;
    Gravacao gravacao = Gravacao::Gravada;
};
[[nodiscard]] ResultadoGravacao Gravar(IContextoSeguranca &contexto, const QString &senha);

// A change is still due: the password must be changed or has expired (also
// when the policy cannot say). Closing the window then ends the program.
bool AindaDevida(IContextoSeguranca &contexto);

} // namespace TrocaSenha
