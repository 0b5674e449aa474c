/*
 * Turns a monitor's frames into the answers of simulated terminals and keeps what those terminals
 * push of their own. In receber a frame passes the link faults, then its handler, then the faults
 * that alter answers; proximoTicket offers verdicts, online events and stored records one at a
 * time. A reply or ticket stays booked under its terminal's number until the monitor answers, and
 * the data behind it is consumed on that answer, not on sending. Both first run the timed actions
 * that are due, so they act on present state. Callbacks run inside these calls and may come back
 * into the engine.
 */
#include "SimMotor.h"

#include "SimComandos.h"
#include "SimModelos.h"

using zarvo::Frame;
using zarvo::FrameType;

namespace {

// A stored record the monitor refused waits this long before it is offered again.
constexpr qint64 kEsperaOfflineRecusadoMs = 2000;
// How long a terminal waits for the answer to a ticket before it sends it again.
constexpr qint64 kReenvioTicketMs = 3000;
// How long after an event went a fault waiting for it strikes.
constexpr qint64 kFalhaAposEnvioMs = 100;

// The answer repeats the terminal, command, packet and sequence of the frame it answers; without
// dados its payload is empty, as for Ack, Nak and NoData here.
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

// A number already in use keeps its state and gets only the new profile. The reference stays valid
// while other terminals are added, since map nodes do not move.
SimTerminal &SimMotor::adicionar(quint16 numero, const PerfilFirmware &perfil)
{
    SimTerminal &t = m_terminais[numero];
    t.numero = numero;
    t.perfil = perfil;
    return t;
}

// Uses find, not [], so that a frame or action for an unknown number does not create a terminal.
SimTerminal *SimMotor::terminal(quint16 numero)
{
    const auto it = m_terminais.find(numero);
    return it == m_terminais.end() ? nullptr : &it->second;
}

void SimMotor::aposComando(SimTerminal &t, quint8 codigo)
{
    sim::aposComando(*this, t, codigo);
}

void SimMotor::mudou(quint16 numero)
{
    if (aoMudar)
        aoMudar(numero);
}

// The noise goes on after the checksum is broken and cannot repair it: the last byte is inverted
// whole, while enviar books at most one flipped bit for a byte. Mask 4 on a byte 0x13 sends 0x17.
std::vector<std::uint8_t> SimMotor::Saida::bytes() const
{
    auto b = zarvo::encodeFrame(quadro);
    if (corromper && !b.empty())
        b.back() ^= 0xFF;
    for (const auto &[indice, mascara] : bitsTrocados)
        if (indice < b.size())
            b[indice] ^= mascara;
    return b;
}

// Counts the frame and draws its noise; for an unknown number it does neither. Random numbers are
// drawn only when noise is set, so a seeded run without noise keeps its sequence.
SimMotor::Saida SimMotor::enviar(quint16 numero, const Frame &quadro)
{
    Saida s(quadro);
    SimTerminal *t = terminal(numero);
    if (t == nullptr)
        return s;
    const std::size_t tamanho = zarvo::encodeFrame(quadro).size();
    if (t->falhas.ruido > 0)
        for (std::size_t i = 0; i < tamanho; ++i)
            if (sorteio() < t->falhas.ruido)
                s.bitsTrocados.emplace_back(i, std::uint8_t(1u << sorteio(0, 7)));
    ++t->trafego.quadrosEnviados;
    t->trafego.bytesEnviados += tamanho;
    return s;
}

QDateTime SimMotor::instante() const
{
    return m_instanteAgenda.isValid() ? m_instanteAgenda : agora();
}

// The delay counts from instante(), not from the clock: an action due at 10:00:00 that books
// another 3000 ms later gets 10:00:03, even if the clock already stands at 10:01. A negative delay
// counts as 0, and actions for the same moment run in the order they were booked.
void SimMotor::agendar(qint64 ms, quint16 numero, std::function<void(SimTerminal &)> acao)
{
    m_agenda.emplace(
        instante().addMSecs(std::max<qint64>(ms, 0)), Acao { numero, std::move(acao) });
}

// Each action runs at its own moment, even when the clock jumped past
// several: what it books and the events it reports count from then.
void SimMotor::processarAgenda()
{
    // An action or mudou can lead back here, for instance when aoMudar asks for the next ticket. A
    // nested run would clear m_instanteAgenda under the action still at work, so the outer loop is
    // left to do the rest.
    if (m_instanteAgenda.isValid())
        return; // already running them
    while (!m_agenda.empty() && m_agenda.begin()->first <= agora()) {
        m_instanteAgenda = m_agenda.begin()->first;
        // Copied because the erase destroys the queued one, and erased before it runs so that the
        // queue no longer holds it while it books others. An action whose terminal is unknown is
        // dropped.
        const Acao acao = m_agenda.begin()->second;
        m_agenda.erase(m_agenda.begin());
        if (SimTerminal *t = terminal(acao.numero)) {
            acao.fazer(*t);
            mudou(acao.numero);
        }
    }
    m_instanteAgenda = QDateTime();
}

// The link's state is closed first, whatever kind of link it is. If aoCair says it dropped a
// connection, no deaf time is booked; otherwise 2000 ms from 10:00:00 leaves the terminal deaf
// until 10:00:02, when it hears again.
void SimMotor::cair(quint16 numero, int ms)
{
    conexaoPerdida(numero);
    if (aoCair && aoCair(numero, ms))
        return;
    m_surdoAte[numero] = agora().addMSecs(ms);
}

bool SimMotor::surdo(quint16 numero) const
{
    const auto it = m_surdoAte.find(numero);
    return it != m_surdoAte.end() && agora() < it->second;
}

// A link that drops at random, per frame received.
bool SimMotor::linhaCaiu(SimTerminal &t)
{
    // A frame that comes while the terminal is deaf is lost without a new draw, so traffic during
    // a drop does not prolong it.
    if (surdo(t.numero))
        return true;
    if (t.falhas.quedaPorQuadro > 0 && sorteio() < t.falhas.quedaPorQuadro) {
        cair(t.numero, t.falhas.quedaMs);
        return true;
    }
    return false;
}

// Late and doubled answers, for as many answers as were asked.
void SimMotor::alterarRespostas(SimTerminal &t, std::vector<Saida> &saida)
{
    Falhas &f = t.falhas;
    // A negative acksAlterados means no limit. A frame that gets no answer does not use up the
    // count, which falls by one per frame answered, not per answer sent.
    if (saida.empty() || f.acksAlterados == 0 || (f.atrasoAckMs == 0 && !f.duplicarAck))
        return;
    if (f.acksAlterados > 0)
        --f.acksAlterados;
    for (Saida &s : saida)
        s.atrasoMs = f.atrasoAckMs;
    // Doubled after the delays are set, so the copy goes as late as the original.
    if (f.duplicarAck)
        saida.push_back(saida.back());
}

std::vector<SimMotor::Saida> SimMotor::receber(const Frame &entrada)
{
    processarAgenda();
    SimTerminal *t = terminal(entrada.terminal);
    if (t == nullptr)
        return {}; // no such terminal on this line
    // Logged and counted before the faults are looked at, so a frame the terminal never answers
    // still shows. The log drops its oldest entry beyond kLogMax, while logTotal goes on counting.
    t->log.push_back({ static_cast<quint8>(entrada.type), entrada.command, entrada.packet,
        bytes(entrada.payload), agora() });
    if (t->log.size() > SimTerminal::kLogMax)
        t->log.pop_front();
    ++t->logTotal;
    ++t->trafego.quadrosRecebidos;
    t->trafego.bytesRecebidos += zarvo::encodeFrame(entrada).size();
    // The order matters: a frame lost with the link does not reach calado and so does not count
    // towards silencioApos.
    if (linhaCaiu(*t) || calado(*t, entrada))
        return {};
    std::vector<Saida> saida;
    if (entrada.type == FrameType::Command || entrada.type == FrameType::Request) {
        // The monitor goes on with this terminal after taking their events.
        t->passagensProntas.insert(
            t->passagensProntas.end(), t->passagensTomadas.begin(), t->passagensTomadas.end());
        t->passagensTomadas.clear();
    }
    switch (entrada.type) {
    case FrameType::Command:
        // Refuses the next so many frames of one command: with a count of 2 the first two get a
        // Nak and the third is carried out. A refused one reaches neither executar nor the
        // physical models.
        if (auto r = t->falhas.recusasPorComando.find(entrada.command);
            r != t->falhas.recusasPorComando.end() && r->second > 0) {
            --r->second;
            saida.push_back({ quadroDeResposta(FrameType::Nak, entrada), false });
            break;
        }
        saida.push_back(comando(*t, entrada));
        // Only an accepted command sets relays and doors going, and only such a command uses up
        // acksPerdidos.
        if (saida.back().quadro.type == FrameType::Ack) {
            aposComando(*t, entrada.command);
            if (t->falhas.acksPerdidos > 0) {
                --t->falhas.acksPerdidos;
                saida.clear(); // carried out, but the acknowledgement is lost
            }
        }
        break;
    case FrameType::Request:
        saida = resposta(*t, entrada);
        break;
    case FrameType::Ack:
        confirmar(*t, entrada.sequence);
        break;
    case FrameType::Nak:
        // The reply is forgotten without consumir, so refusing it does not remove what it carried.
        m_pendentes.erase(t->numero);
        break;
    case FrameType::Response:
        // Answer byte 6 takes the last reply, as an acknowledgement would.
        if (!entrada.payload.empty() && entrada.payload[0] == 6 && m_pendentes.count(t->numero))
            confirmar(*t, m_pendentes[t->numero].sequencia);
        // After byte 6 confirmar has already removed the entry and this finds nothing; for other
        // answers it drops the reply unconsumed.
        m_pendentes.erase(t->numero);
        break;
    case FrameType::TicketAnswer:
        respostaAoTicket(*t, entrada);
        break;
    default:
        break;
    }
    // Set after the frame was handled, so that a command still sees what came before it. A frame
    // of another type puts -1, which means the last frame was no command.
    t->comandoAnterior = entrada.type == FrameType::Command ? entrada.command : -1;
    contarPassagens(*t);
    contarVisor(*t);
    alterarRespostas(*t, saida);
    for (Saida &s : saida) {
        // enviar builds a fresh Saida from the frame alone, so the broken checksum and the delay
        // are kept aside and put back. A doubled answer gets its own noise.
        const bool corromper = s.corromper;
        const int atraso = s.atrasoMs;
        s = enviar(t->numero, s.quadro);
        s.corromper = corromper;
        s.atrasoMs = atraso;
    }
    // A ticket pushed from this callback goes out before the caller has sent the answers returned
    // here.
    mudou(t->numero);
    return saida;
}

// Counts down on commands and requests only. With silencioApos 2 two of them pass (2 to 1, 1 to 0)
// and the third finds 0, turns silencio on and puts the counter at -1, which is off. Once silent,
// the terminal ignores the other frame types too.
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
    // The tests run from cheap to final: known code, no refusal set, a listed length (an empty
    // list leaves the length to the command itself), and last executar, which can still refuse. A
    // frame stopped earlier never gets to executar.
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
    // No frame at all, unlike the NoData below, and no reply is booked.
    if (t.falhas.semResposta)
        return {};
    const sim::EntradaComando *e = sim::entradaComando(entrada.command, true);
    // Three payload bytes make one number, highest first: 0, 1, 2 gives 258. Another length gives
    // -1, no number asked.
    const int pedido = entrada.payload.size() == 3
        ? (entrada.payload[0] << 16) | (entrada.payload[1] << 8) | entrada.payload[2]
        : -1;
    if (e == nullptr || t.falhas.recusar)
        return { { quadroDeResposta(FrameType::NoData, entrada), false } };
    const QByteArray vazio;
    sim::Contexto c { t, vazio, 0, agora() };
    std::optional<QByteArray> dados = e->responder(c, pedido);
    // A board still at work: no data at all, or its answer with the status
    // "no data yet" (0), whatever else the answer holds.
    const bool respostaBio = entrada.command == 220 || (entrada.command == 240 && pedido == 18);
    // The status is the first byte of the answer to 220 and the second of the answer to 240 with
    // 18, so responder has to give at least that many bytes.
    const int posicaoStatus = entrada.command == 220 ? 0 : 1;
    // Each such answer uses up one busy turn: with 2 left, two requests find the board busy and
    // the third gets the real status, or statusBio where it is set.
    if (respostaBio && dados && t.falhas.bioOcupadoRestante > 0) {
        --t.falhas.bioOcupadoRestante;
        if (t.falhas.bioOcupadoSemDados)
            dados.reset();
        else
            (*dados)[posicaoStatus] = 0;
    } else if (respostaBio && dados && t.falhas.statusBio) {
        (*dados)[posicaoStatus] = char(*t.falhas.statusBio);
    }
    if (!dados)
        return { { quadroDeResposta(FrameType::NoData, entrada), false } };
    if (t.falhas.respostaCurta && !dados->isEmpty())
        dados->chop(1);
    // One reply per terminal: a new one replaces an earlier one not yet acknowledged, whose data
    // then stays unconsumed. A shortened or corrupted reply is booked as well.
    m_pendentes[t.numero] = { entrada.command, entrada.sequence };
    return { { quadroDeResposta(FrameType::Reply, entrada, *dados), t.falhas.respostaCorrompida } };
}

