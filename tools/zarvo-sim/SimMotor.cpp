#include "SimMotor.h"

#include "SimComandos.h"

using zarvo::Frame;
using zarvo::FrameType;

namespace {

// A stored record the monitor refused waits this long before it is offered again.
constexpr qint64 kEsperaOfflineRecusadoMs = 2000;

Frame quadroDeResposta(FrameType tipo, const Frame &entrada, QByteArray dados = {})
{
    Frame f { tipo, entrada.terminal, entrada.command, entrada.packet, entrada.sequence, {} };
    f.payload.assign(dados.begin(), dados.end());
    return f;
}

QByteArray bytes(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<qsizetype>(v.size()));
}

} // namespace

SimTerminal &SimMotor::adicionar(quint16 numero, const PerfilFirmware &perfil)
{
    SimTerminal &t = m_terminais[numero];
    t.numero = numero;
    t.perfil = perfil;
    return t;
}

SimTerminal *SimMotor::terminal(quint16 numero)
{
    const auto it = m_terminais.find(numero);
    return it == m_terminais.end() ? nullptr : &it->second;
}

void SimMotor::mudou(quint16 numero)
{
    if (aoMudar)
        aoMudar(numero);
}

std::vector<SimMotor::Saida> SimMotor::receber(const Frame &entrada)
{
    SimTerminal *t = terminal(entrada.terminal);
    if (t == nullptr)
        return {}; // no such terminal on this line
    t->log.push_back({ static_cast<quint8>(entrada.type), entrada.command, entrada.packet,
        bytes(entrada.payload), agora() });
    if (calado(*t, entrada))
        return {};
    std::vector<Saida> saida;
    switch (entrada.type) {
    case FrameType::Command:
        saida.push_back(comando(*t, entrada));
        break;
    case FrameType::Request:
        saida = resposta(*t, entrada);
        break;
    case FrameType::Ack:
        confirmar(*t, entrada.sequence);
        break;
    case FrameType::Nak:
        m_pendentes.erase(t->numero);
        break;
    case FrameType::Response:
        // Answer byte 6 takes the last reply, as an acknowledgement would.
        if (!entrada.payload.empty() && entrada.payload[0] == 6 && m_pendentes.count(t->numero))
            confirmar(*t, m_pendentes[t->numero].sequencia);
        m_pendentes.erase(t->numero);
        break;
    case FrameType::TicketAnswer:
        respostaAoTicket(*t, entrada);
        break;
    default:
        break;
    }
    mudou(t->numero);
    return saida;
}

bool SimMotor::calado(SimTerminal &t, const Frame &entrada)
{
    if (entrada.type != FrameType::Command && entrada.type != FrameType::Request)
        return t.falhas.silencio;
    if (t.falhas.silencioApos == 0) {
        t.falhas.silencio = true;
        t.falhas.silencioApos = -1;
    } else if (t.falhas.silencioApos > 0) {
        --t.falhas.silencioApos;
    }
    return t.falhas.silencio;
}

SimMotor::Saida SimMotor::comando(SimTerminal &t, const Frame &entrada)
{
    const sim::EntradaComando *e = sim::entradaComando(entrada.command, false);
    const QByteArray dados = bytes(entrada.payload);
    bool aceito
        = e != nullptr && !t.falhas.recusar && t.falhas.recusarComandos.count(entrada.command) == 0;
    if (aceito && !e->tamanhos.empty())
        aceito
            = std::find(e->tamanhos.begin(), e->tamanhos.end(), dados.size()) != e->tamanhos.end();
    if (aceito) {
        sim::Contexto c { t, dados, entrada.packet, agora() };
        aceito = e->executar(c);
    }
    return { quadroDeResposta(aceito ? FrameType::Ack : FrameType::Nak, entrada), false };
}

std::vector<SimMotor::Saida> SimMotor::resposta(SimTerminal &t, const Frame &entrada)
{
    if (t.falhas.semResposta)
        return {};
    const sim::EntradaComando *e = sim::entradaComando(entrada.command, true);
    const int pedido = entrada.payload.size() == 3
        ? (entrada.payload[0] << 16) | (entrada.payload[1] << 8) | entrada.payload[2]
        : -1;
    if (e == nullptr || t.falhas.recusar)
        return { { quadroDeResposta(FrameType::NoData, entrada), false } };
    const QByteArray vazio;
    sim::Contexto c { t, vazio, 0, agora() };
    std::optional<QByteArray> dados = e->responder(c, pedido);
    if (!dados)
        return { { quadroDeResposta(FrameType::NoData, entrada), false } };
    if (t.falhas.respostaCurta && !dados->isEmpty())
        dados->chop(1);
    m_pendentes[t.numero] = { entrada.command, entrada.sequence };
    return { { quadroDeResposta(FrameType::Reply, entrada, *dados), t.falhas.respostaCorrompida } };
}

