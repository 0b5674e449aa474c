// The event library's events (communication mode 2). They arrive between
// visits and move the terminals' states; the next visit runs what they
// selected.
#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhasRastro.h"

#include "motor/ContextoMotor.h"
#include "motor/PassosListas.h"
#include "motor/PassosTemplates.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/RelogioZarvo.h"

namespace {

// Commands whose answers the events treat apart.
constexpr std::uint8_t kPrimeiroComandoSemResposta = 200;
constexpr std::uint8_t kBioInclusao = 120;
constexpr std::uint8_t kBioRequisicao = 121;
constexpr std::uint8_t kManterOnline = 26;
constexpr std::uint8_t kListaEstendida = 136;
constexpr std::uint8_t kConfiguracaoFuncoes = 128;
constexpr std::uint8_t kVersaoFirmware = 250;
constexpr qint32 kNacksSeguidos = 3;
constexpr qint32 kTemplateAguardaBiblioteca = 5;

// A ticket: byte 0 is 1 for an online record, the 22-byte record follows
// from byte 2; a stored record is the first 16 bytes.
constexpr qsizetype kTamanhoBilheteOff = 16;
constexpr qsizetype kInicioRegistro = 2;
constexpr qsizetype kTamanhoRegistro = 22;
constexpr quint8 kRespostaBio = 13;

using RespostaLiberacao = GravadorRegistros::Liberacao::Resposta;

QByteArray bytes(const ZarvoBytes &d)
{
    return QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
}

// An online event (a card, a key, a door) rather than a stored record: the
// library marks it with 1 in byte 0 and it carries the whole event record.
bool ticketOnline(const QByteArray &ticket)
{
    return ticket.size() >= kInicioRegistro + kTamanhoRegistro && quint8(ticket.at(0)) == 1;
}

bool comandoDaPortaOuVersao(std::uint8_t comando)
{
    return comando == kConfiguracaoFuncoes || comando == kVersaoFirmware;
}

// An answer moves a terminal on only while it waits for one (state 0): a
// late or repeated answer finds it elsewhere and must not make it skip the
// step it is in.
bool aguardando(const CZarvo &z)
{
    return z.EstadoAtual() == estEsperandoEventoZarvoTCPLib;
}

// A frame came from the terminal: it speaks. One given up is taken back at
// once (CZarvo::HoraDeVerificarEnviaConfigTCP).
void ouvido(CZarvo *z, qint64 agora)
{
    if (z)
        z->Linha().OuvidoTCP = agora;
}

// Whatever the event changed, a sleeping loop looks at the terminal as the
// handler returns.
class AcordarAoSair
{
public:
    AcordarAoSair(COLZarvo &colecao, std::int32_t terminal)
        : m_colecao(colecao)
        , m_terminal(terminal)
    { }
    ~AcordarAoSair() { m_colecao.Acordar(m_colecao.ZarvoPorNumero(m_terminal)); }
    AcordarAoSair(const AcordarAoSair &) = delete;
    AcordarAoSair &operator=(const AcordarAoSair &) = delete;

private:
    COLZarvo &m_colecao;
    std::int32_t m_terminal;
};

} // namespace

void COLZarvo::Ack(std::int32_t terminal, std::uint8_t comando)
{
    const AcordarAoSair acordar(*this, terminal);
    ouvido(ZarvoPorNumero(terminal), m_contexto.Relogio().tick());
    notarVolta(terminal);
    if (comando >= kPrimeiroComandoSemResposta)
        return;
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    m_contexto.Gravador().RespostaDaLiberacao(
        z->Configuracao().Numero, comando, RespostaLiberacao::Confirmada);
    if (z->Biometria().EstadoEnviaTemplate == kTemplateAguardaBiblioteca) {
        if (comando != kBioInclusao && comando != kBioRequisicao && comando != kManterOnline)
            z->Biometria().EstadoEnviaTemplate = z->ProximoEstadoEnviaTemplateTCPOK();
    } else if (aguardando(*z)) {
        z->setEstadoAtual(z->ProximoEstadoTCPOK());
    }
    z->Linha().NumNacks = 0;
    if (comando == kListaEstendida && !z->Offline().Pacote1Enviado) {
        z->Offline().Pacote1Enviado = true;
        z->setEstadoAtual(estEnviaListaOffLine);
    }
}

