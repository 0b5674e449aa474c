/*
 * Drives a serial line, or a modem on it, through the library held by the base class. The setters
 * close an open port on a real change, so InicializarPorta must run again before further traffic.
 */
#include "transport/CZarvoConexaoSerial.h"

CZarvoConexaoSerial::CZarvoConexaoSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
    : CZarvoConexaoBiblioteca(std::move(biblioteca), "serial")
{ }

template<typename T> void CZarvoConexaoSerial::mudar(T &campo, T valor)
{
    // An equal value leaves the link up: setting 9600 again on a port open at 9600 closes nothing.
    if (campo == valor)
        return;
    if (PortaAberta())
        FinalizarPorta();
    campo = valor;
}

void CZarvoConexaoSerial::setNumPorta(quint8 porta)
{
    mudar(m_numPorta, porta);
}

void CZarvoConexaoSerial::setVelocidade(qint32 velocidade)
{
    mudar(m_velocidade, velocidade);
}

void CZarvoConexaoSerial::setModem(bool modem)
{
    mudar(m_modem, modem);
}

bool CZarvoConexaoSerial::InicializarPorta()
{
    const int r = m_modem ? biblioteca().InicializaComModem(m_numPorta, m_velocidade)
                          : biblioteca().InicializaCom(m_numPorta, m_velocidade);
    // A result of 0 also clears the flag left by an earlier opening.
    setPortaAberta(r != 0);
    return PortaAberta();
}

bool CZarvoConexaoSerial::ReceberENaoResponder(
    qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho, qint32)
{
    return biblioteca().Recebe_Dados_E_Nao_Responde(terminal, dados, comando, tamanho, 0)
        == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoSerial::EnviarResposta(qint32, quint8 resposta)
{
    return biblioteca().Envia_Resposta(0, resposta) != 0;
}

bool CZarvoConexaoSerial::EnviarStringModem(const QByteArray &texto)
{
    // Success is 0 here, whereas Envia_Resposta reports it as nonzero.
    return biblioteca().Modem_Str(texto) == 0;
}

qint16 CZarvoConexaoSerial::ReceberRetornoModem()
{
    return biblioteca().Le_Modem();
}
