#pragma once

#include "transport/CZarvoGerenciador.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The register of the maintenance window's command objects, in insertion
// order, each under its terminal number written as decimal text ("7").
// A command object lives on while others (the connection manager, a worker)
// still hold it.
class CZarvos
{
public:
    using Entrada = std::pair<QString, std::shared_ptr<CZarvoGerenciador>>;

    // The objects Add makes belong to this run.
    explicit CZarvos(ContextoTransporte &contexto)
        : m_contexto(contexto)
    { }

    // A new command object for the terminal; a number already present raises
    // ErroZarvo(457) and leaves the register as it was.
    std::shared_ptr<CZarvoGerenciador> Add(qint32 numero);
    // Adds the object under its own Numero.
    void AddZarvo(std::shared_ptr<CZarvoGerenciador> zarvo);

    // The object under the key; a missing key raises ErroZarvo(5).
    std::shared_ptr<CZarvoGerenciador> Item(qint32 chave) const
    {
        return Item(QString::number(chave));
    }
    std::shared_ptr<CZarvoGerenciador> Item(const QString &chave) const;
    // Replaces the object of that number: removes it as Remove does, then adds
    // the object under the number.
    void setItem(qint32 chave, std::shared_ptr<CZarvoGerenciador> zarvo);

    qsizetype Count() const { return qsizetype(m_entradas.size()); }
    // At the first object whose Numero is the key, removes the entry stored
    // under the key's text (ErroZarvo(5) when there is none); nothing when no
    // object has that number.
    void Remove(qint32 chave);
    bool Exists(qint32 numero) const;
    // The smallest terminal number 1 to 253 without an entry; -1 when all are taken.
    qint32 GetNextFreeZarvo() const;

    auto begin() const { return m_entradas.begin(); }
    auto end() const { return m_entradas.end(); }

private:
    void adicionar(const QString &chave, std::shared_ptr<CZarvoGerenciador> zarvo);
    std::vector<Entrada>::const_iterator achar(const QString &chave) const;

    ContextoTransporte &m_contexto;
    std::vector<Entrada> m_entradas;
};
