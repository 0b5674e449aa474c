#pragma once

#include "transport/IZarvoConexao.h"
#include "transport/modZarvo2K.h"

#include <ZarvoBibliotecas.h>

#include <QtGlobal>

#include <exception>
#include <memory>

// What the serial and TCP maintenance links have in common: each drives one
// of the libraries the monitor loads by name (zarvo::BibliotecaZarvo), whose
// calls give the same status values, and keeps whether its port is open.
// Closing at destruction is logged, never raised. The two differ in how a
// port opens, in what their answer and no-answer receive pass on, and in the
// modem.
class CZarvoConexaoBiblioteca : public IZarvoConexao
{
public:
    ~CZarvoConexaoBiblioteca() override
    {
        try {
            FinalizarPorta();
        } catch (const std::exception &e) {
            qWarning("closing the %s maintenance link: %s", m_tipo, e.what());
        }
    }
    CZarvoConexaoBiblioteca(const CZarvoConexaoBiblioteca &) = delete;
    CZarvoConexaoBiblioteca &operator=(const CZarvoConexaoBiblioteca &) = delete;

    bool PortaAberta() const override { return m_portaAberta; }
    void setPortaAberta(bool aberta) override { m_portaAberta = aberta; }
    bool FinalizarPorta() override
    {
        if (!m_portaAberta)
            return false;
        m_portaAberta = false;
        m_biblioteca->FinalizaCom();
        return true;
    }
    bool Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho) override
    {
        return m_biblioteca->Envia_Dados(terminal, dados, comando, tamanho, 0)
            == modZarvo2K::StatusEnviado;
    }
    bool Receber(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho) override
    {
        return m_biblioteca->Recebe_Dados(terminal, dados, comando, tamanho, 0)
            == modZarvo2K::StatusRecebido;
    }

protected:
    // tipo names the link in the log ("serial", "TCP").
    CZarvoConexaoBiblioteca(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca, const char *tipo)
        : m_biblioteca(std::move(biblioteca))
        , m_tipo(tipo)
    { }

    zarvo::BibliotecaZarvo &biblioteca() const { return *m_biblioteca; }

private:
    std::shared_ptr<zarvo::BibliotecaZarvo> m_biblioteca;
    const char *m_tipo;
    bool m_portaAberta = false;
};
