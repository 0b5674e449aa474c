/*
 * Serves the library's calls by handing frames to an engine in the same process. A send or a
 * request checks its arguments, builds a frame with the next sequence number and passes it to
 * trocar, which gives back the answer or nothing; the caller turns that into a ZARVO_ code. The
 * port must be open first, or the data calls return ZARVO_NADA_FEITO. Waiting is done on the
 * engine's clock, by the answer's delay or by the full wait when none comes. Serial and TCP share
 * the code, and a call that the chosen one lacks raises ErroBiblioteca.
 */
#include "SimLoopback.h"

#include <ZarvoBlockingLink.h>
#include <ZarvoStatus.h>

using zarvo::Frame;
using zarvo::FrameType;

SimLoopback::SimLoopback(SimMotor &motor, bool tcp)
    : m_motor(motor)
    , m_tcp(tcp)
{ }

int SimLoopback::InicializaCom(int, int)
{
    m_aberto = true;
    return 1;
}

int SimLoopback::InicializaComModem(int porta, int velocidade)
{
    if (m_tcp)
        throw zarvo::ErroBiblioteca("the TCP library has no modem");
    // A dial made before this opening must not show up as a connection in Le_Modem.
    m_discou = false;
    return InicializaCom(porta, velocidade);
}

void SimLoopback::FinalizaCom()
{
    m_aberto = false;
}

// One frame there and the answer back, both through the codec as on a line;
// a corrupted answer is lost as the decoder would lose it, and a late one is
// waited for on the engine's clock, up to the link's own wait.
std::optional<Frame> SimLoopback::trocar(const Frame &quadro, int esperaMs)
{
    zarvo::FrameDecoder ida;
    const auto bytesIda = zarvo::encodeFrame(quadro);
    ida.feed(bytesIda.data(), bytesIda.size());
    const auto recebido = ida.next();
    if (!recebido)
        return std::nullopt;
    // One frame can bring several outputs; the first that decodes and carries the request's
    // sequence number is the answer, and the others are skipped.
    for (SimMotor::Saida &s : m_motor.receber(*recebido)) {
        const auto bytes = s.bytes();
        zarvo::FrameDecoder volta;
        volta.feed(bytes.data(), bytes.size());
        if (auto f = volta.next(); f && f->sequence == quadro.sequence) {
            // The clock stays put here: the caller moves it by the whole wait when it gets
            // nothing, so moving it here too would count the time twice.
            if (s.atrasoMs > esperaMs)
                return std::nullopt;
            m_motor.relogio().avancar(s.atrasoMs);
            return f;
        }
    }
    return std::nullopt;
}

int SimLoopback::Envia_Dados(int terminal, QByteArray &buffer, int comando, int tamanho, int)
{
    if (!m_aberto || terminal < 0 || terminal > 0xFFFF || comando < 0 || comando > 255
        || tamanho < 0 || static_cast<std::size_t>(tamanho) > zarvo::kMaxPayload)
        return ZARVO_NADA_FEITO;
    // Pads the caller's own array with zeros, so that the copy into the payload has tamanho bytes
    // to read.
    if (buffer.size() < tamanho)
        buffer.append(QByteArray(tamanho - buffer.size(), '\0'));
    // Conectado raises on the serial library, so m_tcp has to be tested first.
    if (m_tcp && Conectado(terminal) != 1)
        return ZARVO_NAO_CONECTADO;
    Frame f { FrameType::Command, static_cast<quint16>(terminal), static_cast<quint8>(comando), 0,
        ++m_sequencia, {} };
    f.payload.assign(buffer.constData(), buffer.constData() + tamanho);
    m_ultimoTerminal = terminal;
    const auto resposta = trocar(f, zarvo::BlockingLink::kAckWaitMs);
    if (!resposta) {
        m_motor.relogio().avancar(zarvo::BlockingLink::kAckWaitMs);
        return ZARVO_SEM_CONFIRMACAO;
    }
    return resposta->type == FrameType::Ack ? ZARVO_ENVIADO : ZARVO_RECUSADO;
}

