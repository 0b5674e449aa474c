/*
 * Keeps one handle per library and an optional factory in a single function-local static, opens a
 * library at the first request that finds its slot empty, and serves the same handle from then on.
 * A replacement set later reaches new requests only, since earlier callers still share the old
 * handle.
 */
#include "modBibliotecasZarvo.h"

namespace modBibliotecasZarvo {

namespace {

struct Fontes
{
    std::shared_ptr<zarvo::BibliotecaZarvo> serial;
    std::shared_ptr<zarvo::BibliotecaZarvo> tcp;
    std::function<std::unique_ptr<IBlockingInterface>()> blocking;
};

Fontes &fontes()
{
    static Fontes f;
    return f;
}

} // namespace

std::shared_ptr<zarvo::BibliotecaZarvo> Serial()
{
    auto &f = fontes();
    // If opening throws, the slot stays empty and the next call tries again.
    if (!f.serial)
        f.serial = zarvo::abrirZarvo2K();
    return f.serial;
}

std::shared_ptr<zarvo::BibliotecaZarvo> Tcp()
{
    auto &f = fontes();
    if (!f.tcp)
        f.tcp = zarvo::abrirZarvoTcp();
    return f.tcp;
}

std::unique_ptr<IBlockingInterface> CriarBlockingInterface()
{
    const auto &f = fontes();
    if (f.blocking)
        return f.blocking();
    return zarvo::criarBlockingInterface();
}

void DefinirSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
{
    fontes().serial = std::move(biblioteca);
}

void DefinirTcp(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
{
    fontes().tcp = std::move(biblioteca);
}

void DefinirFabricaBlocking(std::function<std::unique_ptr<IBlockingInterface>()> fabrica)
{
    fontes().blocking = std::move(fabrica);
}

void Restaurar()
{
    fontes() = Fontes {};
}

} // namespace modBibliotecasZarvo
