#pragma once

#include "ItensAtualizacao.h"

#include <functional>
#include <map>

// The items the updater carries, by class name. Items register a maker here
// (Registrar) as they are built; an item without one is left out of the run.
class FabricaItens : public IFabricaItens
{
public:
    using Construtor = std::function<std::unique_ptr<IAtualiza>()>;

    // With every item of the updater.
    FabricaItens();

    void Registrar(const QString &classe, Construtor construtor);
    bool Conhece(const QString &classe) const { return m_construtores.count(classe) > 0; }
    std::unique_ptr<IAtualiza> Criar(const QString &classe) override;

private:
    std::map<QString, Construtor> m_construtores;
};