void COLZarvo::Nack(std::int32_t terminal, std::uint8_t comando)
{
    const AcordarAoSair acordar(*this, terminal);
    ouvido(ZarvoPorNumero(terminal), m_contexto.Relogio().tick());
    notarVolta(terminal);
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    m_contexto.Gravador().RespostaDaLiberacao(
        z->Configuracao().Numero, comando, RespostaLiberacao::Recusada);
    if (comandoDaPortaOuVersao(comando)) {
        z->setEstadoAtual(estAjustaEstadoPorta1);
        return;
    }
    if (++z->Linha().NumNacks >= kNacksSeguidos) {
        listaAbandonada(*z);
        z->Linha().NumNacks = 0;
        z->Biometria().EstadoEnviaTemplate = 0;
        z->setEstadoAtual(estEnviaConfiguracao);
    } else if (const auto it = m_passoQueAguarda.find(z->Configuracao().Numero);
               aguardando(*z) && it != m_passoQueAguarda.end()) {
        // The refused command is sent again by the step that sent it, rather
        // than leaving the terminal waiting for an answer that never comes.
        z->setEstadoAtual(it->second);
    }
}

void COLZarvo::Timeout(std::int32_t terminal, std::uint8_t comando)
{
    const AcordarAoSair acordar(*this, terminal);
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    // The link may be up and the command carried out, its answer lost: the
    // journal notes only that none came.
    m_contexto.Gravador().RespostaDaLiberacao(
        z->Configuracao().Numero, comando, RespostaLiberacao::SemResposta);
    listaAbandonada(*z);
    if (comandoDaPortaOuVersao(comando)) {
        z->setEstadoAtual(estAjustaEstadoPorta1);
    } else if (z->Configuracao().UsaBiometria) {
        // A biometric terminal collecting its records ends that by its own
        // silence limit.
        if (z->EstadoAtual() != estRecebeBilhetesOFFZarvoTCPLib) {
            if (comando == kManterOnline) {
                z->setEstadoAtual(estEsperaCartao);
            } else {
                z->Biometria().EstadoEnviaTemplate = 0;
                z->setEstadoAtual(estEnviaConfiguracao);
            }
        }
    } else {
        z->Biometria().EstadoEnviaTemplate = 0;
        z->setEstadoAtual(estEnviaConfiguracao);
    }
    if (z->Modelo().ZarvoNet3)
        m_contexto.Estado().EncerrarListaEstendida();
}

void COLZarvo::Data(std::int32_t terminal, std::uint8_t, const ZarvoBytes &dados)
{
    const AcordarAoSair acordar(*this, terminal);
    ouvido(ZarvoPorNumero(terminal), m_contexto.Relogio().tick());
    notarVolta(terminal);
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    z->setBufferRecebidoTCP(bytes(dados));
    if (aguardando(*z))
        z->setEstadoAtual(z->ProximoEstadoTCPOK());
}

void COLZarvo::Connected(std::int32_t terminal)
{
    const AcordarAoSair acordar(*this, terminal);
    ouvido(ZarvoPorNumero(terminal), m_contexto.Relogio().tick());
    notarVolta(terminal);
    if (m_zarvosConectados >= Count())
        return;
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    ++m_zarvosConectados;
    if (aguardando(*z))
        z->setEstadoAtual(z->ProximoEstadoTCPOK());
}

