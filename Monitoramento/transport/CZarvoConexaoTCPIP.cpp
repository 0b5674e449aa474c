#include "CZarvoConexaoTCPIP.h"

#include "ErroZarvo.h"
#include "modBibliotecasZarvo.h"
#include "modZarvo2K.h"

#include <QtGlobal>

CZarvoConexaoTCPIP::CZarvoConexaoTCPIP()
    : CZarvoConexaoTCPIP(modBibliotecasZarvo::Tcp())
{
}

CZarvoConexaoTCPIP::CZarvoConexaoTCPIP(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
    : m_biblioteca(std::move(biblioteca))
{
}

CZarvoConexaoTCPIP::~CZarvoConexaoTCPIP()
{
    try {
        FinalizarPorta();
    } catch (const std::exception &e) {
        qWarning("closing the TCP maintenance link: %s", e.what());
    }
}

bool CZarvoConexaoTCPIP::InicializarPorta()
{
    m_portaAberta = m_biblioteca->InicializaCom(m_numPorta, m_velocidade) != 0;
    return m_portaAberta;
}

bool CZarvoConexaoTCPIP::FinalizarPorta()
{
    if (!m_portaAberta)
        return false;
    m_portaAberta = false;
    m_biblioteca->FinalizaCom();
    return true;
}

bool CZarvoConexaoTCPIP::Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho)
{
    return m_biblioteca->Envia_Dados(terminal, dados, comando, tamanho, 0) == modZarvo2K::StatusEnviado;
}

bool CZarvoConexaoTCPIP::Receber(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho)
{
    return m_biblioteca->Recebe_Dados(terminal, dados, comando, tamanho, 0) == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoTCPIP::ReceberENaoResponder(qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho,
                                              qint32 protocolo)
{
    return m_biblioteca->Recebe_Dados_E_Nao_Responde(terminal, dados, comando, tamanho, protocolo)
        == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoTCPIP::EnviarResposta(qint32 terminal, quint8 resposta)
{
    return m_biblioteca->Envia_Resposta(terminal, resposta) != 0;
}

bool CZarvoConexaoTCPIP::EnviarStringModem(const QByteArray &)
{
    throw ErroZarvo(ErroZarvo::NaoImplementado, QStringLiteral("CZarvoConexaoTCPIP"),
                    QStringLiteral("Não implementado nessa classe"));
}

qint16 CZarvoConexaoTCPIP::ReceberRetornoModem()
{
    throw ErroZarvo(ErroZarvo::NaoImplementado, QStringLiteral("CZarvoConexaoTCPIP"),
                    QStringLiteral("Não implementado nessa classe"));
}
