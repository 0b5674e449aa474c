#pragma once

#include "IAtualiza.h"

#include <QString>

#include <memory>

// What some items offer beyond IAtualiza. The orchestrator asks an item for
// these by dynamic_cast and uses what it finds.

// An item whose work depends on the engine: the database item and the
// program items (which write the build of that engine).
class IItemComBanco
{
public:
    virtual ~IItemComBanco() = default;
    // 0 the file database (SQLite), 1 the server database (PostgreSQL).
    virtual void SetTipoBancoDados(int tipo) = 0;
    // The server's data provider; only the database item uses it.
    virtual void Setprovedor(const QString &provedor) { (void)provedor; }
};

// A library item that can write its file fresh into the library folder when
// the installation predates it.
class IInstalacaoNova
{
public:
    virtual ~IInstalacaoNova() = default;
    [[nodiscard]] virtual bool CopiarParaSistemaDLL() = 0;
};

// The cipher library item's rewriting of the stored database settings in
// enciphered form, run after the database item in every call.
class ICriptografiaCredenciais
{
public:
    virtual ~ICriptografiaCredenciais() = default;
    virtual void CriptografarCredenciais() = 0;
};

// Makes the items by their class names ("CAtualizaBD", "CAtualizaCifrel",
// ...). An item that is not built yet comes back null, and the orchestrator
// leaves it out.
class IFabricaItens
{
public:
    virtual ~IFabricaItens() = default;
    virtual std::unique_ptr<IAtualiza> Criar(const QString &classe) = 0;
};
