/*
 * Adapts the event library's blocking object to the common link interface, converting between
 * QByteArray and ZarvoBytes on the way. The object is made once, in the constructor; a loading
 * failure is kept as text, and objeto() raises it again when a call needs the object. Commands
 * travel as one byte, so a number outside 0 to 255 is refused before the library is called.
 */
#include "transport/CZarvoConexaoTCPLib.h"

#include <ZarvoBibliotecas.h>

#include "transport/ErroZarvo.h"

#include <QtGlobal>

namespace {

const QString OrigemTCPLib = QStringLiteral("CZarvoConexaoTCPLib");

QByteArray paraTexto(const ZarvoBytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

bool comandoValido(qint32 comando)
{
    return comando >= 0 && comando <= 255;
}

} // namespace

CZarvoConexaoTCPLib::CZarvoConexaoTCPLib(
    std::function<std::unique_ptr<IBlockingInterface>()> fabrica)
{
    // Only the library's own loading error is kept for later; another exception from the factory
    // leaves the constructor.
    try {
        m_objeto = fabrica();
    } catch (const zarvo::ErroBiblioteca &e) {
        m_erroCriacao = QString::fromStdString(e.what());
    }
}

CZarvoConexaoTCPLib::~CZarvoConexaoTCPLib()
{
    // Without an object no port can have been opened, so there is nothing to close.
    if (m_objeto)
        FinalizarPorta();
}

IBlockingInterface &CZarvoConexaoTCPLib::objeto()
{
    if (!m_objeto)
        throw zarvo::ErroBiblioteca(m_erroCriacao.toStdString());
    return *m_objeto;
}

bool CZarvoConexaoTCPLib::InicializarPorta()
{
    m_portaAberta = objeto().InitComm(m_numPorta);
    return m_portaAberta;
}

bool CZarvoConexaoTCPLib::FinalizarPorta()
{
    // The flag falls whatever FinishComm answers, and also when there is no object; the result
    // tells only whether the library closed.
    m_portaAberta = false;
    return m_objeto && m_objeto->FinishComm();
}

bool CZarvoConexaoTCPLib::Enviar(qint32 terminal, qint32 comando, QByteArray dados, qint32 tamanho)
{
    // Bytes past the end of the text go out as 0.
    ZarvoBytes bytes(std::size_t(qMax(tamanho, 0)), 0);
    // With tamanho 4 and two bytes of text, the frame is those two bytes and then 0, 0; text
    // longer than tamanho is cut.
    for (qint32 i = 0; i < tamanho && i < dados.size(); ++i)
        bytes[std::size_t(i)] = std::uint8_t(dados[i]);
    return EnviarBuffer(terminal, comando, bytes, tamanho);
}

bool CZarvoConexaoTCPLib::EnviarBuffer(qint32 terminal, qint32 comando, ZarvoBytes &dados, qint32)
{
    // Fetched before the command is checked, so a missing library raises even for a command that
    // would give false.
    IBlockingInterface &o = objeto();
    return comandoValido(comando) && o.SendData(terminal, std::uint8_t(comando), dados, 0);
}

bool CZarvoConexaoTCPLib::ReceberBuffer(
    qint32 terminal, qint32 comando, ZarvoBytes &dados, qint32 tamanho)
{
    if (!m_objeto || !comandoValido(comando))
        return false;
    return m_objeto->ReceiveData(terminal, std::uint8_t(comando), dados, tamanho);
}

bool CZarvoConexaoTCPLib::Receber(
    qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho)
{
    ZarvoBytes bytes;
    // On failure the caller's dados keeps its former content, unlike in ReceberENaoResponder.
    if (!ReceberBuffer(terminal, comando, bytes, tamanho))
        return false;
    dados = paraTexto(bytes);
    return true;
}

bool CZarvoConexaoTCPLib::ReceberENaoResponder(
    qint32 terminal, qint32 comando, QByteArray &dados, qint32 tamanho, qint32)
{
    IBlockingInterface &o = objeto();
    ZarvoBytes bytes(std::size_t(qMax(tamanho, 0)), 0);
    const bool recebido = comandoValido(comando)
        && o.ReceiveDataNoResponse(terminal, std::uint8_t(comando), bytes, tamanho);
    // The caller's text follows the array whatever the result, as callers of
    // this link have always seen it.
    dados = tamanho > 0 ? paraTexto(bytes) : QByteArray();
    return recebido;
}

bool CZarvoConexaoTCPLib::EnviarResposta(qint32 terminal, quint8 resposta)
{
    return objeto().SendResponse(terminal, resposta);
}

bool CZarvoConexaoTCPLib::EnviarStringModem(const QByteArray &)
{
    throw ErroZarvo::naoImplementado(OrigemTCPLib);
}

qint16 CZarvoConexaoTCPLib::ReceberRetornoModem()
{
    throw ErroZarvo::naoImplementado(OrigemTCPLib);
}

bool CZarvoConexaoTCPLib::VerificarConexao(qint32 terminal)
{
    return objeto().Conectado(terminal);
}
