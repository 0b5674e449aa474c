#pragma once

#include "transport/ConfiguracaoLinha.h"
#include "transport/EstadoTransporte.h"
#include "transport/TerminaisConhecidos.h"

#include <ZarvoBibliotecas.h>
#include <ZarvoCom.h>

#include <memory>

class IRelogioZarvo;

// What the links to the terminals take from the run: the clock they wait
// on, the libraries they speak through, the line's settings read at
// start-up, and the state of the link that the polling engine changes and
// the maintenance side reads. The monitor's context provides it; a tool or
// a test may provide only this.
class ContextoTransporte
{
public:
    // The values of ConfiguracaoLinha::Comunicacao: 0 the serial library, 1
    // the TCP library, 2 the event library; any other value reaches no
    // terminal.
    static constexpr qint32 ComunicacaoSerial = 0;
    static constexpr qint32 ComunicacaoTCP = 1;
    static constexpr qint32 ComunicacaoTCPLib = 2;

    ContextoTransporte() = default;
    virtual ~ContextoTransporte() = default;
    // One per run: never copied, since the links share its state.
    ContextoTransporte(const ContextoTransporte &) = delete;
    ContextoTransporte &operator=(const ContextoTransporte &) = delete;

    // The clock of every terminal object and maintenance link.
    virtual IRelogioZarvo &Relogio() = 0;

    // Where the terminal links come from: the serial library, the TCP
    // library and the blocking class of the event library. The last raises
    // zarvo::ErroBiblioteca when the library or the class is missing.
    virtual std::shared_ptr<zarvo::BibliotecaZarvo> Serial() = 0;
    virtual std::shared_ptr<zarvo::BibliotecaZarvo> Tcp() = 0;
    virtual std::unique_ptr<IBlockingInterface> CriarBlockingInterface() = 0;

    // The line's settings, read at start-up; the polling engine reads the
    // communication mode again while it serves no terminal.
    virtual const ConfiguracaoLinha &Linha() const = 0;
    // The setting read most: the communication mode.
    qint32 Comunicacao() const { return Linha().Comunicacao; }

    // The run's state of the polling engine's transport (the port opened,
    // the event library's object, the extended list, the stop), and what
    // the engine learnt of each terminal.
    virtual EstadoTransporte &Estado() = 0;
    virtual TerminaisConhecidos &Conhecidos() = 0;
};