void SimMotor::confirmar(SimTerminal &t, quint8 sequencia)
{
    const auto it = m_pendentes.find(t.numero);
    if (it == m_pendentes.end() || it->second.sequencia != sequencia)
        return;
    const sim::EntradaComando *e = sim::entradaComando(it->second.codigo, true);
    m_pendentes.erase(it);
    if (e != nullptr && e->consumir != nullptr)
        e->consumir(t);
}

std::optional<Frame> SimMotor::proximoTicket(quint16 numero)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || t->falhas.silencio || m_tickets.count(numero) != 0)
        return std::nullopt;
    QByteArray dados;
    TipoTicket tipo;
    if (t->vereditoBio) {
        tipo = TipoTicket::Veredito;
        dados = QByteArray("\x01\x00", 2) + QByteArray(1, 13)
            + QByteArray(1, char(t->registroVereditoBio)) + QByteArray(1, char(*t->vereditoBio));
        dados = dados.leftJustified(24, '\0');
    } else if (!t->eventosOnline.empty()) {
        tipo = TipoTicket::Online;
        dados = QByteArray("\x01\x00", 2) + t->eventosOnline.front();
    } else if (!t->registrosOffline.empty() && agora() >= m_offlineNaoAntesDe[numero]) {
        tipo = TipoTicket::Offline;
        dados = sim::registroOfflineTicket(t->registrosOffline.front());
    } else {
        return std::nullopt;
    }
    const quint8 sequencia = ++m_sequenciaTicket;
    m_tickets[numero] = { sequencia, tipo };
    Frame f { FrameType::Ticket, numero, 0, 0, sequencia, {} };
    f.payload.assign(dados.begin(), dados.end());
    return f;
}

void SimMotor::respostaAoTicket(SimTerminal &t, const Frame &entrada)
{
    const auto it = m_tickets.find(t.numero);
    if (it == m_tickets.end() || it->second.sequencia != entrada.sequence)
        return;
    const bool aceito = !entrada.payload.empty() && entrada.payload[0] == 1;
    const TipoTicket tipo = it->second.tipo;
    m_tickets.erase(it);
    switch (tipo) {
    case TipoTicket::Veredito:
        t.vereditoBio.reset();
        break;
    case TipoTicket::Online:
        // An online event goes once: a monitor that says no has queued or dropped it.
        if (!t.eventosOnline.empty())
            t.eventosOnline.pop_front();
        break;
    case TipoTicket::Offline:
        if (aceito && !t.registrosOffline.empty())
            t.registrosOffline.pop_front();
        else
            m_offlineNaoAntesDe[t.numero] = agora().addMSecs(kEsperaOfflineRecusadoMs);
        break;
    }
}

void SimMotor::conexaoPerdida(quint16 numero)
{
    m_tickets.erase(numero);
    m_pendentes.erase(numero);
}

bool SimMotor::apresentarCartao(quint16 numero, int leitor, const QString &digitos)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || (leitor != 1 && leitor != 2))
        return false;
    t->eventosOnline.push_back(
        sim::eventoOnline(leitor == 1 ? 2 : 3, 66, digitos, t->relogio(agora())));
    mudou(numero);
    return true;
}

bool SimMotor::teclar(quint16 numero, const QString &digitos, bool funcao)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr)
        return false;
    t->eventosOnline.push_back(
        sim::eventoOnline(1, funcao ? 65 : 255, digitos, t->relogio(agora())));
    mudou(numero);
    return true;
}

bool SimMotor::porta(quint16 numero, int sensor, bool aberta)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || sensor < 1 || sensor > 3)
        return false;
    t->sensores[sensor - 1] = aberta ? 1 : 0;
    t->eventosOnline.push_back(
        sim::eventoOnline(aberta ? 8 : 9, quint8(sensor), QString(), t->relogio(agora())));
    mudou(numero);
    return true;
}

bool SimMotor::girar(quint16 numero, bool girou)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr)
        return false;
    t->eventosOnline.push_back(
        sim::eventoOnline(girou ? 6 : 5, 66, QString(), t->relogio(agora())));
    mudou(numero);
    return true;
}

bool SimMotor::colocarDedo(quint16 numero, int leitor, const QString &usuario)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || (leitor != 1 && leitor != 2))
        return false;
    t->eventosOnline.push_back(
        sim::eventoOnline(12, leitor == 1 ? 37 : 38, usuario, t->relogio(agora())));
    mudou(numero);
    return true;
}

bool SimMotor::armazenarOffline(quint16 numero, const RegistroOffline &registro)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || !registro.quando.isValid() || registro.quando.date().year() < 2000
        || registro.quando.date().year() > 2255)
        return false;
    t->registrosOffline.push_back(registro);
    mudou(numero);
    return true;
}
