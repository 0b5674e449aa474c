#pragma once

#include "IContextoSeguranca.h"
#include "comum/modGlobalTabelas.h"
#include "terminal/ContextoTerminal.h"

#include <QString>

#include <array>
#include <memory>

class GravadorRegistros;
namespace Posteron {
class IEmailControl;
}

// What the polling engine takes from the run beyond what its terminal
// objects take: the security policy and operator of the run, the one writer
// of what happens at the terminals, the event library's event-driven
// object, the e-mail component and its server, and the event types' table.
class ContextoMotor : public virtual ContextoTerminal, public virtual IContextoSeguranca
{
public:
    // One connection for both roles: the terminal objects' and the
    // security policy's.
    platform::database::Conexao &Conexao() override = 0;

    // The one writer of the access records and the Eventos rows.
    virtual GravadorRegistros &Gravador() = 0;

    // The line's settings from now on: the start reads them, and the engine
    // again while it serves no terminal (the terminals registered later
    // come with the mode and port the operator set for them).
    virtual void DefinirLinha(ConfiguracaoLinha linha) = 0;

    // The engine opens the connection again when it is lost, and goes on
    // serving the terminals meanwhile; a run that cannot (its connection is
    // someone else's) ends the program instead.
    virtual bool ReabreConexao() const { return false; }

    // The event library's event-driven object (communication mode 2), made
    // by the terminal collection; raises zarvo::ErroBiblioteca when the
    // library or the class is missing.
    virtual std::unique_ptr<IZarvo> CriarZarvoInterface() = 0;

    // The e-mail component the terminal collection creates, initialises and
    // finalises; null when it cannot be created.
    virtual std::shared_ptr<Posteron::IEmailControl> CriarEmail() = 0;

    // The event types, indexed by number 1 to 36 (element 0 is not used),
    // loaded once at start.
    std::array<modGlobal::TipoEvento, modGlobal::kTiposEventos + 1> TiposEventos;

    // The e-mail server the terminal collection hands to the e-mail
    // component, and its account (empty when none is configured). The
    // password is kept as stored and never written to a log.
    QString IPServidorSMTP;
    qint32 PortaServidorSMTP = 0;
    QString UserSMTP;
    QString PassSMTP;
};
