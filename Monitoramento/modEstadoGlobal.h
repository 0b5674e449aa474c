#pragma once

#include "DadosOperador.h"

#include <ZarvoCom.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

// Program-wide state of the monitor that several of its parts share: the
// communication mode and the ports read when polling starts, the event
// library object of mode 2, and the two flags of the extended offline list.
// Everything here lives on the window thread. Start-up and the polling engine
// write these; the transport and the maintenance links read them.
namespace modEstadoGlobal {

// Configuracoes.Comunicacao, read once at start-up: 0 the serial library,
// 1 the TCP library, 2 the event library; any other value reaches no terminal.
inline constexpr qint32 ComunicacaoSerial = 0;
inline constexpr qint32 ComunicacaoTCP = 1;
inline constexpr qint32 ComunicacaoTCPLib = 2;
inline qint32 Comunicacao = ComunicacaoSerial;

// Written when the transport is opened: the serial port in mode 0, the TCP
// port in modes 1 and 2; each stays 0 in the other modes.
inline quint8 PortaSerial = 0;
inline qint32 VelocidadeSerial = 0;
inline qint32 PortaTCPIP = 0;

// The modem of maintenance links: port, initialisation text and tone
// dialling ("ATDT"; pulse "ATDP" when off).
inline quint8 PortaModem = 0;
inline QByteArray StringInicializacaoModem;
inline bool DiscagemTom = false;

// The event library's object of mode 2. The polling engine creates it,
// advises its own event handlers and releases it; the transport only calls it.
inline std::unique_ptr<IZarvo> ZarvoTCPLib;

// An extended offline list (command 136) is on its way to a ZarvoNet3
// terminal; such lists go out one terminal at a time.
inline bool EnviandoListaEstendida = false;
// When the second packet of that list was accepted; null for none.
inline QDateTime DataUltimoPacoteLista;

// Per terminal number (0 to 255), written by the polling engine from the
// terminal's answers: the biometric board's model as text (read as a number:
// 48, 64, 83 and 96 matter; empty until the board answered), and whether the
// firmware answer named the access line (14, 18 or 19; mode 2 only). Terminals
// of the access line take the extended offline list, command 136.
inline std::array<QString, 256> ModelosBioZarvos;
inline std::array<bool, 256> ZarvoLinhaAcesso {};

// The workstation's address as dotted text, written into every audit row;
// empty when it cannot be read. Set once at start-up.
inline QString IpEstacaoLocal;

// The operator logged on; blank until a logon.
inline DadosOperador OperadorLogado;

// The language offset of the run (0 Portuguese, 10000 English, 20000
// Spanish, 50000 French), set once at start-up together with the text
// loader's.
inline qint32 OffsetIdioma = 0;

// The main window's caption up to the operator's name: set by the first
// successful logon or change of operator, kept for the rest of the run.
inline QString PrefixoTitulo;

} // namespace modEstadoGlobal
