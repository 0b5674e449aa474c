#include "FabricaItens.h"

#include "CAtualizaBD.h"

FabricaItens::FabricaItens()
{
    Registrar(QStringLiteral("CAtualizaBD"), [] { return std::make_unique<CAtualizaBD>(); });
}

void FabricaItens::Registrar(const QString &classe, Construtor construtor)
{
    m_construtores[classe] = std::move(construtor);
}

std::unique_ptr<IAtualiza> FabricaItens::Criar(const QString &classe)
{
    const auto it = m_construtores.find(classe);
    return it == m_construtores.end() ? nullptr : it->second();
}