void COLZarvo::Disconnected(std::int32_t terminal)
{
    const AcordarAoSair acordar(*this, terminal);
    // The library gives up every command of the terminal still waiting for
    // its answer, whatever the count of connections says.
    if (const CZarvo *perdido = ZarvoPorNumero(terminal))
        m_contexto.Gravador().RespostaDaLiberacao(
            perdido->Configuracao().Numero, std::nullopt, RespostaLiberacao::Perdida);
    // What it hands over once back it kept meanwhile; what it reads once
    // back is read by a terminal on line again.
    m_servidos.erase(terminal);
    m_voltas.erase(terminal);
    m_leiturasNaVolta.erase(terminal);
    if (m_zarvosConectados <= 0)
        return;
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    --m_zarvosConectados;
    listaAbandonada(*z);
    z->Offline().JaRecolheuBilhetesOFF = false;
    // While an operator's password is checked the terminal keeps its state.
    if (z->EstadoAtual() != estVerificaSenhaOperador)
        z->setProximoEstadoTCPOK(estEnviaConfiguracao);
    Emitir(EventosZarvo::ZarvoNaoRespondeu, *z);
}

void COLZarvo::Ticket(std::int32_t terminal, const ZarvoBytes &dados, bool &respostaAck)
{
    const AcordarAoSair acordar(*this, terminal);
    ouvido(ZarvoPorNumero(terminal), m_contexto.Relogio().tick());
    notarVolta(terminal);
    respostaAck = false;
    CZarvo *z = ZarvoPorNumero(terminal);
    if (!z)
        return;
    retomarAoFalar(*z);
    const QByteArray ticket = bytes(dados);

    // A card read while the terminal hands over its stored records is no
    // stored record: it takes the online road below and is decided once the
    // collection and the configuration after it are done.
    if (z->EstadoAtual() == estRecebeBilhetesOFFZarvoTCPLib && !ticketOnline(ticket)) {
        const QByteArray registro = ticket.left(kTamanhoBilheteOff);
        if (z->Offline().JaRecolheuBilhetesOFF)
            return;
        if (registro.size() < kTamanhoBilheteOff) {
            GravarDebug(QStringLiteral("Ticket"), *z,
                QStringLiteral("ERRO: stored record of %1 bytes refused").arg(registro.size()));
            return;
        }
        respostaAck = z->RecolheBilhetesOFF(registro, quint8(registro.at(1)) == 0);
        z->Offline().UltimoRecolhimentoOFF = m_contexto.Relogio().agora();
        if (!respostaAck && z->ColetaSemTempo())
            AdiarColeta(*z);
        if (respostaAck && z->Modelo().ZarvoNet3 && z->Linha().ReiniciouZarvo)
            --z->Offline().QtdBilhetesOff;
        return;
    }

    // The biometric board's verdict: never an access, so never queued behind
    // one; handed to the template job before the online events.
    if (ticketOnline(ticket) && quint8(ticket.at(kInicioRegistro)) == kRespostaBio) {
        respostaAck = true;
        m_templates->Veredito(*z, ticket.mid(kInicioRegistro, kTamanhoRegistro));
        return;
    }

    // An online event: decoded for the next visit when the loop has taken
    // the last one, else queued behind it.
    const size_t naFila = z->Fila().size();
    respostaAck = z->ReceberTicketOnline(ticket, z->Biometria().EstadoEnviaTemplate != 0);
    // Taken from the terminal now (decoded, or queued behind the event a
    // step has still to read), read by a step later: the release it answers
    // notes it on the journal meanwhile.
    // The terminal's own stamp stays in DataHoraTerminal: the clock check
    // may give the event the computer's time, and so does a stamp far off
    // on a read taken while the terminal is served: it happened now.
    const qint64 ouvido = m_contexto.Relogio().tick();
    if (respostaAck) {
        LeituraCartao &l = z->Leitura();
        l.Ouvido = ouvido;
        if (!l.DataHoraTerminal.isValid())
            l.DataHoraTerminal = l.DataHoraEvento;
        if (anotarChegada(*z, l.Tomada, l.Prazo, l.DataHoraTerminal,
                LeituraCartao::CarregaCartao(l.tipoEntrada)))
            l.DataHoraEvento = m_contexto.Relogio().agora();
        notarAbertura(*z, l.tipoEntrada, l.SentidoCartao, l.DataHoraEvento, l.DataHoraTerminal);
    } else if (z->Fila().size() > naFila) {
        CEvento &e = *z->Fila().back();
        e.Ouvido = ouvido;
        if (!e.DataHoraTerminal.isValid())
            e.DataHoraTerminal = e.DataHoraEvento;
        if (anotarChegada(*z, e.Tomada, e.Prazo, e.DataHoraTerminal,
                LeituraCartao::CarregaCartao(e.TipoEvento)))
            e.DataHoraEvento = m_contexto.Relogio().agora();
        notarAbertura(*z, e.TipoEvento, e.SentidoCartao, e.DataHoraEvento, e.DataHoraTerminal);
    } else if (m_contexto.Gravador().LiberacaoDeOutraVez(z->Configuracao().Numero))
        GravarDebug(QStringLiteral("Ticket"), *z,
            QStringLiteral("a ticket neither taken nor queued in state %1").arg(z->EstadoAtual()));
}

