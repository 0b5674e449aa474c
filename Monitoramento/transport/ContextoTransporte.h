#pragma once

#include <ZarvoBibliotecas.h>
#include <ZarvoCom.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

class IRelogioZarvo;

// What the links to the terminals take from the run: the clock they wait
// on, the libraries they speak through, the communication mode and ports
// chosen at start-up, and the state of the link that the polling engine
// and the maintenance side share. The monitor's context provides it; a
// tool or a test may provide only this.
class ContextoTransporte
{
public:
    // Configuracoes.Comunicacao, read once at start-up: 0 the serial library,
    // 1 the TCP library, 2 the event library; any other value reaches no
    // terminal.
    static constexpr qint32 ComunicacaoSerial = 0;
    static constexpr qint32 ComunicacaoTCP = 1;
    static constexpr qint32 ComunicacaoTCPLib = 2;

    virtual ~ContextoTransporte() = default;

    // The clock of every terminal object and maintenance link.
    virtual IRelogioZarvo &Relogio() = 0;

    // Where the terminal links come from: the serial library, the TCP
    // library and the blocking class of the event library. The last raises
    // zarvo::ErroBiblioteca when the library or the class is missing.
    virtual std::shared_ptr<zarvo::BibliotecaZarvo> Serial() = 0;
    virtual std::shared_ptr<zarvo::BibliotecaZarvo> Tcp() = 0;
    virtual std::unique_ptr<IBlockingInterface> CriarBlockingInterface() = 0;

    qint32 Comunicacao = ComunicacaoSerial;

    // Written when the transport is opened: the serial port in mode 0, the
    // TCP port in modes 1 and 2; each stays 0 in the other modes.
    quint8 PortaSerial = 0;
    qint32 VelocidadeSerial = 0;
    qint32 PortaTCPIP = 0;

    // The modem of maintenance links: port, initialisation text and tone
    // dialling ("ATDT"; pulse "ATDP" when off).
    quint8 PortaModem = 0;
    QByteArray StringInicializacaoModem;
    bool DiscagemTom = false;

    // The event library's object of mode 2. The polling engine creates it,
    // advises its own event handlers and releases it; the transport only
    // calls it.
    std::unique_ptr<IZarvo> ZarvoTCPLib;

    // An extended offline list (command 136) is on its way to a ZarvoNet3
    // terminal; such lists go out one terminal at a time.
    bool EnviandoListaEstendida = false;
    // When the second packet of that list was accepted; null for none.
    QDateTime DataUltimoPacoteLista;

    // Per terminal number (0 to 255), written by the polling engine from the
    // terminal's answers: the biometric board's model as text (read as a
    // number: 48, 64, 83 and 96 matter; empty until the board answered), and
    // whether the firmware answer named the access line (14, 18 or 19; mode 2
    // only). Terminals of the access line take the extended offline list,
    // command 136.
    std::array<QString, 256> ModelosBioZarvos;
    std::array<bool, 256> ZarvoLinhaAcesso {};

    // Set while the polling engine stops (from its stop request until it
    // polls again): an exchange with a terminal is then tried once, so that
    // terminals that do not answer cannot hold the program's end up.
    bool PollingEncerrando = false;

    // Consecutive failed exchanges after which a step gives up: set by the
    // polling engine before every step, 20 for a biometric terminal, else 5.
    quint8 LimiteTimeOuts = 5;
};
