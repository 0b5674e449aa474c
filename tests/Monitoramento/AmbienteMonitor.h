#pragma once

#include "BancoDeTeste.h"
#include "CCifrel.h"
#include "ICaixaMensagem.h"
#include "TextosMonitor.h"
#include "modInternacional.h"
#include "modRenomear.h"

#include <shared/modGlobal.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace teste {

// A box that records what it was asked to show and answers at once.
class CaixaGravadora : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.append(pedido);
        return modGlobal::vbOK;
    }
    QList<PedidoMensagem> pedidos;
};

// A fresh database of the engine under test, plus a program folder and a
// settings store of the test's own, the monitor's texts in Portuguese and a
// recording message box.
class TesteMonitor : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_pasta.isValid());
        m_homeAntes = qgetenv("PORTARIS_HOME");
        m_xdgAntes = qgetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(home()));
        qputenv("PORTARIS_HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("config"))));
        caixa = std::make_shared<CaixaGravadora>();
        modGlobal::DefinirCaixaMensagem(caixa);
        QString erro;
        ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
        modRenomear::CarregarRenomear(QList<modRenomear::LinhaRenomear>{});
        m_ambientePronto = true;
    }

    void TearDown() override
    {
        if (m_ambientePronto) {
            modGlobal::DefinirCaixaMensagem(nullptr);
            restaurar("PORTARIS_HOME", m_homeAntes);
            restaurar("XDG_CONFIG_HOME", m_xdgAntes);
        }
        TesteBanco::TearDown();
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
    bool m_ambientePronto = false;
};

} // namespace teste
