#pragma once

// What every transport test shares: the simulator program with two serial
// terminals (1 classic, 2 access line) on a pseudo-terminal and two TCP
// terminals (3 ZarvoNet3, 4 biometric), and a monitor context of the test's
// own.

#include "Gravadores.h"
#include "SimProcesso.h"

#include <ContextoMonitor.h>

#include <gtest/gtest.h>

inline QString cenarioPadrao(quint16 portaTcp, bool modem = false)
{
    return QStringLiteral("[simulator]\n"
                          "serial={dir}/ttyZ1\n"
                          "control={dir}/controle\n"
                          "tcp=127.0.0.1:%1\n"
                          "modem=%2\n"
                          "dial=\"555=BUSY;556=NO CARRIER;557=NO DIALTONE;558=RING;559=HELLO\"\n"
                          "[terminal.1]\nlink=serial\nprofile=classico\n"
                          "[terminal.2]\nlink=serial\nprofile=acesso2\n"
                          "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n"
                          "[terminal.4]\nlink=tcp\nprofile=bio\n")
        .arg(portaTcp)
        .arg(modem ? QStringLiteral("true") : QStringLiteral("false"));
}

// Runs the simulator and puts recorders in front of the real serial and TCP
// libraries, loaded by name as the monitor loads them.
class ComSimulador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garantirAplicacao();
        porta = portaLivre();
        INICIAR_SIMULADOR(sim, cenario());
        qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
        serial = std::make_shared<BibliotecaGravada>(zarvo::abrirZarvo2K());
        tcp = std::make_shared<BibliotecaGravada>(zarvo::abrirZarvoTcp());
        contexto.DefinirSerial(serial);
        contexto.DefinirTcp(tcp);
    }
    void TearDown() override
    {
        // The libraries are process-wide: leave them closed for the next test.
        if (serial)
            serial->FinalizaCom();
        if (tcp)
            tcp->FinalizaCom();
    }
    virtual bool modem() const { return false; }
    virtual QString cenario() const { return cenarioPadrao(porta, modem()); }

    SimProcesso sim;
    quint16 porta = 0;
    std::shared_ptr<BibliotecaGravada> serial, tcp;
    ContextoMonitor contexto;
};
