#pragma once

#include <QString>

class ContextoCliente;
class QWidget;

// How the people registers open the fingerprint enrolment for one person,
// through the window registry, so that they build without it: the window
// declared as "frmHamster" is made with the main window as its owner, given
// the person (name, card bar code, COD_PESSOA as text) through its invokable
// CadastroFuncionario, then shown modeless and brought to the front, or
// modally. An enrolment window already open closes first (one per run).
// False when the program has no such window.
namespace AberturaCadastroBiometria {

inline constexpr auto Janela = "frmHamster";

bool Disponivel();
bool Abrir(ContextoCliente &contexto, QWidget *origem, const QString &nome, const QString &cartao,
    const QString &codigo, bool modal);
// The same for a stored person: the terminals know him by his card's bar
// code, read here; without a stored card, the card as the register shows
// it. A database failure is shown and opens nothing.
bool AbrirPessoa(ContextoCliente &contexto, QWidget *origem, const QString &nome, qint32 codPessoa,
    const QString &cartaoMostrado, bool modal);

} // namespace AberturaCadastroBiometria