// An acknowledgement with another sequence number changes nothing, so a late one cannot consume
// the data of a newer reply. The table entry is looked up before the erase, which ends the life of
// the code it needs.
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
    processarAgenda();
    SimTerminal *t = terminal(numero);
    if (t == nullptr || t->falhas.silencio || surdo(numero))
        return std::nullopt;
    // A ticket in flight holds back new ones. Sent at 10:00:00, it is not offered before 10:00:03,
    // unless the link dropped meanwhile. Sending it again restarts the wait and clears linhaCaiu;
    // otherwise it would go out at each call.
    if (const auto voo = m_tickets.find(numero); voo != m_tickets.end()) {
        if (!voo->second.linhaCaiu && voo->second.enviado.msecsTo(agora()) < kReenvioTicketMs)
            return std::nullopt;
        voo->second.enviado = agora();
        voo->second.linhaCaiu = false;
        return voo->second.quadro;
    }
    QByteArray dados;
    TipoTicket tipo;
    // Order of urgency: verdict, online event, stored record. The data is only read here and
    // leaves the terminal in respostaAoTicket, so a lost ticket loses nothing.
    if (t->vereditoBio) {
        tipo = TipoTicket::Veredito;
        // The lengths are given because the second byte is zero and would end a plain string. The
        // five bytes are then padded with zeros to 24.
        dados = QByteArray("\x01\x00", 2) + QByteArray(1, 13)
            + QByteArray(1, char(t->registroVereditoBio)) + QByteArray(1, char(*t->vereditoBio));
        dados = dados.leftJustified(24, '\0');
    } else if (!t->eventosOnline.empty()) {
        tipo = TipoTicket::Online;
        dados = QByteArray("\x01\x00", 2) + t->eventosOnline.front();
    } else if (!t->registrosOffline.empty() && agora() >= m_offlineNaoAntesDe[numero]) {
        // With no refusal so far the map holds an invalid date, which Qt orders before all valid
        // ones, so the first record goes without waiting.
        tipo = TipoTicket::Offline;
        dados = sim::registroOfflineTicket(t->registrosOffline.front());
    } else {
        return std::nullopt;
    }
    // One counter serves all terminals and wraps from 255 to 0. A repeat keeps its number, since
    // the whole frame is stored.
    const quint8 sequencia = ++m_sequenciaTicket;
    Frame f { FrameType::Ticket, numero, 0, 0, sequencia, {} };
    f.payload.assign(dados.begin(), dados.end());
    m_tickets[numero] = { sequencia, tipo, f, agora(), false };
    // The event a fault waits for goes now: the monitor hears it, and the
    // link fails before its answer is back (an answer that comes first is
    // lost all the same).
    const quint64 evento = t->eventosEmpurrados - t->eventosOnline.size() + 1;
    // evento is the running number of the event at the front of the queue: with 5 pushed and 2
    // still waiting it is 5 - 2 + 1 = 4.
    if (tipo == TipoTicket::Online && t->falhas.eventoDaFalha != 0
        && evento == t->falhas.eventoDaFalha) {
        t->falhas.eventoDaFalha = 0;
        // Until the fault strikes, answers to this ticket are ignored, so the event stays queued.
        // The action lifts this before it calls falhar, so that the repeat can be answered
        // afterwards.
        m_tickets[numero].perderResposta = true;
        const Falhas::NaPorta falha = t->falhas.falhaDoEvento;
        agendar(kFalhaAposEnvioMs, numero, [this, falha](SimTerminal &x) {
            if (const auto voo = m_tickets.find(x.numero); voo != m_tickets.end())
                voo->second.perderResposta = false;
            falhar(x, falha);
        });
    }
    return f;
}