bool COLZarvo::anotarChegada(const CZarvo &z, std::optional<TomadaLeitura> &tomada,
    PrazoCartao &prazoCartao, const QDateTime &carimbo, bool cartao)
{
    const qint32 numero = z.Configuracao().Numero;
    const QDateTime agora = m_contexto.Relogio().agora();
    PrazoLeitura::Chegada prazo;
    prazo.tick = m_contexto.Relogio().tick();
    // Waiting for cards, its configuration is over, visited or not yet; but
    // back from a drop and not visited since, what it hands over may still
    // be what it kept meanwhile, handed over right after the last answer of
    // the configuration: its stamp tells (FeitaDepoisDaVolta below).
    prazo.guardada = m_servidos.count(numero) == 0
        && (z.EstadoAtual() != estEsperaCartao || m_voltas.count(numero) != 0);
    RelogioVisto &relogio = m_relogios[numero];
    const QDateTime relogioNoMinimo = z.RelogioTerminalNoMinimo(prazo.tick);
    if (prazo.guardada && relogioNoMinimo.isValid() && carimbo.isValid()
        && carimbo >= z.RelogioAcertadoPara().addMSecs(-1000)) {
        // Stamped since this run set the clock (a return to service sets it
        // before the terminal hands over what it kept): read on that clock.
        prazo.idadePeloCarimboMs = PrazoLeitura::IdadeDesdeOAcertoMs(carimbo, relogioNoMinimo);
    } else if (prazo.guardada) {
        // Read on the clock as it last ran: a setting since, or none seen,
        // leaves the stamp as it is.
        const std::optional<qint64> desvio
            = relogio.acertos == z.AcertosRelogio() ? relogio.desvioMs : std::nullopt;
        prazo.idadePeloCarimboMs = PrazoLeitura::IdadePeloCarimboMs(carimbo, agora, desvio);
    } else if (carimbo.isValid()) {
        relogio.desvioMs = agora.msecsTo(carimbo);
        relogio.acertos = z.AcertosRelogio();
        relogio.fora = PrazoLeitura::RelogioFora(*relogio.desvioMs, z.RelogioComSegundos());
        if (!relogio.fora)
            relogio.acertosSeguidos = 0;
    }
    if (prazo.guardada) {
        // Made once the terminal was back on line: its person waits at the
        // door while the terminal is configured. Only what it read while
        // nobody could serve it is judged by its age.
        const auto volta = m_voltas.find(numero);
        if (volta != m_voltas.end()
            && PrazoLeitura::FeitaDepoisDaVolta(
                prazo.tick, prazo.idadePeloCarimboMs, volta->second)) {
            prazo = { prazo.tick, false, 0, false };
            // The terminal hands its events over in order: what it kept
            // came before this one.
            if (cartao)
                m_leiturasNaVolta.insert(numero);
        } else
            prazo.naQueda = m_jaServidos.count(numero) != 0;
    }
    tomada = prazo;
    // The card's time runs from its read: for a kept read, what its stamp
    // tells; otherwise the moment the monitor took it.
    prazoCartao = PrazoCartao(m_contexto.Relogio(),
        prazo.tick - (prazo.guardada ? prazo.idadePeloCarimboMs : 0),
        PrazoLeitura::kEsperaRespostaCartaoMs);
    return !prazo.guardada && relogio.fora;
}

