/*
 * Fills a map from class name to maker when the factory is constructed, and builds an item only
 * when Criar looks its name up. Each Criar call runs the maker again, so the caller owns a fresh
 * object that shares no state with earlier ones.
 */
#include "FabricaItens.h"

#include "CAtualizaBD.h"
#include "CAtualizaBibliotecaVersao.h"
#include "CAtualizaCifrel.h"
#include "CAtualizaEXE.h"
#include "CAtualizaRegistravel.h"
#include "CAtualizaVenus.h"
#include "CAtualizaWebCam.h"
#include "CAtualizaZarvo.h"

FabricaItens::FabricaItens()
{
    Registrar(QStringLiteral("CAtualizaBD"), [] { return std::make_unique<CAtualizaBD>(); });
    Registrar(
        QStringLiteral("CAtualizaCifrel"), [] { return std::make_unique<CAtualizaCifrel>(); });
    Registrar(QStringLiteral("CAtualizaEXECliente"),
        [] { return std::make_unique<CAtualizaEXE>(CAtualizaEXE::Cliente); });
    Registrar(QStringLiteral("CAtualizaEXEMonitor"),
        [] { return std::make_unique<CAtualizaEXE>(CAtualizaEXE::Monitor); });
    Registrar(QStringLiteral("CAtualizaZarvo"), [] { return std::make_unique<CAtualizaZarvo>(); });
    Registrar(QStringLiteral("CAtualizaZarvo2K"), [] {
        return std::make_unique<CAtualizaBibliotecaVersao>(CAtualizaBibliotecaVersao::Zarvo2K);
    });
    Registrar(QStringLiteral("CAtualizaZarvoTCP"), [] {
        return std::make_unique<CAtualizaBibliotecaVersao>(CAtualizaBibliotecaVersao::ZarvoTCP);
    });
    Registrar(QStringLiteral("CAtualizaVenus"), [] { return std::make_unique<CAtualizaVenus>(); });
    Registrar(
        QStringLiteral("CAtualizaWebCam"), [] { return std::make_unique<CAtualizaWebCam>(); });
    for (const BibliotecaRegistravel &b : CAtualizaRegistravel::Itens) {
        // The maker holds a reference to the table's row, not a copy, so the rows must outlive
        // this factory.
        Registrar(QString::fromLatin1(b.classe),
            [&b] { return std::make_unique<CAtualizaRegistravel>(b); });
    }
}

void FabricaItens::Registrar(const QString &classe, Construtor construtor)
{
    // Registering a name again replaces its maker, so the last one wins.
    m_construtores[classe] = std::move(construtor);
}

std::unique_ptr<IAtualiza> FabricaItens::Criar(const QString &classe)
{
    // Looking up with find keeps an unknown name out of the map; operator[] would insert an empty
    // maker, which throws when called and makes Conhece answer true.
    const auto it = m_construtores.find(classe);
    return it == m_construtores.end() ? nullptr : it->second();
}