void SimMotor::respostaAoTicket(SimTerminal &t, const Frame &entrada)
{
    const auto it = m_tickets.find(t.numero);
    if (it == m_tickets.end() || it->second.sequencia != entrada.sequence
        || it->second.perderResposta)
        return;
    // The ticket stays in flight, so proximoTicket sends it again once its wait is over.
    if (t.falhas.respostasTicketPerdidas > 0) {
        --t.falhas.respostasTicketPerdidas;
        return;
    }
    const bool aceito = !entrada.payload.empty() && entrada.payload[0] == 1;
    const TipoTicket tipo = it->second.tipo;
    m_tickets.erase(it);
    switch (tipo) {
    case TipoTicket::Veredito:
        t.vereditoBio.reset();
        break;
    case TipoTicket::Online:
        // An online event goes once: a monitor that says no has queued or dropped it.
        sim::eventoTomado(t);
        break;
    case TipoTicket::Offline:
        // Only a payload that begins with 1 removes the record. A refused one stays at the front,
        // so the order holds and later records wait behind it for the 2000 ms.
        if (aceito && !t.registrosOffline.empty())
            t.registrosOffline.pop_front();
        else
            m_offlineNaoAntesDe[t.numero] = agora().addMSecs(kEsperaOfflineRecusadoMs);
        break;
    }
}