bool COLZarvo::LeituraNaVolta(const CZarvo &z) const
{
    return m_leiturasNaVolta.count(z.Configuracao().Numero) != 0 && LeiturasNaoDecididas(z) > 0;
}

void COLZarvo::notarVolta(std::int32_t terminal)
{
    if (m_servidos.count(terminal) != 0)
        return;
    const auto [volta, nova] = m_voltas.try_emplace(terminal, m_contexto.Relogio().tick());
    if (CZarvo *z = ZarvoPorNumero(terminal); z && nova)
        z->VoltouAoServico(volta->second);
}

std::optional<PrazoLeitura::Chegada> COLZarvo::TomarChegada(CZarvo &z)
{
    std::optional<TomadaLeitura> &tomada = z.Leitura().Tomada;
    if (!tomada)
        return std::nullopt;
    primeiraDaVolta(z, *tomada);
    if (tomada->julgada)
        return std::nullopt;
    tomada->julgada = true;
    // Still queued (it came from the queue): its copy there is judged too.
    if (z.Leitura().VeioDaFila)
        for (const std::shared_ptr<CEvento> &e : z.Fila())
            if (e->Chegada == z.Leitura().ChegadaEvento && e->Tomada)
                e->Tomada->julgada = true;
    return *tomada;
}

void COLZarvo::primeiraDaVolta(CZarvo &z, const TomadaLeitura &tomada)
{
    const std::optional<qint64> volta = z.VoltaSemPrimeiraLeitura();
    if (!volta || tomada.guardada || tomada.tick < *volta)
        return;
    const quint64 esta = z.Leitura().ChegadaEvento;
    const auto guardada = [](const std::shared_ptr<CEvento> &e) {
        return LeituraCartao::CarregaCartao(e->TipoEvento) && e->Tomada && e->Tomada->guardada
            && !e->Tomada->julgada;
    };
    // A kept read handed over after it: this one was kept too (CZarvo::ordenarLeituras).
    if (std::any_of(z.Fila().begin(), z.Fila().end(),
            [&](const std::shared_ptr<CEvento> &e) { return guardada(e) && e->Chegada > esta; }))
        return;
    z.PrimeiraLeituraDaVoltaTomada();
    // The oldest read the terminal kept that this one goes before: the one
    // the next word of a read dropped there is likely to speak of.
    const std::shared_ptr<CEvento> *passada = nullptr;
    for (const std::shared_ptr<CEvento> &e : z.Fila())
        if (guardada(e) && e->Chegada < esta && (!passada || e->Chegada < (*passada)->Chegada))
            passada = &e;
    if (passada)
        GravarDebug(QStringLiteral("EsperaCartao"), z,
            LinhasRastro::GuardadaAdiada((*passada)->DataHoraTerminal.isValid()
                    ? (*passada)->DataHoraTerminal
                    : (*passada)->DataHoraEvento));
}