int SimLoopback::receber(int terminal, QByteArray &buffer, int comando, int tamanho, bool confirmar)
{
    if (!m_aberto || terminal < 0 || terminal > 0xFFFF || comando < 0 || comando > 255
        || tamanho < 0 || static_cast<std::size_t>(tamanho) > zarvo::kMaxPayload)
        return ZARVO_NADA_FEITO;
    if (m_tcp && Conectado(terminal) != 1)
        return ZARVO_NAO_CONECTADO;
    const auto n = static_cast<quint32>(tamanho);
    // The wanted size travels as three bytes, high byte first: 1251 goes as 00 04 E3.
    Frame f { FrameType::Request, static_cast<quint16>(terminal), static_cast<quint8>(comando), 0,
        ++m_sequencia,
        { static_cast<quint8>(n >> 16), static_cast<quint8>(n >> 8), static_cast<quint8>(n) } };
    m_ultimoTerminal = terminal;
    const auto resposta = trocar(f, zarvo::BlockingLink::kReplyWaitMs);
    if (!resposta) {
        m_motor.relogio().avancar(zarvo::BlockingLink::kReplyWaitMs);
        return ZARVO_SEM_RESPOSTA;
    }
    if (resposta->type != FrameType::Reply)
        return ZARVO_SEM_DADOS;
    // The size must match exactly; otherwise the engine gets a Nak with the request's sequence
    // number and the caller's buffer stays as it was.
    if (resposta->payload.size() != n) {
        m_motor.receber({ FrameType::Nak, f.terminal, f.command, 0, f.sequence, {} });
        return ZARVO_RESPOSTA_INVALIDA;
    }
    if (confirmar)
        m_motor.receber({ FrameType::Ack, f.terminal, f.command, 0, f.sequence, {} });
    // The buffer only grows: in a longer one, the bytes beyond tamanho keep their old content.
    if (buffer.size() < tamanho)
        buffer.resize(tamanho);
    std::copy(resposta->payload.begin(), resposta->payload.end(), buffer.begin());
    return ZARVO_RECEBIDO;
}

int SimLoopback::Recebe_Dados(int terminal, QByteArray &buffer, int comando, int tamanho, int)
{
    return receber(terminal, buffer, comando, tamanho, true);
}

int SimLoopback::Recebe_Dados_E_Nao_Responde(
    int terminal, QByteArray &buffer, int comando, int tamanho, int)
{
    return receber(terminal, buffer, comando, tamanho, false);
}

int SimLoopback::Envia_Resposta(int terminal, int resposta)
{
    if (!m_aberto || resposta < 0 || resposta > 255)
        return 0;
    // On the serial library the argument is ignored and the response goes to the terminal last
    // addressed by a send or a request.
    const int alvo = m_tcp ? terminal : m_ultimoTerminal;
    m_motor.receber({ FrameType::Response, static_cast<quint16>(alvo), 0, 0, ++m_sequencia,
        { static_cast<std::uint8_t>(resposta) } });
    return 1;
}

void SimLoopback::DefinirTerminais(const std::vector<TerminalAdmitido> &)
{
    if (!m_tcp)
        throw zarvo::ErroBiblioteca("the serial library admits no TCP terminals");
}

short SimLoopback::Modem_Str(const QByteArray &texto)
{
    if (m_tcp)
        throw zarvo::ErroBiblioteca("the TCP library has no modem");
    if (texto.trimmed().toUpper().startsWith("ATD"))
        m_discou = true;
    return 0;
}

short SimLoopback::Le_Modem()
{
    if (m_tcp)
        throw zarvo::ErroBiblioteca("the TCP library has no modem");
    if (!m_discou)
        return -1;
    // One dial gives one connection result; after it, -1 comes back until the next ATD.
    m_discou = false;
    return 1; // CONNECT
}

int SimLoopback::Conectado(int terminal)
{
    if (!m_tcp)
        throw zarvo::ErroBiblioteca("the serial library has no connection check");
    SimTerminal *t = m_motor.terminal(static_cast<quint16>(terminal));
    return m_aberto && t != nullptr && !t->falhas.silencio && !m_motor.surdo(t->numero) ? 1 : 0;
}
