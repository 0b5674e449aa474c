#pragma once

#include "ErroBanco.h"
#include "SessaoOperador.h"
#include "modPortarisClientGlobal.h"

#include <QString>

#include <chrono>
#include <optional>

class ContextoCliente;
class IContextoCadastro;

// What the login sequence asks of the windows.
class IJanelasLogin
{
public:
    virtual ~IJanelasLogin() = default;
    // The logon window, modal: true once it accepted an operator (the
    // session is then filled), false when it was cancelled or closed.
    virtual bool MostrarLogon() = 0;
    // The password change window, modal. Left while a change is still due,
    // it ends the program (the context's Encerrado() then says so).
    virtual void MostrarTrocaSenha() = 0;
    // The main window, made now if it does not exist yet, with the
    // operator's name appended to its caption.
    virtual void MostrarOperadorNoTitulo() = 0;
};

// Who works in this run: the login sequence, the checks of the logon
// window, the station row of MaquinasConectadas, and the rights of an
// operator over access locations and time zones.
namespace modOperador {

// The login sequence: true when the program may go on to the main window
// (an operator logged in, or no operator is registered at all), false when
// the logon was cancelled or refused, or the program ended inside it.
//
// Whenever an operator with a login and a password exists, the logon is
// asked, even when every one of them is blocked for the present period
// (they are refused): only an installation without operators starts with
// the administrator's rights unasked. A login without tries left is refused
// before any password change, and the station row is written only once the
// operator is accepted.
bool EfetuarLogin(ContextoCliente &contexto, IJanelasLogin &janelas);

// The OK of the logon window: the operator whose login and password are the
// typed ones. On a mismatch, text 2804, one more failure against the typed
// login, and the lock audit when no tries are left; nullopt.
std::optional<SessaoOperador> ConferirCredenciais(
    ContextoCliente &contexto, const QString &nome, const QString &senha);

// The station's name: the host name, at most 15 characters, trimmed.
QString NomeComputador();

// Writes the station row of this run (the station, the login as stored, the
// time, the station's address), notes it on this machine (NotaEstacao) and
// keeps it in the context. The rows that runs gone from this machine could
// not delete are deleted first.
// esperaMs, when given, bounds the wait for the table another connection
// holds.
[[nodiscard]] platform::database::ErroBanco RegistrarEstacao(
    ContextoCliente &contexto, int esperaMs = -1);
// A start that could not write the row (another connection held the table,
// the server was away) tries again every intervalo while the program runs,
// each try waiting EsperaEstacaoPendenteMs at most, until the row is written.
void RegistrarEstacaoDepois(ContextoCliente &contexto, std::chrono::milliseconds intervalo);
inline constexpr int IntervaloEstacaoPendenteMs = 5000;
inline constexpr int EsperaEstacaoPendenteMs = 200;
// Deletes the station row this run wrote, and no other; nothing when none.
[[nodiscard]] platform::database::ErroBanco RemoverEstacao(ContextoCliente &contexto);

// Whether the session's operator may use an access location or a time zone:
// yes when no employee has a level that administers them (every level but 1
// and 4), else only those listed for the operator. nullopt when the
// database fails.
std::optional<bool> OperadorPodeLiberarLocal(IContextoCadastro &contexto, qint32 codLocal);
std::optional<bool> OperadorPodeLiberarZonaDeTempo(IContextoCadastro &contexto, qint32 codZona);

// The operators a location or a time zone may list as allowed to release
// it: employees with a login and a password whose level is 3, 6, 7, 2 or 5,
// by name, with COD_PESSOA as each entry's data.
modPortarisClientGlobal::FonteCombo FonteOperadoresLiberacao();

} // namespace modOperador
