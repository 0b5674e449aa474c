#pragma once

// The engine as the main window and the console's commands see it:
// terminals given by the test, nothing polled, commands run at once.

#include "motor/IColecaoZarvos.h"
#include "terminal/CZarvo.h"

#include <memory>
#include <vector>

class ColecaoRoteiro final : public IColecaoZarvos
{
public:
    std::vector<std::unique_ptr<CZarvo>> zarvos;
    bool atualizarLista = false;
    bool manutencao = false;

    bool Create() override { return !zarvos.empty(); }
    qint32 Count() const override { return qint32(zarvos.size()); }
    CZarvo &Item(qint32 posicao) const override { return *zarvos.at(size_t(posicao - 1)); }
    bool PollingRodando() const override { return false; }
    void IniciaPolling() override { }
    void EncerraPolling() override { }
    bool AtualizarLista() const override { return atualizarLista; }
    void setAtualizarLista(bool valor) override { atualizarLista = valor; }
    bool FazerManutencaoTemplates() const override { return manutencao; }
    void setFazerManutencaoTemplates(bool valor) override { manutencao = valor; }
    void EntreVisitas(std::function<void()> comando) override { comando(); }
};
