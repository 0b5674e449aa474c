#pragma once

#include "../VariavelDeAmbiente.h"
#include "ICaixaMensagem.h"
#include "TextosMonitor.h"
#include "modInternacional.h"
#include "modRenomear.h"

#include <shared/modGlobal.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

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

// A program folder and a settings store of the test's own, a program's texts
// (the monitor's unless told) in Portuguese and a recording message box.
// Restaurar (or the end of the object) puts the environment back.
class AmbientePrograma
{
public:
    AmbientePrograma() = default;
    AmbientePrograma(const AmbientePrograma &) = delete;
    AmbientePrograma &operator=(const AmbientePrograma &) = delete;
    ~AmbientePrograma() { Restaurar(); }

    // Called from a fixture's SetUp; a failed step is a fatal failure.
    void Preparar(bool (*instalarTextos)(QString *) = &TextosMonitor::Instalar)
    {
        ASSERT_TRUE(m_pasta.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        m_preparado = true;
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(home()));
        m_xdg.emplace(
            "XDG_CONFIG_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("config"))));
        modGlobal::DefinirCaixaMensagem(caixa);
        QString erro;
        ASSERT_TRUE(instalarTextos(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
        modRenomear::CarregarRenomear(QList<modRenomear::LinhaRenomear> {});
    }

    void Restaurar()
    {
        if (!m_preparado)
            return;
        m_preparado = false;
        modGlobal::DefinirCaixaMensagem(nullptr);
        m_xdg.reset();
        m_home.reset();
    }

    QString home() const { return m_pasta.filePath(QStringLiteral("home")); }
    QString pasta() const { return m_pasta.path(); }
    QString arquivo(const QString &nome) const { return m_pasta.filePath(nome); }

    const std::shared_ptr<CaixaGravadora> caixa = std::make_shared<CaixaGravadora>();

private:
    QTemporaryDir m_pasta;
    std::optional<VariavelDeAmbiente> m_home;
    std::optional<VariavelDeAmbiente> m_xdg;
    bool m_preparado = false;
};

} // namespace teste
