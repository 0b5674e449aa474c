#pragma once

#include <ZarvoBibliotecas.h>

#include <functional>
#include <memory>

// Where the monitor's terminal links come from: the serial library, the TCP
// library and the blocking class of the event library, loaded by name next
// to the program (see ZarvoBibliotecas.h). The global transport and the
// maintenance adapters take them from here, so that a site or a test can put
// another implementation in their place (the simulator's in-process loopback,
// a library at another path) before they are first used.
namespace modBibliotecasZarvo {

// The libraries themselves are process-wide (one serial line, one listening
// port), as are these handles; loading happens at the first call of each.
std::shared_ptr<zarvo::BibliotecaZarvo> Serial();
std::shared_ptr<zarvo::BibliotecaZarvo> Tcp();
// A new object of the blocking class; raises zarvo::ErroBiblioteca when the
// library or the class is missing.
std::unique_ptr<IBlockingInterface> CriarBlockingInterface();

void DefinirSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
void DefinirTcp(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca);
void DefinirFabricaBlocking(std::function<std::unique_ptr<IBlockingInterface>()> fabrica);
// Back to the libraries found by name.
void Restaurar();

} // namespace modBibliotecasZarvo