void SimMotor::passou(SimTerminal &t, const QString &cartao, quint32 sessaoLiberacao)
{
    ++t.passagens;
    // Its event is the one the door or the turnstile reported just now.
    t.passagensPendentes.push_back(
        { t.relogio(instante()), instante(), cartao, sessaoLiberacao, t.eventosEmpurrados, true });
}

void SimMotor::liberouAberta(SimTerminal &t, const QString &cartao)
{
    if (aoLiberarAberta)
        aoLiberarAberta(t, t.relogio(instante()), instante(), cartao);
}

// The list is cleared even with no listener, so it cannot pile up. aoPassar runs while the list is
// walked and must not lead to changes in it; the same holds for contarVisor and its notes.
void SimMotor::contarPassagens(SimTerminal &t)
{
    for (const SimTerminal::PassagemVista &p : t.passagensProntas)
        if (aoPassar)
            aoPassar(t, p);
    t.passagensProntas.clear();
}

void SimMotor::contarVisor(SimTerminal &t)
{
    if (aoVisor)
        for (const SimTerminal::NotaVisor &n : t.notasVisor)
            aoVisor(t, instante(), n);
    t.notasVisor.clear();
}

void SimMotor::conexaoPerdida(quint16 numero)
{
    if (const auto voo = m_tickets.find(numero); voo != m_tickets.end())
        voo->second.linhaCaiu = true;
    // An acknowledgement that comes over the next link finds no reply to consume.
    m_pendentes.erase(numero);
    if (SimTerminal *t = terminal(numero)) {
        // Taken, and no command came after: the monitor may have ended
        // before it acted on them.
        for (SimTerminal::PassagemVista &p : t->passagensTomadas) {
            p.mesmaSessao = false;
            t->passagensProntas.push_back(p);
        }
        t->passagensTomadas.clear();
        // Raised before the passages are told, so aoPassar already sees the new run's number in
        // the terminal.
        ++t->sessao;
        contarPassagens(*t);
    }
}

