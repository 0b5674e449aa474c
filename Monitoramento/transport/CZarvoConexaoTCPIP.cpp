/*
 * Adds to the shared library link what is particular to TCP: a plain opening, with receives and
 * answers that pass on the caller's protocol and terminal. Unlike the serial link, its setters
 * leave an open port alone, so a new port number counts only from the next InicializarPorta.
 */
#include "transport/CZarvoConexaoTCPIP.h"

#include "transport/ErroZarvo.h"

CZarvoConexaoTCPIP::CZarvoConexaoTCPIP(std::shared_ptr<zarvo::BibliotecaZarvo> biblioteca)
    : CZarvoConexaoBiblioteca(std::move(biblioteca), "TCP")
{ }

bool CZarvoConexaoTCPIP::InicializarPorta()
{
    setPortaAberta(biblioteca().InicializaCom(m_numPorta, m_velocidade) != 0);
    return PortaAberta();
}

bool CZarvoConexaoTCPIP::ReceberENaoResponder(
    qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho, qint32 protocolo)
{
    return biblioteca().Recebe_Dados_E_Nao_Responde(terminal, dados, comando, tamanho, protocolo)
        == modZarvo2K::StatusRecebido;
}

bool CZarvoConexaoTCPIP::EnviarResposta(qint32 terminal, quint8 resposta)
{
    return biblioteca().Envia_Resposta(terminal, resposta) != 0;
}

bool CZarvoConexaoTCPIP::EnviarStringModem(const QByteArray &)
{
    // Raised before the library is touched, so the port state stays as it was.
    throw ErroZarvo::naoImplementado(QStringLiteral("CZarvoConexaoTCPIP"));
}

qint16 CZarvoConexaoTCPIP::ReceberRetornoModem()
{
    throw ErroZarvo::naoImplementado(QStringLiteral("CZarvoConexaoTCPIP"));
}
