#pragma once

#include "SimMotor.h"

#include <ZarvoBibliotecas.h>

// The simulator in process: the serial or TCP library's call surface served
// straight by the engine, through the real frame codec, without a line and
// without waiting. Where a real link would wait for a silent terminal, the
// engine's clock moves on by that wait instead. For fast tests of the
// monitor's terminal code.
class SimLoopback final : public zarvo::BibliotecaZarvo
{
public:
    SimLoopback(SimMotor &motor, bool tcp);

    int InicializaCom(int porta, int velocidade) override;
    int InicializaComModem(int porta, int velocidade) override;
    void FinalizaCom() override;
    int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Envia_Resposta(int terminal, int resposta) override;
    short Modem_Str(const QByteArray &texto) override;
    short Le_Modem() override;
    int Conectado(int terminal) override;
    // The TCP loopback has no peers to refuse: the list is taken and has no
    // effect. The serial one raises, as the serial library lacks the call.
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override;

private:
    std::optional<zarvo::Frame> trocar(const zarvo::Frame &quadro, int esperaMs);
    int receber(int terminal, QByteArray &buffer, int comando, int tamanho, bool confirmar);

    SimMotor &m_motor;
    bool m_tcp;
    bool m_aberto = false;
    bool m_discou = false;
    quint8 m_sequencia = 0;
    int m_ultimoTerminal = 0;
};
