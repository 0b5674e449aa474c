#pragma once

#include "ICaixaMensagem.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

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
        m_homeAntes = qgetenv("PORTARIS_HOME");
        m_xdgAntes = qgetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(home()));
        qputenv("PORTARIS_HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("config"))));
        caixa = std::make_shared<CaixaGravadora>();
        modGlobal::DefinirCaixaMensagem(caixa);
    }

    void TearDown() override
    {
        modGlobal::DefinirCaixaMensagem(nullptr);
        restaurar("PORTARIS_HOME", m_homeAntes);
        restaurar("XDG_CONFIG_HOME", m_xdgAntes);
    }

    QString home() const { return m_pasta.filePath(QStringLiteral("home")); }
    QString pasta() const { return m_pasta.path(); }

    std::shared_ptr<CaixaGravadora> caixa;

private:
    static void restaurar(const char *nome, const QByteArray &valor)
    {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }

    QTemporaryDir m_pasta;
    QByteArray m_homeAntes;
    QByteArray m_xdgAntes;
};