// True says that the terminal exists, not that the event was reported: an input switched off also
// gives true, but queues and counts nothing.
bool SimMotor::evento(quint16 numero, quint8 tipo, quint8 sentido, const QString &digitos)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr)
        return false;
    if (t->aceitaEntrada(tipo, sentido)) {
        t->eventosOnline.push_back(
            sim::eventoOnline(tipo, sentido, digitos, t->relogio(instante())));
        // Counted before mudou, because that may ask for the ticket at once and proximoTicket
        // works out the event's number from this counter.
        ++t->eventosEmpurrados;
        mudou(numero);
    }
    return true;
}

namespace {

bool digitosDeCartao(const QString &digitos)
{
    if (digitos.isEmpty() || digitos.size() > sim::kDigitosCartaoMax)
        return false;
    for (QChar c : digitos)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

bool SimMotor::apresentarCartao(quint16 numero, int leitor, const QString &digitos, quint8 sentido)
{
    if ((leitor != 1 && leitor != 2) || !digitosDeCartao(digitos))
        return false;
    // Noted before the event goes, and kept even if the terminal does not report that reader.
    if (SimTerminal *t = terminal(numero); t != nullptr && leitor == 2)
        t->ultimoCartaoLeitor2 = digitos;
    return evento(numero, leitor == 1 ? 2 : 3, sentido, digitos);
}

bool SimMotor::apresentarCartaoLista(quint16 numero, const QString &digitos, quint8 tipo)
{
    if ((tipo != 98 && tipo != 99) || !digitosDeCartao(digitos))
        return false;
    return evento(numero, tipo, kSentidoB, digitos);
}

bool SimMotor::teclar(quint16 numero, const QString &digitos, quint8 sentido)
{
    // An entry without digits is allowed here, unlike a card without digits.
    if (!digitos.isEmpty() && !digitosDeCartao(digitos))
        return false;
    return evento(numero, 1, sentido, digitos);
}

// A sensor input (1 to 3) at a new level: the event's type is the input
// (8, 9, 10), its direction the level.
bool SimMotor::entrada(quint16 numero, int sensor, quint8 nivel)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || sensor < 1 || sensor > 3)
        return false;
    // The level is stored even when the input reports nothing. Sensor 1 is slot 0 and event type
    // 8.
    t->sensores[std::size_t(sensor - 1)] = nivel;
    return evento(numero, quint8(7 + sensor), nivel, QString());
}