void COLZarvo::DizerNaoDecidida(const CZarvo &z, const PrazoLeitura::Julgamento &j)
{
    QString linha;
    // A read kept from before the start says so in the form modes 0 and 1
    // write at a start (the soak's ledger counts such cards as left in the
    // terminal); one kept through a link loss of this run says that.
    if (j.veredito == PrazoLeitura::Veredito::GuardadaAntiga && j.naQueda) {
        linha = LinhasRastro::LeiturasAntigasNaQueda(1, j.limiteMs / 1000);
        GravarDebug(QStringLiteral("EsperaCartao"), z, linha);
    } else if (j.veredito == PrazoLeitura::Veredito::GuardadaAntiga) {
        linha = LinhasRastro::LeiturasAntigasNoInicio(1, j.limiteMs / 1000);
        GravarDebug(QStringLiteral("IniciaPolling"), z, linha);
    } else {
        linha = LinhasRastro::LeituraPassouDoPrazo(
            z.Leitura().DataHoraTerminal, j.idadeMs, j.limiteMs / 1000);
        GravarDebug(QStringLiteral("EsperaCartao"), z, linha);
    }
    qWarning("Zarvo %d: %s", z.Configuracao().Numero, qPrintable(linha));
}

void COLZarvo::DecidindoGuardada(CZarvo &z, const PrazoLeitura::Chegada &chegada)
{
    z.Leitura().GuardadaEmDecisao = { z.Leitura().ChegadaEvento, chegada };
}

bool COLZarvo::GuardadaSemLiberacao(CZarvo &z, qint32 codPessoa)
{
    const auto guardada = std::exchange(z.Leitura().GuardadaEmDecisao, std::nullopt);
    if (!guardada || guardada->chegada != z.Leitura().ChegadaEvento)
        return false;
    const qint64 agora = m_contexto.Relogio().tick();
    const PrazoLeitura::Julgamento j = PrazoLeitura::Julgar(guardada->tomada, agora);
    if (j.veredito != PrazoLeitura::Veredito::Decidir) {
        DizerNaoDecidida(z, j);
        return true;
    }
    // Made (by its stamp) before the person's release from this terminal
    // went out: that release was the person's passage.
    const PortasZarvo::LiberacaoEmCurso &liberada = z.Portas().Liberacao;
    if (!liberada.tick || liberada.codPessoa == 0 || liberada.codPessoa != codPessoa
        || agora - j.idadeMs >= *liberada.tick)
        return false;
    const QString linha
        = LinhasRastro::GuardadaNaoLiberada(z.Leitura().DataHoraTerminal, agora - *liberada.tick);
    GravarDebug(QStringLiteral("ValidaAcesso"), z, linha);
    qWarning("Zarvo %d: %s", z.Configuracao().Numero, qPrintable(linha));
    return true;
}

bool COLZarvo::AcertoDeRelogioDevido(const CZarvo &z) const
{
    const auto it = m_relogios.find(z.Configuracao().Numero);
    if (it == m_relogios.end() || !it->second.fora)
        return false;
    const RelogioVisto &r = it->second;
    return !r.ultimoAcerto
        || m_contexto.Relogio().tick() - *r.ultimoAcerto
        >= PrazoLeitura::PausaAntesDoAcertoMs(r.acertosSeguidos);
}

void COLZarvo::AcertoDeRelogioEnviado(const CZarvo &z, bool enviado)
{
    RelogioVisto &r = m_relogios[z.Configuracao().Numero];
    const qint64 desvio = r.desvioMs.value_or(0);
    const QString quanto
        = QStringLiteral("%1 s %2")
              .arg(qAbs(desvio) / 1000)
              .arg(desvio < 0 ? QStringLiteral("behind") : QStringLiteral("ahead of"));
    QString linha = r.acertosSeguidos == 0
        ? QStringLiteral("its clock runs %1 the computer's: set again").arg(quanto)
        : QStringLiteral("its clock runs %1 the computer's: it did not keep the settings "
                         "made (%2); set again")
              .arg(quanto)
              .arg(r.acertosSeguidos);
    if (!enviado)
        linha += QStringLiteral(", the setting was not taken");
    r.fora = false;
    r.ultimoAcerto = m_contexto.Relogio().tick();
    ++r.acertosSeguidos;
    linha += QStringLiteral(" (the next setting no sooner than in %1 s)")
                 .arg(PrazoLeitura::PausaAntesDoAcertoMs(r.acertosSeguidos) / 1000);
    GravarDebug(QStringLiteral("EsperaCartao"), z, linha);
    qWarning("Zarvo %d: %s", z.Configuracao().Numero, qPrintable(linha));
}

