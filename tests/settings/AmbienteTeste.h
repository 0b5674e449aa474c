#pragma once

#include "../VariavelDeAmbiente.h"
#include "ICaixaMensagem.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A box that records what it was asked to show and answers at once.
class CaixaGravadora : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.append(pedido);
        return resposta;
    }

    QList<PedidoMensagem> pedidos;
    qint32 resposta = modGlobal::vbOK;
};

// Each test gets its own program folder and user configuration folder, and a
// recording message box; the environment is put back afterwards.
class AmbienteTeste : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(home()));
        m_xdg.emplace(
            "XDG_CONFIG_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("config"))));
        caixa = std::make_shared<CaixaGravadora>();
        modGlobal::DefinirCaixaMensagem(caixa);
    }

    void TearDown() override
    {
        modGlobal::DefinirCaixaMensagem(nullptr);
        m_xdg.reset();
        m_home.reset();
    }

    QString home() const { return m_pasta.filePath(QStringLiteral("home")); }
    QString pasta() const { return m_pasta.path(); }

    std::shared_ptr<CaixaGravadora> caixa;

private:
    QTemporaryDir m_pasta;
    std::optional<teste::VariavelDeAmbiente> m_home;
    std::optional<teste::VariavelDeAmbiente> m_xdg;
};
