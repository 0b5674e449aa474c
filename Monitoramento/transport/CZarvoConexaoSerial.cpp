#include "CZarvoConexaoSerial.h"

#include "modBibliotecasZarvo.h"
#include "modZarvo2K.h"

#include <QtGlobal>

CZarvoConexaoSerial::CZarvoConexaoSerial()
    : CZarvoConexaoSerial(modBibliotecasZarvo::Serial())
{
}

CZarvoConexaoSerial::CZarvoConexaoSerial(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
    : m_biblioteca(std::move(biblioteca))
{
}

CZarvoConexaoSerial::~CZarvoConexaoSerial()
{
    try {
        FinalizarPorta();
    } catch (const std::exception &e) {
        qWarning("closing the serial maintenance link: %s", e.what());
    }
}

template<typename T>
void CZarvoConexaoSerial::mudar(T &campo, T valor)
{
    if (campo == valor)
        return;
    if (m_portaAberta)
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
    const int r = m_modem ? m_biblioteca->InicializaComModem(m_numPorta, m_velocidade)
                          : m_biblioteca->InicializaCom(m_numPorta, m_velocidade);
    m_portaAberta = r != 0;
    return m_portaAberta;
}

bool CZarvoConexaoSerial::FinalizarPorta()
{
    if (!m_portaAberta)
        return false;
    m_portaAberta = false;
    m_biblioteca->FinalizaCom();
    return true;
}

bool CZarvoConexaoSerial::Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho)
{
    return m_biblioteca->Envia_Dados(terminal, dados, comando, tamanho, 0) == modZarvo2K::StatusEnviado;
}

bool CZarvoConexaoSerial::Receber(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho)
{
    return m_biblioteca->Recebe_Dados(terminal, dados, comando, tamanho, 0) == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoSerial::ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
                                               qint32)
{
    return m_biblioteca->Recebe_Dados_E_Nao_Responde(terminal, dados, comando, tamanho, 0)
        == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoSerial::EnviarResposta(qint32, quint8 resposta)
{
    return m_biblioteca->Envia_Resposta(0, resposta) != 0;
}

bool CZarvoConexaoSerial::EnviarStringModem(const QByteArray &texto)
{
    return m_biblioteca->Modem_Str(texto) == 0;
}

qint16 CZarvoConexaoSerial::ReceberRetornoModem()
{
    return m_biblioteca->Le_Modem();
}