void COLZarvo::notarAbertura(CZarvo &z, qint32 tipo, qint32 sentido, const QDateTime &quando,
    const QDateTime &quandoNoTerminal)
{
    using Tipo = GravadorRegistros::Liberacao::Tipo;
    // Right after a run ended or a link dropped, the trace shows what the
    // terminal reported while a release of an earlier run is open.
    if (m_contexto.Gravador().LiberacaoDeOutraVez(z.Configuracao().Numero))
        GravarDebug(QStringLiteral("Ticket"), z,
            QStringLiteral("event %1 level %2 at %3 (terminal %4); a release of an earlier run "
                           "or link is open")
                .arg(tipo)
                .arg(sentido)
                .arg(quando.toString(Qt::ISODateWithMs),
                    quandoNoTerminal.toString(Qt::ISODateWithMs)));
    if (tipo == kGiroCatraca) {
        m_contexto.Gravador().MarcarAbertura(
            z.Configuracao().Numero, Tipo::Catraca, 0, quando, quandoNoTerminal);
        m_contexto.Gravador().PassagemNaChegada(
            z.Configuracao().Numero, Tipo::Catraca, 0, quando, quandoNoTerminal);
        return;
    }
    if (tipo == 0)
        return;
    const quint8 porta = z.Configuracao().Porta1Sensor != 0 && tipo == z.Configuracao().Porta1Sensor
        ? 1
        : z.Configuracao().Porta2Sensor != 0 && tipo == z.Configuracao().Porta2Sensor ? 2
                                                                                      : 0;
    if (porta == 0)
        return;
    if (sentido == z.Configuracao().NivelSensorFechado()) {
        // Noted as heard: a closing still waiting to be read when the
        // terminal goes back to its configuration is never read (the
        // configuration reads the door as it is), and the reopening behind
        // it needs it to be told from a forced door.
        m_contexto.Gravador().Reaberturas().NotarFechamento(
            z.Configuracao().Numero, porta, quandoNoTerminal, z.AcertosRelogio());
        return;
    }
    if (sentido != z.Configuracao().NivelSensorAberto())
        return;
    m_contexto.Gravador().MarcarAbertura(
        z.Configuracao().Numero, Tipo::Porta, porta, quando, quandoNoTerminal);
    m_contexto.Gravador().PassagemNaChegada(
        z.Configuracao().Numero, Tipo::Porta, porta, quando, quandoNoTerminal);
}

void COLZarvo::retomarAoFalar(CZarvo &z)
{
    // A terminal answers a command before it reports anything after it: an
    // answer to the try would have come ahead of this report. The try went
    // to a terminal that was not listening (silent, given up), or crossed
    // the report on its way; either way the configuration is not held for
    // the library's whole wait for an answer that may never come. The try
    // is given up in the library (an answer that comes for it is dropped,
    // and no time-out of it sends the terminal back later) and made again
    // now: sent twice, it configures the same.
    const auto it = m_passoQueAguarda.find(z.Configuracao().Numero);
    if (!aguardando(z) || it == m_passoQueAguarda.end() || it->second != estEnviaConfiguracao)
        return;
    IZarvo *biblioteca = m_contexto.Estado().ObjetoEventos();
    if (!biblioteca)
        return;
    biblioteca->DesistirDasEsperas(z.Configuracao().Numero);
    z.setEstadoAtual(estEnviaConfiguracao);
}

void COLZarvo::listaAbandonada(CZarvo &z)
{
    const auto it = m_passoQueAguarda.find(z.Configuracao().Numero);
    if (aguardando(z) && it != m_passoQueAguarda.end() && PassosListas::PassoDaLista(it->second))
        m_listas->ListaAbandonada(z);
}