bool SimMotor::porta(quint16 numero, int sensor, bool aberta)
{
    SimTerminal *t = terminal(numero);
    if (t == nullptr || sensor < 1 || sensor > 3)
        return false;
    // Before its event goes: a link lost now keeps it in the terminal.
    falhaNaPorta(*t, aberta);
    if (!entrada(numero, sensor, t->nivelSensor(aberta)))
        return false;
    // The models change only after the event was queued, so a callback from it still sees the
    // door's old state. Opening a door that is already open adds no opening to the model, though
    // portasAbertas below counts the report.
    for (ModeloPorta &p : t->portas)
        if (p.sensor == sensor) {
            if (aberta && !p.aberta)
                ++p.aberturas;
            p.aberta = aberta;
        }
    ++(aberta ? t->portasAbertas : t->portasFechadas);
    return true;
}

void SimMotor::falhaNaPorta(SimTerminal &t, bool aberta)
{
    Falhas &f = t.falhas;
    if (!f.naPorta || f.naPorta->abertura != aberta)
        return;
    // Taken out as it is read, so it strikes once; a movement the other way leaves it booked.
    const Falhas::NaPorta falha = *std::exchange(f.naPorta, std::nullopt);
    if (!falha.aposEnvio) {
        falhar(t, falha);
        return;
    }
    // The door's event, about to be reported; it strikes once that event goes.
    f.eventoDaFalha = t.eventosEmpurrados + 1;
    f.falhaDoEvento = falha;
}

void SimMotor::falhar(SimTerminal &t, const Falhas::NaPorta &falha)
{
    if (!falha.silencio) {
        cair(t.numero, falha.ms);
        return;
    }
    // The countdown is switched off too, so that it cannot bring the silence back after the timed
    // action has ended it.
    t.falhas.silencio = true;
    t.falhas.silencioApos = -1;
    agendar(falha.ms, t.numero, [](SimTerminal &x) { x.falhas.silencio = false; });
}

bool SimMotor::girar(quint16 numero, bool girou, quint8 sentido)
{
    return evento(numero, girou ? 6 : 5, sentido, QString());
}

bool SimMotor::colocarDedo(quint16 numero, int leitor, const QString &usuario)
{
    if (leitor != 1 && leitor != 2)
        return false;
    return evento(numero, 12, leitor == 1 ? 37 : 38, usuario);
}

bool SimMotor::armazenarOffline(quint16 numero, const RegistroOffline &registro)
{
    SimTerminal *t = terminal(numero);
    // The years 2000 to 2255 are 256 values, as many as one byte can tell apart; a record outside
    // them is refused before it is queued.
    if (t == nullptr || !registro.quando.isValid() || registro.quando.date().year() < 2000
        || registro.quando.date().year() > 2255)
        return false;
    t->registrosOffline.push_back(registro);
    mudou(numero);
    return true;
}
