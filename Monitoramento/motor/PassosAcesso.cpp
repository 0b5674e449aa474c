// The wait for a card and the events met there, the reader entry routines,
// the door routines, and the identification steps up to the decision.
#include "motor/PassosAcesso.h"
#include "motor/LinhasRastro.h"

#include "decisao/IdentificacaoOnline.h"
#include "decisao/LeituraLimitada.h"
#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/GravadorRegistros.h"
#include "motor/ParceiroIntertravado.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"
#include <DadosFuncao.h>

#include <CIntertravamento.h>
#include <Conexao.h>
#include <modInternacional.h>

#include <stdexcept>

namespace {

// Identifiers that texto() turns into the wording of trace lines. They are neither terminal states
// nor denial types: recusar takes one of each kind, the denial type first and the text second.
constexpr qint32 kFalhaMensagemPadrao = 2830;
constexpr qint32 kArrombadaPorta1 = 2839;
constexpr qint32 kArrombadaPorta2 = 2841;
constexpr qint32 kPessoaIdentificada = 2843;
constexpr qint32 kSemSenhaCadastrada = 2845;
constexpr qint32 kNaoIdentificada = 2896;
constexpr qint32 kIntertravamento = 2898;
constexpr qint32 kFuncaoSemVisitantes = 2921;

// Denial codes (the event types the console lists them under).
constexpr qint32 kNegadoCartaoInvalido = 7;
// Like the invalid card above, this denial is given before any person is accepted for the card.
// recusar therefore treats the two alike: the card number goes into the trace and the reader's
// person is cleared.
constexpr qint32 kNegadoIntertravamento = 22;

// Entry types of the current event.
constexpr qint32 kListaLiberada = LeituraCartao::EventoListaLiberada;
constexpr qint32 kListaBloqueada = LeituraCartao::EventoListaBloqueada;

// Values of SentidoCartao beyond the plain 0 and 1. This one is no direction: it is a request for
// a function key, which TratarEntradaLeitor1 tests before it looks at the card.
constexpr qint32 kSentidoFuncao = 65;
// Accepted as an answer to the entry-or-exit question. Together with a keypad entry it also makes
// marcarVisita mark a visitor's visit.
constexpr qint32 kSentidoB = 66;
constexpr qint32 kSentidoC = 67;

// Failed checks in a row after which esperaCartao gives a silent terminal up. A biometric terminal
// must also have been silent for more than kSegundosBiometrico seconds.
constexpr qint32 kFalhasSemResposta = 10;
// Added to the current tick to give the end of the keypad question, not compared with an elapsed
// time.
constexpr qint64 kEsperaTecladoMs = 5000;

} // namespace

// Binds each state to the method that runs when a terminal is visited in that state. One object
// serves the terminals of the collection, so whatever belongs to one access is kept in the CZarvo
// handed to the step, not in members of this class.
PassosAcesso::PassosAcesso(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(estEsperaCartao, *this, &PassosAcesso::esperaCartao);
    m_colecao.DefinirPasso(estPassouCartao, *this, &PassosAcesso::passouCartao);
    m_colecao.DefinirPasso(
        estDesligaBipInfinitoPassouCartao, *this, &PassosAcesso::desligaBipPassouCartao);
    m_colecao.DefinirPasso(estConfiguraApenasTeclado, *this, &PassosAcesso::configuraApenasTeclado);
    m_colecao.DefinirPasso(estEsperaDefinicaoTeclado, *this, &PassosAcesso::esperaDefinicaoTeclado);
    m_colecao.DefinirPasso(
        estEnviaMensagemFuncionario, *this, &PassosAcesso::enviaMensagemFuncionario);
    m_colecao.DefinirPasso(
        estEnviaMensagemPadraoValidaAcesso, *this, &PassosAcesso::enviaMensagemPadraoValidaAcesso);
    m_colecao.DefinirPasso(
        estVerificaSeSolicitaSenhaOperador, *this, &PassosAcesso::verificaSeSolicitaSenhaOperador);
    m_colecao.DefinirPasso(estValidaAcesso, *this, &PassosAcesso::validaAcesso);
    m_colecao.DefinirPasso(estLiberaAcesso, *this, &PassosAcesso::liberaAcesso);
    m_colecao.DefinirPasso(
        estBipCurtoAcessoLiberadoValidaAcesso, *this, &PassosAcesso::bipCurtoLiberado);
    m_colecao.DefinirPasso(
        estEsperaParaMsgLiberadoValidaAcesso, *this, &PassosAcesso::esperaMsgLiberado);
    m_colecao.DefinirPasso(
        estDefineEstadosValidaAcesso, *this, &PassosAcesso::defineEstadosLiberado);
    m_colecao.DefinirPasso(estBipCurtoNegadoValidaAcesso, *this, &PassosAcesso::bipCurtoNegado);
    m_colecao.DefinirPasso(
        estEsperaParaMsgNegadoValidaAcesso, *this, &PassosAcesso::esperaMsgNegado);
    m_colecao.DefinirPasso(
        estDefineEstadosNegadoValidaAcesso, *this, &PassosAcesso::defineEstadosNegado);
    m_colecao.DefinirPasso(estEnviaBipLongoAcessoNegado, *this, &PassosAcesso::bipLongoNegado);
    m_colecao.DefinirPasso(estEsperaParaMsgNegaAcesso, *this, &PassosAcesso::esperaMsgNegaAcesso);
    m_colecao.DefinirPasso(estHabilitaLeitores, *this, &PassosAcesso::habilitaLeitores);
    m_colecao.DefinirPasso(estPulsoRele2NegadoSedmara, *this, &PassosAcesso::pulsoRele2Negado);
    m_colecao.DefinirPasso(
        estLigaLedVermelhoNegadoZarvoNet3, *this, &PassosAcesso::ledVermelhoNegado);
    // The decision writes the reasons of its refusals to the console's trace,
    // and reads the passages this station keeps while the database does not
    // take them (an office's lock) as it reads stored ones: a person's
    // re-entry or route is judged on every passage the doors let through.
    if (auto *identificacao = dynamic_cast<IdentificacaoOnline *>(m_contexto.Identificacao())) {
        // Both callbacks hold references, to the console and to the context, while the
        // identification object is not owned here. The destructor has to take them back before
        // those references can go stale.
        identificacao->DefinirGravarDebug(
            [&console = m_colecao.Console()](const QString &linha) { console.GravarDebug(linha); });
        // A kept passage without a place is handed over with -1, so that a null value does not
        // turn into place 0.
        identificacao->DefinirPassagensGuardadas([&contexto = m_contexto](qint32 codPessoa) {
            std::vector<ConsultaPessoa::PassagemGuardada> r;
            for (const DiarioRegistros::Registro &g :
                contexto.Gravador().PassagensGuardadas(codPessoa))
                r.push_back({ g.local.isNull() ? -1 : g.local.toInt(), g.dataHora, g.numZarvo,
                    g.tipoBilhete, g.liberacao, g.procurar });
            return r;
        });
    }
}

PassosAcesso::~PassosAcesso()
{
    // Empty functions replace the callbacks set by the constructor. The identification belongs to
    // the context and may live on after this object; a decision made then must not call into a
    // console or context reached through it.
    if (auto *identificacao = dynamic_cast<IdentificacaoOnline *>(m_contexto.Identificacao())) {
        identificacao->DefinirGravarDebug({});
        identificacao->DefinirPassagensGuardadas({});
    }
}

// --- what the steps share ----------------------------------------------------

QString PassosAcesso::Prefixo(const char *tag, const CZarvo &z)
{
    // With tag "EsperaCartao" and terminal 12 this gives "(EsperaCartao) (Zarvo: 12) ". The
    // trailing space is part of the prefix, so callers append their text directly.
    return QStringLiteral("(%1) (Zarvo: %2) ").arg(QLatin1String(tag)).arg(z.Configuracao().Numero);
}

QString PassosAcesso::LinhaCartao(const QString &prefixo, const CZarvo &z, qint32 id)
{
    // The card and its direction are read from the terminal's current reading, so the line has to
    // be built before that reading is replaced or changed.
    return prefixo + texto(id) + QLatin1Char(' ') + texto(kTextoCartao) + QLatin1Char('[')
        + z.Leitura().Cartao().texto() + QStringLiteral("] ") + texto(kTextoSentido)
        + QLatin1Char('[') + QString::number(z.Leitura().SentidoCartao) + QLatin1Char(']');
}

void PassosAcesso::debug(const CZarvo &z, const char *tag, const QString &linha)
{
    m_colecao.Console().GravarDebug(Prefixo(tag, z) + linha);
}

qint64 PassosAcesso::tick() const
{
    // Milliseconds of the engine's clock. Deadlines and elapsed times here are measured with it;
    // stamps written to the database or compared with the terminal's use agora() or the reading's
    // date and time instead.
    return m_contexto.Relogio().tick();
}

std::shared_ptr<IPessoaOnline> PassosAcesso::pessoa(const CZarvo &z) const
{
    // Person slots are indexed by reader number, and at() would throw beyond 2. The result is also
    // null when the slot is empty or holds a person of another kind, so callers have to test it
    // before use.
    if (z.Leitura().Leitor > 2)
        return nullptr;
    return std::dynamic_pointer_cast<IPessoaOnline>(z.Leitura().Pessoa.at(z.Leitura().Leitor));
}

void PassosAcesso::aceitarHabilitados(CZarvo &z)
{
    // Switches on the readers that are enabled, without looking at ZarvoBloqueado and without
    // switching any off. Where a blocked door must keep its reader closed, aceitarQualificados is
    // the one to use.
    if (z.Configuracao().Leitor1Habilitado)
        z.setAceitaLeitor(1, true);
    if (z.Configuracao().Leitor2Habilitado)
        z.setAceitaLeitor(2, true);
}

quint8 PassosAcesso::aceitarQualificados(CZarvo &z)
{
    // A reader qualifies when it is enabled and its door is not blocked, so the block marks must
    // be up to date before this is called.
    const bool q1 = z.Configuracao().Leitor1Habilitado && !z.Portas().ZarvoBloqueado.at(1);
    const bool q2 = z.Configuracao().Leitor2Habilitado && !z.Portas().ZarvoBloqueado.at(2);
    if (q1)
        z.setAceitaLeitor(1, true);
    if (q2)
        z.setAceitaLeitor(2, true);
    // The result is the code that EnviaCfgEntrada expects from the caller: 2 for both readers, 1
    // for reader 2 alone, 0 for reader 1 alone. With neither qualified it is 0 as well, so 0 does
    // not prove that reader 1 was accepted.
    if (q1 && q2)
        return 2;
    return q1 || !q2 ? 0 : 1;
}

void PassosAcesso::errosBanco(CZarvo &z, const char *tag, const QString &erro, bool conexaoPerdida)
{
    const auto perdida
        = platform::database::ErroBanco::outro(erro, platform::database::TipoErro::ConexaoPerdida);
    // A lost connection that the collection does not reopen is thrown to the caller before
    // anything is traced here. Other errors, and a loss that is being handled, are traced and the
    // step goes on.
    if (conexaoPerdida && !m_colecao.ReabreConexao())
        throw ErroBancoPasso(perdida);
    debug(z, tag, QStringLiteral("ERRO: ") + erro);
    if (conexaoPerdida)
        (void)m_colecao.TratarErroBanco(perdida);
}

// --- 27: waiting for a card --------------------------------------------------

void PassosAcesso::esperaCartao(CZarvo &z)
{
    // One visit does one piece of work. The link check, a leftover beep, the clock and the
    // templates come in that order, and each ends the visit when it has something to do; an event
    // is taken from the terminal once none of them had. This keeps two commands from meeting on
    // the same link.
    const QString prefixo = Prefixo("EsperaCartao", z);
    // The link of the event library is kept alive; nothing else happens in
    // such a visit.
    if (z.HoraDeVerificarComunicacaoPingTCP()) {
        // A template transfer is using the link: the check is put off without counting a failure.
        if (z.Biometria().EstadoEnviaTemplate != 0)
            return;
        if (z.VerificaComunicacaoPingTCP()) {
            // The answer to the check must lead back to this same wait; otherwise a next state
            // left from an earlier command could be entered when it arrives.
            z.setProximoEstadoTCPOK(estEsperaCartao);
            z.Linha().NumTimeOutsPingTCP = 0;
        } else {
            ++z.Linha().NumTimeOutsPingTCP;
        }
        return;
    }
    // A continuous beep left on after its door closed.
    if (z.Leitura().Leitor <= 2 && z.Portas().EstadoPorta.at(z.Leitura().Leitor) == 0
        && z.Portas().Bipando) {
        // Cleared before the command and set again if it could not be sent, so the next visit
        // tries once more. Left cleared after a failure, the beep would go on with nothing to stop
        // it.
        z.Portas().Bipando = false;
        if (!EstadoSeguinte::Enviar(z, estEsperaCartao, [&] { return z.DesligaBipInfinito(); }))
            z.Portas().Bipando = true;
        return;
    }
    // A clock far from the computer's is set again between accesses, as the
    // configuration sets it (not amid a template transfer); the reads wait
    // one command.
    if (z.Biometria().EstadoEnviaTemplate == 0 && m_colecao.AcertoDeRelogioDevido(z)) {
        // The collection is told of the outcome in both cases, because it decides when the next
        // setting is due. The visit ends even if the command failed.
        const bool enviado
            = EstadoSeguinte::Enviar(z, estEsperaCartao, [&] { return z.EnviaRelogio(true); });
        m_colecao.AcertoDeRelogioEnviado(z, enviado);
        return;
    }
    // The hook may be unset, which counts as no work. The flag is written at each visit that gets
    // this far, so it falls again as soon as the transfer has nothing left to do.
    const bool templates = PassoTemplates && PassoTemplates(z);
    z.setProcessandoTemplatesOnline(templates);
    if (templates)
        return;
    if (!z.VerificarComunicacao()) {
        // TimeOutLumo is the tick of the last successful check, so this is the length of the
        // silence in whole seconds; 1999 ms counts as 1.
        const qint64 segundos = (tick() - z.Linha().TimeOutLumo) / 1000;
        // After nine failures the terminal is still waited for. At the tenth a terminal without
        // biometrics is reported silent and configured again, while one with biometrics may be
        // busy longer and stays until the seconds are over too.
        if (z.Linha().NumTimeOuts >= kFalhasSemResposta
            && (!z.Configuracao().UsaBiometria || segundos > kSegundosBiometrico)) {
            m_colecao.Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
            m_colecao.Console().GravarDebug(prefixo + texto(kParouDeResponder));
            z.Offline().JaRecolheuBilhetesOFF = false;
            z.setEstadoAtual(estEnviaConfiguracao);
        }
        return;
    }
    z.Linha().TimeOutLumo = tick();
    m_colecao.Emitir(EventosZarvo::ZarvoRespondeu, z);
    // The entry type decides all that follows. Reading it also fills the terminal's Leitura, from
    // which the checks and handlers below take card, direction and stamps.
    const qint32 entrada = z.VerificaEstadoPorChegada();
    // A terminal that has reported everything it had: the journaled
    // releases of its whose time is long past had no opening.
    if (entrada == CZarvo::EstadoNadaAProcessar && z.Fila().empty())
        m_contexto.Gravador().VencerLiberacoes(
            z.Configuracao().Numero, m_contexto.Relogio().agora());
    if (z.Configuracao().VersaoSedmara && entrada != kSensor3 && entrada != kListaLiberada
        && entrada != kListaBloqueada) {
        // The list marks set in the switch below belong to one reading. The next visit drops them,
        // even when there was nothing to report, except when the entry is a list event itself or
        // sensor 3.
        z.Modelo().IsListaBloqueadaZarvo = false;
        z.Modelo().IsListaLiberadaZarvo = false;
    }
    // A read of modes 0 and 1 is taken from its terminal now: its time
    // starts here.
    if (LeituraCartao::CarregaCartao(entrada) && !z.Leitura().Prazo.temPrazo())
        z.Leitura().Prazo = PrazoCartao(m_contexto.Relogio(), z.Leitura().Ouvido.value_or(tick()),
            PrazoLeitura::kEsperaRespostaCartaoMs);
    // A card the person presented long ago (kept by the terminal while no
    // monitor served it, or reached late) opens no door: nobody waits at it.
    if (LeituraCartao::CarregaCartao(entrada))
        if (const std::optional<PrazoLeitura::Chegada> chegada = m_colecao.TomarChegada(z)) {
            // Judged with the present tick, not with the tick at which the event was heard, so the
            // time it lay in the queue counts against it.
            const PrazoLeitura::Julgamento j = PrazoLeitura::Julgar(*chegada, tick());
            if (j.veredito != PrazoLeitura::Veredito::Decidir) {
                m_colecao.DizerNaoDecidida(z, j);
                // A queued event stays at the head until it is removed. Without this the same
                // refused card would be judged again at each visit and would hold up the events
                // behind it.
                if (z.Leitura().VeioDaFila)
                    z.RemoverDaFila();
                // Of the cards left undecided, those that waited too long lead to a request to
                // present the card again; for the other verdicts the trace is enough.
                if (j.veredito == PrazoLeitura::Veredito::EsperouDemais)
                    pedirCartaoDeNovo(z);
                return;
            }
            if (chegada->guardada)
                m_colecao.DecidindoGuardada(z, *chegada);
        }
    switch (entrada) {
    case kListaLiberada:
    case kListaBloqueada:
        // Both marks are written, so one list excludes the other. The entry then becomes an
        // ordinary reader 1 entry, because later steps, such as the password test in passouCartao,
        // look at tipoEntrada and know nothing of the list types.
        z.Modelo().IsListaLiberadaZarvo = entrada == kListaLiberada;
        z.Modelo().IsListaBloqueadaZarvo = entrada == kListaBloqueada;
        z.Leitura().tipoEntrada = kLeitor1;
        [[fallthrough]];
    case kTeclado:
    case kLeitor1:
        TratarEntradaLeitor1(z, prefixo + texto(kPedidoFuncao),
            prefixo + texto(kFalhaMensagemPadrao), LinhaCartao(prefixo, z, kCartaoLeitor1));
        return;
    case kLeitor2:
        TratarEntradaLeitor2(z, LinhaCartao(prefixo, z, kCartaoLeitor2));
        return;
    case kSensor1:
    case kSensor2:
        eventoSensor(z, prefixo);
        return;
    case kSensor3:
        // Only the housing sensor of a ZarvoAcesso2 is input 10 here; on
        // other terminals the report is dropped, or it would come back at
        // every visit.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        if (z.Modelo().ZarvoAcesso2) {
            if (RegistrarStatusTamper)
                RegistrarStatusTamper(z, z.Leitura().SentidoCartao);
            // The level has been handed on. It is set to -1, which is none of the directions
            // tested in these steps, so it cannot be mistaken for the direction of a card.
            z.Leitura().SentidoCartao = -1;
        }
        return;
    case CZarvo::EstadoSemResposta:
        return;
    case kGiroCatraca:
        // A turn that no journaled release explains falls through to the default branch, where it
        // is dropped from the queue.
        if (girouPelaLiberacao(z, prefixo))
            return;
        [[fallthrough]];
    default:
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        // Reached also when the terminal had nothing to report. A door still marked open then
        // brings the terminal back from the card wait to the wait for its closing; turnstiles have
        // no door to watch.
        if (!z.Configuracao().Catraca && !z.Configuracao().IsTorniquete)
            tratarPortaAberta(z);
        return;
    }
}

void PassosAcesso::eventoSensor(CZarvo &z, const QString &prefixo)
{
    // The button shares its input with sensor 1, so this test has to come before the door
    // routines, which would otherwise take a press for a door moving.
    if (z.Leitura().tipoEntrada == kSensor1 && z.Configuracao().BotaoExternoColetor != 0) {
        // The collector's external button: a live press releases, a queued
        // one is stale.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        else
            z.setEstadoAtual(EstBotaoExternoRecolhedor);
        return;
    }
    // The order matters: an opening after a release and a forced opening show the same level at a
    // door marked closed. The release has to be looked for first, or an authorised opening would
    // be reported as forced. A routine that returns false has left the event in the queue for the
    // next one.
    if (AbriuPelaLiberacao(z, prefixo))
        return;
    if (VerificarArrombamento(z)) {
        // VerificarArrombamento has just stored the door in PortaAcionadaATM, which picks the
        // text.
        m_colecao.Console().GravarDebug(prefixo
            + texto(z.Portas().PortaAcionadaATM == 1 ? kArrombadaPorta1 : kArrombadaPorta2));
        return;
    }
    if (VerificarPortaFechada(z))
        return;
    // No routine claimed the report, for instance because the door already has the state reported.
    // It is dropped, or it would return at each visit, and the entry configuration is sent again
    // with the enabled readers accepted.
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    z.setEstadoAtual(estEnviaConfigEntrada);
    aceitarHabilitados(z);
}

// --- the door routines -------------------------------------------------------

std::optional<PassosAcesso::PortaSensor> PassosAcesso::portaDoSensor(const CZarvo &z) const
{
    // Finds the door by its sensor and then the readers that serve it. With both readers on door
    // 1, its sensor gives door 1 and reader 0, meaning both; with reader 2 alone on door 2, that
    // door's sensor gives door 2 and reader 2. A sensor configured as 0 matches nothing, and a
    // door without a reader gives no result.
    PortaSensor p;
    if (z.Configuracao().Porta1Sensor != 0
        && z.Configuracao().Porta1Sensor == z.Leitura().tipoEntrada)
        p.porta = 1;
    else if (z.Configuracao().Porta2Sensor != 0
        && z.Configuracao().Porta2Sensor == z.Leitura().tipoEntrada)
        p.porta = 2;
    else
        return std::nullopt;
    if (z.Configuracao().Leitor1Porta == p.porta && z.Configuracao().Leitor2Porta == p.porta)
        p.leitor = 0;
    else if (z.Configuracao().Leitor1Porta == p.porta)
        p.leitor = 1;
    else if (z.Configuracao().Leitor2Porta == p.porta)
        p.leitor = 2;
    else
        return std::nullopt;
    return p;
}

bool PassosAcesso::portaHabilitada(const CZarvo &z, quint8 leitor) const
{
    // Reader 0 stands for a door shared by both readers, where one enabled reader is enough.
    switch (leitor) {
    case 0:
        return z.Configuracao().Leitor1Habilitado || z.Configuracao().Leitor2Habilitado;
    case 1:
        return z.Configuracao().Leitor1Habilitado;
    default:
        return z.Configuracao().Leitor2Habilitado;
    }
}

bool PassosAcesso::VerificarArrombamento(CZarvo &z)
{
    const auto p = portaDoSensor(z);
    if (!p)
        return false;
    const quint8 r = p->leitor;
    // A shared door keeps its state twice, once per reader, and counts as open when both marks say
    // so. The writers in these routines set the two together to keep them equal.
    const bool jaAberta = r != 0
        ? z.Portas().EstadoPorta.at(r) == 1
        : z.Portas().EstadoPorta.at(1) == 1 && z.Portas().EstadoPorta.at(2) == 1;
    if (jaAberta)
        return false;
    const qint32 estado = z.Portas().EstadoPorta.at(r != 0 ? r : 1);
    // The sensor's report must be the configured open level, at a door marked closed with an
    // enabled reader. A false result here leaves the event untouched for VerificarPortaFechada.
    if (!portaHabilitada(z, r) || z.Leitura().SentidoCartao != z.Configuracao().NivelSensorAberto()
        || estado != 0 || z.Configuracao().Catraca)
        return false;
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    // Value for EnviaConfigBloqueio: the number of the reader to block while the other stays free,
    // or 0 when both are blocked. Reader 1's door forced with reader 2 free sends 1; with reader 2
    // already blocked, or on a shared door, it sends 0.
    quint8 bloquear = 0;
    z.Portas().PortaAcionadaATM = p->porta;
    // The moment is kept so that FechamentoAnterior can later tell a closing heard before this
    // opening from the one that ends it.
    NotarAberturaTomada(z, p->porta, tick());
    if (r != 0) {
        z.Leitura().Leitor = r;
        z.setAceitaLeitor(r, false);
        z.Portas().ZarvoBloqueado.at(r) = true;
        z.Portas().EstadoPorta.at(r) = 1;
        const quint8 outro = COLZarvo::OutroLeitor(r);
        bloquear = z.Portas().ZarvoBloqueado.at(outro) ? 0 : r;
    } else {
        z.Leitura().Leitor = 1;
        for (quint8 i : { 1, 2 }) {
            z.setAceitaLeitor(i, false);
            z.Portas().ZarvoBloqueado.at(i) = true;
            z.Portas().EstadoPorta.at(i) = 1;
        }
    }
    // Sent after the marks are set, so whoever handles the event finds the door open and its
    // reader blocked.
    m_colecao.Emitir(EventosZarvo::Arrombamento, z);
    EstadoSeguinte::Enviar(
        z, estEnviaMensagemPadraoArrombamento, [&] { return z.EnviaConfigBloqueio(bloquear); });
    return true;
}

QDateTime PassosAcesso::AberturaNoComputador(const CZarvo &z)
{
    // Gives the event's time as a second stamp when the terminal's own is valid and differs from
    // it. A terminal stamp of 10:00:00 with an event time of 10:02:30 gives 10:02:30; equal stamps
    // give an invalid date, since there is nothing to add.
    const LeituraCartao &l = z.Leitura();
    return l.DataHoraTerminal.isValid() && l.DataHoraTerminal != l.DataHoraEvento ? l.DataHoraEvento
                                                                                  : QDateTime();
}

void PassosAcesso::NotarAberturaTomada(CZarvo &z, quint8 porta, qint64 agora, bool lido)
{
    if (porta != 1 && porta != 2)
        return;
    // The tick at which the event was heard is preferred to the present one, because a queued
    // opening may be taken much later. `lido`, or an event without a heard tick, makes it `agora`.
    z.Portas().AberturaOuvida.at(porta) = lido || !z.Leitura().Ouvido ? agora : *z.Leitura().Ouvido;
}

bool PassosAcesso::FechamentoAnterior(CZarvo &z, quint8 porta, const QString &prefixo)
{
    if (porta != 1 && porta != 2)
        return false;
    const std::optional<qint64> &abertura = z.Portas().AberturaOuvida.at(porta);
    const std::optional<qint64> &fechamento = z.Leitura().Ouvido;
    // Without both ticks no order can be told and the closing is accepted. With the opening heard
    // at 5000, a closing heard at 4200 is 800 ms too early and is ignored; one heard at 5000 or
    // later closes the door.
    if (!abertura || !fechamento || *fechamento >= *abertura)
        return false;
    m_colecao.Console().GravarDebug(prefixo
        + QStringLiteral("the closing of door %1 stamped %2 was heard %3 ms before the opening "
                         "the door is open by: not its closing")
              .arg(porta)
              .arg(z.Leitura().DataHoraTerminal.toString(Qt::ISODate))
              .arg(*abertura - *fechamento));
    return true;
}

bool PassosAcesso::AbriuPelaLiberacao(CZarvo &z, const QString &prefixo)
{
    const auto p = portaDoSensor(z);
    // The same conditions under which an opening would count as forced, so that a report refused
    // here for its level or door mark is not claimed by either routine.
    if (!p || z.Configuracao().Catraca
        || z.Leitura().SentidoCartao != z.Configuracao().NivelSensorAberto()
        || !portaHabilitada(z, p->leitor)
        || z.Portas().EstadoPorta.at(p->leitor != 0 ? p->leitor : 1) != 0)
        return false;
    const qint64 agora = tick();
    // True while the release last sent to this door may still explain an opening at this tick. It
    // is read before abrirPelaLiberacao, which spends that permission.
    const bool pendente = z.Portas().Liberacao.Reabre(p->porta, agora);
    // Read in time for the pending release, but surely before it went out:
    // an earlier release's door opening again, when one such waits for it;
    // the pending release then still waits for its own.
    const auto &l = z.Portas().Liberacao;
    const bool anterior = pendente
        && ReaberturasPorta::AntesDaLiberacao(z.Leitura().DataHoraTerminal,
            z.Leitura().AcertosCarimbo, l.cartao, l.liberacao, l.acertos, AberturaNoComputador(z),
            l.momento, z.Leitura().Ouvido, l.tick);
    // The opening is credited to the earlier release and the pending one is left unspent. If none
    // is kept for this door, the code goes on and the pending release explains the opening after
    // all.
    if (anterior && reabriuPelaLiberacao(z, p->porta, prefixo)) {
        abrirPelaLiberacao(z, *p, prefixo, false);
        return true;
    }
    // Reached when no release is pending and the journal does not already explain an opening at
    // this time. The journaled passages are tried first, then the openings kept for a door that
    // may open again; if both fail, the result is false and the event goes on to the test for a
    // forced door.
    if (!pendente
        && !m_contexto.Gravador().AberturaExplicada(
            z.Configuracao().Numero, p->porta, z.Leitura().DataHoraEvento)) {
        // A release that an earlier run sent, or this one before the
        // terminal's link dropped, explains the opening: its passage.
        const auto liberacao = m_contexto.Gravador().PassagemDaLiberacao(z.Configuracao().Numero,
            GravadorRegistros::Liberacao::Tipo::Porta, p->porta, z.Leitura().DataHoraEvento,
            z.Leitura().DataHoraTerminal);
        if (liberacao) {
            m_colecao.Console().GravarDebug(prefixo
                + LinhasRastro::AberturaDaPassagem(0, liberacao->cartao, liberacao->momento));
        } else if (!reabriuPelaLiberacao(z, p->porta, prefixo)) {
            return false;
        }
    }
    // The pending release's one opening again, kept by its stamps too;
    // unless the opening came before the release, when what is kept for it
    // waits for its own opening.
    if (pendente && !anterior)
        m_contexto.Gravador().Reaberturas().EsquecerUltima(z.Configuracao().Numero, p->porta);
    abrirPelaLiberacao(z, *p, prefixo, true);
    return true;
}

bool PassosAcesso::reabriuPelaLiberacao(CZarvo &z, quint8 porta, const QString &prefixo)
{
    // Matched by terminal, door and the terminal's own stamp, together with the count of clock
    // settings that stamp belongs to, since stamps from before and after a setting are not
    // comparable by themselves.
    const auto reaberta = m_contexto.Gravador().Reaberturas().Tomar(
        z.Configuracao().Numero, porta, z.Leitura().DataHoraTerminal, z.Leitura().AcertosCarimbo);
    if (!reaberta)
        return false;
    // Released while taken for open, read after its closing: the door
    // opened again for that release, whose passage is stored.
    m_colecao.Console().GravarDebug(prefixo
        + LinhasRastro::AberturaReaberta(
            z.Leitura().DataHoraTerminal, false, reaberta->cartao, reaberta->momento));
    return true;
}

void PassosAcesso::abrirPelaLiberacao(
    CZarvo &z, const PortaSensor &porta, const QString &prefixo, bool gastaPendente)
{
    const auto p = &porta;
    const qint64 agora = tick();
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    // One release lets the door open once more; a further opening is forced.
    if (gastaPendente)
        z.Portas().Liberacao.reaberturaPendente = false;
    // A shared door, reader 0, marks both readers; otherwise just the one that serves the door.
    for (quint8 i : { 1, 2 }) {
        if (p->leitor != 0 && i != p->leitor)
            continue;
        z.Portas().EstadoPorta.at(i) = 1;
        // The block must be lifted before aceitarQualificados runs below, because that routine
        // passes over blocked readers and would leave this door's reader out of the configuration
        // code.
        z.Portas().ZarvoBloqueado.at(i) = false;
    }
    // The door wait measures the open time at reader 1 of a shared door.
    const quint8 leitor = p->leitor != 0 ? p->leitor : 1;
    z.Leitura().Leitor = leitor;
    z.Portas().PortaAcionadaATM = p->porta;
    NotarAberturaTomada(z, p->porta, agora);
    m_colecao.Console().GravarDebug(prefixo + texto(p->porta == 1 ? kPorta1Aberta : kPorta2Aberta));
    m_colecao.Emitir(EventosZarvo::PortaAberta, z);
    const quint8 codigo = aceitarQualificados(z);
    // Start of the open time measured by the wait for the closing.
    z.Portas().UltimoEvento.at(leitor) = agora;
    if (!EstadoSeguinte::Enviar(z, estEsperaFecharPorta, [&] { return z.EnviaCfgEntrada(codigo); }))
        m_colecao.Console().GravarDebug(prefixo + texto(kErroCfgEntradaPorta));
}

bool PassosAcesso::girouPelaLiberacao(CZarvo &z, const QString &prefixo)
{
    // Terminals with none of these devices have no turn to explain, and the caller then drops the
    // report.
    if (!z.Configuracao().Catraca && !z.Configuracao().IsTorniquete && !z.Configuracao().CatracaUrna
        && !z.Configuracao().ColetorUrna)
        return false;
    // A turn is looked up with door 0, since a turnstile release is not tied to door 1 or 2. Both
    // the event's time and the terminal's stamp are given for the match.
    const auto liberacao = m_contexto.Gravador().PassagemDaLiberacao(z.Configuracao().Numero,
        GravadorRegistros::Liberacao::Tipo::Catraca, 0, z.Leitura().DataHoraEvento,
        z.Leitura().DataHoraTerminal);
    if (!liberacao)
        return false;
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    m_colecao.Console().GravarDebug(
        prefixo + LinhasRastro::GiroDaPassagem(liberacao->cartao, liberacao->momento));
    // The turn is the journaled release's: its row names that release's
    // person, whoever the terminal serves now.
    m_colecao.EmitirDaLiberacao(EventosZarvo::GirouCatraca, z, *liberacao);
    return true;
}

bool PassosAcesso::VerificarPortaFechada(CZarvo &z)
{
    const auto p = portaDoSensor(z);
    if (!p)
        return false;
    const quint8 r = p->leitor;
    const quint8 releConfigurado
        = p->porta == 1 ? z.Configuracao().Porta1Rele : z.Configuracao().Porta2Rele;
    // Relays 1 and 2 can be switched off; any other configured value becomes 0, which below means
    // that there is no relay command to send.
    const quint8 rele = releConfigurado == 1 || releConfigurado == 2 ? releConfigurado : 0;
    const bool jaFechada = r != 0
        ? z.Portas().EstadoPorta.at(r) == 0
        : z.Portas().EstadoPorta.at(1) == 0 && z.Portas().EstadoPorta.at(2) == 0;
    if (jaFechada)
        return false;
    const qint32 estado = z.Portas().EstadoPorta.at(r != 0 ? r : 1);
    // The mirror of the forced-door test: the closed level at a door marked open. Anything else is
    // left in the queue for the caller to drop.
    if (!portaHabilitada(z, r) || z.Leitura().SentidoCartao != z.Configuracao().NivelSensorFechado()
        || estado != 1 || z.Configuracao().Catraca)
        return false;
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    // The early closing is consumed, which is why the result is true, but the door stays marked
    // open and goes on waiting for its real closing.
    if (FechamentoAnterior(z, p->porta, Prefixo("VerificarPortaFechada", z)))
        return true;
    // Noted after the check above, so that a closing which does not belong to this opening is not
    // recorded as the door's.
    m_contexto.Gravador().Reaberturas().NotarFechamento(z.Configuracao().Numero, p->porta,
        z.Leitura().DataHoraTerminal, z.Leitura().AcertosCarimbo);
    // A door watched blocked or beeping (forced, left open) whose watch
    // handed the terminal back to the card wait (the keep-alive's online
    // configuration, a sensor the watch did not know) still has its reader
    // off and its beep on at the terminal: the card wait ends it as the watch
    // would have, beep off (45), marks reset (49), entry configuration (25).
    const bool bloqueada = r != 0
        ? z.Portas().ZarvoBloqueado.at(r)
        : z.Portas().ZarvoBloqueado.at(1) || z.Portas().ZarvoBloqueado.at(2);
    // Taken before the loop below resets the block marks; read afterwards, a blocked door would
    // look like a plain closing and its beep and reader would not be put right.
    const bool fimDaVigia = z.EstadoAtual() == estEsperaCartao && (bloqueada || z.Portas().Bipando);
    m_colecao.Emitir(EventosZarvo::PortaFechada, z);
    z.Portas().PortaAcionadaATM = 0;
    for (quint8 i : { 1, 2 }) {
        if (r != 0 && i != r)
            continue;
        z.Portas().EstadoPorta.at(i) = 0;
        z.Portas().ZarvoBloqueado.at(i) = false;
        z.setAceitaLeitor(i, true);
    }
    if (fimDaVigia) {
        // The reset of 49 is the closed door's reader's.
        z.Leitura().Leitor = r != 0 ? r : 1;
        // Without a relay the state is entered at once; with one, the relay command carries the
        // change of state, so both ways lead to the same sequence.
        if (rele == 0)
            z.setEstadoAtual(estDesativaBipInfinitoEsperaFecharPorta);
        else
            EstadoSeguinte::Enviar(
                z, estDesativaBipInfinitoEsperaFecharPorta, [&] { return z.DesativaRele(rele); });
        return true;
    }
    if (rele != 0) {
        // The relay command must not move the terminal: its answer leads back to the state it is
        // in now. If it cannot be sent, the terminal is configured again.
        z.setProximoEstadoTCPOK(z.EstadoAtual());
        if (!z.DesativaRele(rele))
            z.setEstadoAtual(estEnviaConfiguracao);
    }
    return true;
}

void PassosAcesso::tratarPortaAberta(CZarvo &z)
{
    // Looks for a door still marked open and takes the terminal back to the matching watch. Reader
    // 1 is tested first, so with two separate doors open its door is handled before reader 2's.
    quint8 r = 0;
    if (z.Portas().EstadoPorta.at(1) == 1)
        r = 1;
    else if (z.Portas().EstadoPorta.at(2) == 1)
        r = 2;
    else
        return;
    const qint32 porta = z.Configuracao().PortaDoLeitor(r);
    const bool mesmaPorta = z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta;
    bool enviado = false;
    // A blocked door goes back to the watch for blocked doors, with its reader refused, and the
    // others to the ordinary wait for closing. Losing this distinction would accept cards again at
    // a forced door.
    if (z.Portas().ZarvoBloqueado.at(r)) {
        EstadoSeguinte::Nomear(z, estEsperaFecharPortaBlq);
        z.Portas().Bipando = false;
        quint8 bloquear = 0;
        if (mesmaPorta) {
            for (quint8 i : { 1, 2 }) {
                z.setAceitaLeitor(i, false);
                z.Portas().ZarvoBloqueado.at(i) = true;
                z.Portas().EstadoPorta.at(i) = 1;
            }
            z.Leitura().Leitor = 1;
        } else {
            z.setAceitaLeitor(r, false);
            z.Portas().ZarvoBloqueado.at(r) = true;
            z.Portas().EstadoPorta.at(r) = 1;
            z.Leitura().Leitor = r;
            // The same code as in VerificarArrombamento: the one reader to block, or 0 when the
            // other is blocked too.
            bloquear = z.Portas().ZarvoBloqueado.at(COLZarvo::OutroLeitor(r)) ? 0 : r;
        }
        z.Portas().PortaAcionadaATM = quint8(porta);
        enviado = z.EnviaConfigBloqueio(bloquear);
    } else {
        EstadoSeguinte::Nomear(z, estEsperaFecharPorta);
        // The other door's block is respected here: its reader stays refused while this door goes
        // back to the ordinary wait.
        for (quint8 i : { 1, 2 })
            z.setAceitaLeitor(i, portaHabilitada(z, i) && !z.Portas().ZarvoBloqueado.at(i));
        const quint8 leitor = mesmaPorta ? 1 : r;
        if (mesmaPorta)
            z.Portas().ZarvoBloqueado.at(1) = z.Portas().ZarvoBloqueado.at(2) = false;
        else
            z.Portas().ZarvoBloqueado.at(r) = false;
        z.Portas().EstadoPorta.at(leitor) = 1;
        if (mesmaPorta)
            z.Portas().EstadoPorta.at(2) = 1;
        z.Leitura().Leitor = leitor;
        z.Portas().PortaAcionadaATM = quint8(porta);
        // The open time starts again from this visit, not from the moment the door really opened.
        z.Portas().UltimoEvento.at(leitor) = tick();
        enviado = z.EnviaCfgEntrada(2);
    }
    // Replaces the state named above, which would otherwise wait for a command that did not go
    // out.
    if (!enviado)
        z.setEstadoAtual(estEnviaConfiguracao);
}

// --- the reader entry routines -----------------------------------------------

void PassosAcesso::TratarEntradaLeitor1(CZarvo &z, const QString &linhaFuncao,
    const QString &linhaFalhaPadrao, const QString &linhaCartao)
{
    // Removed first, as each path below settles the event: a function request, a card, the
    // question, or digits that are not wanted.
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    z.Leitura().Leitor = 1;
    if (z.Leitura().SentidoCartao == kSentidoFuncao) {
        if (!z.Configuracao().PossuiFuncaoHabilitada) {
            aceitarHabilitados(z);
            z.setEstadoAtual(estEnviaConfigEntrada);
            return;
        }
        m_colecao.Console().GravarDebug(linhaFuncao);
        z.setEstadoAtual(estPreparaFuncao);
        // A card at reader 2 must not start an access while reader 1 is choosing a function.
        z.setAceitaLeitor(2, false);
        return;
    }
    // A card read without a function request cancels a function left from before, so it cannot be
    // applied to this person.
    z.Portas().FuncaoAtivaATM = kSemFuncao;
    // A card is taken in any case, typed digits when the keypad is in use.
    if (z.Leitura().tipoEntrada != kTeclado || z.Configuracao().TecladoHabilitado) {
        // The direction is asked before the card is announced. PassouCartao is emitted after the
        // answer, when esperaDefinicaoTeclado comes back to this method, so the console does not
        // see the card twice.
        if (z.Leitura().SolicitaEntradaSaida) {
            EstadoSeguinte::Enviar(
                z, estConfiguraApenasTeclado, [&] { return z.EnviaMensagem(7); });
            return;
        }
        m_colecao.Console().GravarDebug(linhaCartao);
        m_colecao.Emitir(EventosZarvo::PassouCartao, z);
        z.CartaoLido();
        z.setEstadoAtual(estPassouCartao);
        // Both readers are closed until this card is settled, or a second card could replace the
        // reading in the middle of the decision.
        z.setAceitaLeitor(1, false);
        z.setAceitaLeitor(2, false);
        return;
    }
    // Digits typed at a terminal whose keypad is not in use.
    if (z.EnviaMensagem(0)) {
        aceitarHabilitados(z);
        EstadoSeguinte::Nomear(z, estEnviaConfigEntrada);
    } else {
        m_colecao.Console().GravarDebug(linhaFalhaPadrao);
        z.setEstadoAtual(estEnviaConfiguracao);
    }
}

void PassosAcesso::TratarEntradaLeitor2(CZarvo &z, const QString &linhaCartao)
{
    // Reader 2 has no function key and no entry-or-exit question, so the card goes straight to
    // identification and any active function is cleared.
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    m_colecao.Console().GravarDebug(linhaCartao);
    m_colecao.Emitir(EventosZarvo::PassouCartao, z);
    z.Leitura().Leitor = 2;
    z.CartaoLido();
    z.setEstadoAtual(estPassouCartao);
    z.setAceitaLeitor(1, false);
    z.setAceitaLeitor(2, false);
    z.Portas().FuncaoAtivaATM = kSemFuncao;
}

// --- 30, 31: the entry-or-exit question at the keypad -------------------------

void PassosAcesso::configuraApenasTeclado(CZarvo &z)
{
    // One attempt is made per visit and the state is kept in between. At the limit the keypad is
    // given up and the terminal is configured again.
    if (z.Linha().NumTimeOuts >= m_colecao.LimiteTimeOuts()) {
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    if (z.HabilitaTeclado()) {
        z.Linha().NumTimeOuts = 0;
        // Here UltimoEvento holds a deadline, not a past moment. At tick 100000 it becomes 105000;
        // esperaDefinicaoTeclado still waits at 105000 and ends the question at 105001.
        z.Portas().UltimoEvento.at(1) = tick() + kEsperaTecladoMs;
        EstadoSeguinte::Nomear(z, estEsperaDefinicaoTeclado);
        return;
    }
    ++z.Linha().NumTimeOuts;
    debug(z, "EstadoConfiguraApenasTeclado",
        texto(kRetryCfgEntrada) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

void PassosAcesso::esperaDefinicaoTeclado(CZarvo &z)
{
    if (tick() > z.Portas().UltimoEvento.at(1)) {
        z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    const qint32 entrada = z.VerificaEstado();
    if (entrada == CZarvo::EstadoNadaAProcessar)
        return;
    // Directions that count as an answer: 0, 1, 66 and 67. The function request, 65, is not among
    // them and ends the question.
    const bool sentidoValido = z.Leitura().SentidoCartao == 0 || z.Leitura().SentidoCartao == 1
        || z.Leitura().SentidoCartao == kSentidoB || z.Leitura().SentidoCartao == kSentidoC;
    // The range test relies on the entry types from keypad to reader 2 being consecutive.
    if (entrada < kTeclado || entrada > kLeitor2 || !sentidoValido) {
        // The answer is no direction: the question ends, the event with it.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    // Without an active function the answer is handled as a reader 1 entry of the card wait. With
    // one, the rest of this method announces the card itself, because TratarEntradaLeitor1 would
    // clear the function.
    if (z.Portas().FuncaoAtivaATM == kSemFuncao) {
        const QString prefixo = Prefixo("EsperaDefinicaoTeclado", z);
        TratarEntradaLeitor1(z, prefixo + texto(kPedidoFuncao),
            prefixo + texto(kFalhaMensagemPadrao), LinhaCartao(prefixo, z, kCartaoLeitor1));
        return;
    }
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    m_colecao.Emitir(EventosZarvo::PassouCartao, z);
    m_colecao.Console().GravarDebug(
        LinhaCartao(Prefixo("EsperaCartaoFuncao", z), z, kCartaoLeitor1));
    if (z.EnviaMensagem(0)) {
        // The standard message went out, so its answer leads to identification, with both readers
        // closed until the card is decided.
        EstadoSeguinte::Nomear(z, estPassouCartao);
        z.setAceitaLeitor(1, false);
        z.setAceitaLeitor(2, false);
    } else {
        debug(z, "EnviaMensagemPadraoCartaoFuncao", texto(kErroMensagemPadrao));
        z.setEstadoAtual(estEnviaConfiguracao);
    }
}

// --- 28: identification, interlock, visit, function key, password ------------

bool PassosAcesso::VerificarIntertravamento(CZarvo &z)
{
    const qint32 porta = z.Leitura().Leitor == 1 ? z.Configuracao().Leitor1Porta
        : z.Leitura().Leitor == 2                ? z.Configuracao().Leitor2Porta
                                                 : 0;
    // A reader without door 1 or 2 cannot belong to an interlock, and its card is not held back.
    if (porta != 1 && porta != 2)
        return true;
    CIntertravamento intertravamento;
    intertravamento.Create(m_contexto.Conexao());
    // A database error is thrown, not taken as a free door: passouCartao turns a lost connection
    // or an expired time into a refusal.
    if (const auto erro
        = intertravamento.CarregarIntertravamentos(z.Configuracao().Numero, quint8(porta));
        !erro.ok())
        throw ErroBancoPasso(erro);
    // A partner that configures itself or collects what it kept after its
    // link came back holds no access: only a release or an open door
    // refuses the card.
    const qint64 agora = tick();
    for (const CIntertravamentoPorta &p : intertravamento.Portas()) {
        // A partner that this collection does not know is passed over, as its state cannot be
        // told.
        const CZarvo *outro = m_colecao.ZarvoPorNumero(p.NumeroZarvo);
        // One held partner is enough to refuse. If the partner door is on this same terminal, the
        // last-but-one argument is true and just that door's marks count; the terminal's state
        // belongs to the card being checked and would otherwise make it refuse itself.
        if (outro != nullptr
            && ParceiroIntertravado::PortaOcupada(*outro, p.Porta, outro == &z, agora))
            return false;
    }
    return true;
}

void PassosAcesso::recusarSemTempo(CZarvo &z, const platform::database::ErroBanco &erro)
{
    // Refused, with its reason: the person waits for no answer, and the
    // doors for no lock.
    semTempoParaDecidir(z, "PassouCartao", erro);
    m_colecao.Console().AcessoNegado(kNegado, z);
    NegaAcesso(z, kNegado);
}

bool PassosAcesso::recusarSemBanco(CZarvo &z, const platform::database::ErroBanco &erro)
{
    // True means that the card has been refused and the caller must stop. False means that nothing
    // was done, either because the error is of another kind or because the connection is not being
    // reopened, and the caller has to throw the error on.
    if (erro.tipo != platform::database::TipoErro::ConexaoPerdida || !m_colecao.ReabreConexao())
        return false;
    // The person is answered while the connection is opened again.
    semBancoParaDecidir(z, "PassouCartao", erro.mensagem);
    (void)m_colecao.TratarErroBanco(erro);
    m_colecao.Console().AcessoNegado(kNegado, z);
    // The refusal comes last, after the trace and the console's notice, because it moves the
    // terminal on to the denial's states.
    NegaAcesso(z, kNegado);
    return true;
}

void PassosAcesso::recusar(CZarvo &z, qint32 tipo, qint32 id)
{
    m_colecao.Console().AcessoNegado(tipo, z);
    // For these two denials the trace shows the card, as there is no accepted person to name, and
    // the person slot is emptied so that no later step finds one.
    const bool comCartao = tipo == kNegadoCartaoInvalido || tipo == kNegadoIntertravamento;
    QString linha = Prefixo("PassouCartao", z) + texto(id);
    if (comCartao)
        linha += QLatin1Char(' ') + texto(kTextoCartao) + QLatin1Char('[')
            + z.Leitura().Cartao().texto() + QLatin1Char(']');
    m_colecao.Console().GravarDebug(linha);
    if (comCartao && z.Leitura().Leitor <= 2)
        z.Leitura().Pessoa.at(z.Leitura().Leitor).reset();
    NegaAcesso(z, tipo);
}

void PassosAcesso::passouCartao(CZarvo &z)
{
    // The card and its entry type are copied for the later urn steps, since the reading itself may
    // be replaced before they run.
    z.Leitura().setCartaoUrna(z.Leitura().Cartao());
    z.Leitura().TipoEntradaUrna = z.Leitura().tipoEntrada;
    z.Leitura().LeitorPassouCartaoCatracaUrna = quint8(z.Leitura().tipoEntrada);
    // Nobody holds this card until it is identified: a refusal before that
    // (its time over, the database lost) names no one, not the person of
    // the reader's card before it.
    if (z.Leitura().Leitor <= 2)
        z.Leitura().Pessoa.at(z.Leitura().Leitor).reset();
    // Stays false until the check has answered, so an exception cannot leave the door looking
    // free.
    bool livre = false;
    try {
        // A fact of the decision, read under the card's bound.
        const LeituraLimitada limite(m_contexto.Conexao(), z.Leitura().Prazo);
        if (!limite.erro().ok())
            throw ErroBancoPasso(limite.erro());
        // The time bound lives as long as this block: it covers the interlock's queries and is
        // released before the person is identified.
        livre = VerificarIntertravamento(z);
    } catch (const ErroBancoPasso &e) {
        // The lost connection is tried first, then the expired time. Any other database error
        // leaves the step as an exception.
        if (recusarSemBanco(z, e.erro()))
            return;
        if (e.erro().tipo != platform::database::TipoErro::TempoEsgotado)
            throw;
        recusarSemTempo(z, e.erro());
        return;
    }
    if (!livre) {
        recusar(z, kNegadoIntertravamento, kIntertravamento);
        return;
    }
    auto *fabrica = dynamic_cast<IFabricaPessoaOnline *>(m_contexto.Identificacao());
    // The identification must also be able to create persons; a monitor set up without that is a
    // programming error, not a reason to deny a card.
    if (fabrica == nullptr)
        throw std::logic_error("the monitor has no identification of persons");
    std::shared_ptr<IPessoaOnline> p = fabrica->Nova();
    const auto identificada = p->Create(z.Leitura().Cartao(), z);
    // The result has three outcomes to keep apart: an error, a card that was looked up and not
    // found, and a person. The errors are dealt with first, because the value may be read once
    // ok() holds.
    if (!identificada.ok()
        && identificada.erro().tipo == platform::database::TipoErro::TempoEsgotado) {
        recusarSemTempo(z, identificada.erro());
        return;
    }
    if (!identificada.ok() && recusarSemBanco(z, identificada.erro()))
        return;
    if (!identificada.ok())
        throw ErroBancoPasso(identificada.erro());
    if (!*identificada) {
        recusar(z, kNegadoCartaoInvalido, kNaoIdentificada);
        return;
    }
    if (z.Leitura().Leitor > 2)
        throw std::logic_error("a card passed at no reader");
    // From here on pessoa(z) finds the person. The message, operator and decision steps depend on
    // this slot.
    z.Leitura().Pessoa.at(z.Leitura().Leitor) = p;
    m_colecao.Console().GravarDebug(Prefixo("PassouCartao", z) + texto(kPessoaIdentificada)
        + QLatin1Char('[') + p->Nome() + QLatin1Char(']'));
    try {
        marcarVisita(z, *p);
    } catch (const ErroBancoPasso &e) {
        if (!recusarSemBanco(z, e.erro()))
            throw;
        return;
    }
    // Type used by the refusals below; a blocked person is refused under the type of its own.
    const qint32 negado = p->Bloqueado() ? kNegadoBloqueado : kNegado;
    const bool visitante = p->TipoPessoa() == IPessoaAcesso::Visitante;
    // Applies to visitors who use a function. The index is compared with the size of the list
    // before at(), and a function that is not in the list is refused like one that does not admit
    // visitors.
    if (z.Portas().FuncaoAtivaATM != kSemFuncao && visitante
        && (z.Portas().FuncaoAtivaATM >= m_contexto.Funcoes.size()
            || !m_contexto.Funcoes.at(z.Portas().FuncaoAtivaATM).PermitirVisitantes)) {
        recusar(z, negado, kFuncaoSemVisitantes);
        return;
    }
    // The password is typed at the keypad beside reader 1, so cards from reader 2 are not asked
    // for one.
    if ((z.Leitura().tipoEntrada == kTeclado || z.Leitura().tipoEntrada == kLeitor1)
        && z.Configuracao().SolicitarSenha) {
        if (p->TemSenhaAcesso()) {
            z.setAceitaLeitor(2, false);
            z.setEstadoAtual(estEnviaMensagemSenhaAcesso);
            return;
        }
        // Decides what happens to a person without a password where one is asked for: any value
        // but 0 refuses, 0 lets the access go on without it.
        if (z.Configuracao().ControleSemSenha != 0) {
            recusar(z, negado, kSemSenhaCadastrada);
            return;
        }
    }
    z.setEstadoAtual(estDesligaBipInfinitoPassouCartao);
}

void PassosAcesso::marcarVisita(CZarvo &z, const IPessoaOnline &p)
{
    // Runs for visitors at doors; turnstiles and urns are left out here.
    if (z.Configuracao().Catraca || z.Configuracao().CatracaUrna || z.Configuracao().ColetorUrna
        || p.TipoPessoa() != IPessoaAcesso::Visitante)
        return;
    // Both readers lead to the same access and place, so the reader alone does not tell the
    // direction. A card at reader 2 then marks the visit if the visitor follows a route and has a
    // destination.
    const bool mesmoPercurso = z.Configuracao().Leitor1AcessoA == z.Configuracao().Leitor2AcessoA
        && z.Configuracao().Leitor1Local == z.Configuracao().Leitor2Local
        && z.Leitura().tipoEntrada == kLeitor2 && !p.IgnorarRota() && p.Destino() != -1;
    // A reader 1 entry marks in any case. Keypad digits mark with direction 66; with direction 0
    // they do so just when the visitor's route is ignored.
    const bool marca = mesmoPercurso
        || (z.Leitura().tipoEntrada == kTeclado && z.Leitura().SentidoCartao == kSentidoB)
        || z.Leitura().tipoEntrada == kLeitor1 || p.IgnorarRota();
    if (!marca)
        return;
    // The program's one connection stays open: what a reopening would give
    // (the stored settings) it already has.
    const auto r = m_contexto.Gravador().ExecutarNaPassagem(
        QStringLiteral("UPDATE Visitas SET PassouCartao = ? WHERE COD_VISITANTE = ? AND ? "
                       "BETWEEN VALIDADE_INICIO AND VALIDADE_FIM"),
        { 1, p.CodPessoa(), m_contexto.Relogio().agora() });
    // passouCartao turns a lost connection into a refusal and throws the other errors on.
    if (!r.ok())
        throw ErroBancoPasso(r.erro);
}

// --- 29, 32, 33, 34: the person's message ------------------------------------

void PassosAcesso::desligaBipPassouCartao(CZarvo &z)
{
    // Set first as the way on for a person without a message; sending the message below replaces
    // it.
    z.setEstadoAtual(estVerificaSeSolicitaSenhaOperador);
    const auto p = pessoa(z);
    if (!p || !p->ExisteMsg())
        return;
    const bool leitorMostra = z.Leitura().tipoEntrada == kTeclado
        || z.Leitura().tipoEntrada == kLeitor1
        || (!z.Configuracao().Leitor1Habilitado && z.Leitura().tipoEntrada == kLeitor2);
    if (!leitorMostra) {
        // The message will not be shown at this reader. If it stayed marked, mensagemVista would
        // make the next steps wait for a display time that has no message.
        p->setExisteMsg(false);
        return;
    }
    // The beep is ended first, and the answer leads to the step that shows the message.
    EstadoSeguinte::Enviar(z, estEnviaMensagemFuncionario, [&] { return z.DesligaBipInfinito(); });
}

void PassosAcesso::enviaMensagemFuncionario(CZarvo &z)
{
    EstadoSeguinte::Enviar(
        z, estVerificaSeSolicitaSenhaOperador, [&] { return z.EnviaMensagem(2); });
}

namespace {

// The person's message has been on the display for its time.
bool mensagemVista(const IPessoaOnline &p, qint64 agora)
{
    // With the start at tick 10000 and a time of 3 seconds, 12999 gives 2 and still waits, while
    // 13000 gives 3 and is over. A person without a message is never waited for.
    return !p.ExisteMsg() || qAbs(agora - p.MsgInicio()) / 1000 >= p.TempoMsg();
}

} // namespace

void PassosAcesso::enviaMensagemPadraoValidaAcesso(CZarvo &z)
{
    const auto p = pessoa(z);
    // The state is kept, so each visit comes back here until the time is over; ManterOnline is
    // called meanwhile so that the link does not lie idle.
    if (p && !mensagemVista(*p, tick())) {
        (void)z.ManterOnline();
        return;
    }
    // The decision follows even when there is no person or no message to take down.
    z.setEstadoAtual(estValidaAcesso);
    // The person read a message or waited for an operator, as the site
    // asked: the wait for the answer starts again once that is over.
    if (p && (p->ExisteMsg() || p->SolicitarSenhaOperador()))
        z.Leitura().Prazo
            = PrazoCartao(m_contexto.Relogio(), tick(), PrazoLeitura::kEsperaRespostaCartaoMs);
    if (!p || !p->ExisteMsg())
        return;
    // Puts the standard message back in place of the person's before the decision shows its own.
    EstadoSeguinte::Enviar(z, estValidaAcesso, [&] { return z.EnviaMensagem(0); });
}

void PassosAcesso::verificaSeSolicitaSenhaOperador(CZarvo &z)
{
    // A reading without a person skips the operator and goes on to the decision, which has to deal
    // with it.
    const auto p = pessoa(z);
    if (!p) {
        z.setEstadoAtual(estEnviaMensagemPadraoValidaAcesso);
        return;
    }
    if (!mensagemVista(*p, tick())) {
        (void)z.ManterOnline();
        return;
    }
    if (!p->SolicitarSenhaOperador()) {
        z.setEstadoAtual(estEnviaMensagemPadraoValidaAcesso);
        return;
    }
    // The wait for the operator is entered whether or not a message is shown. The request appears
    // for reader 1, or for reader 2 when reader 1 is disabled, the same rule for card readers by
    // which desligaBipPassouCartao shows the person's message.
    z.setEstadoAtual(estSolicitandoSenhaOperador);
    if (z.Leitura().Leitor == 1 || (z.Leitura().Leitor == 2 && !z.Configuracao().Leitor1Habilitado))
        EstadoSeguinte::Enviar(z, estSolicitandoSenhaOperador, [&] { return z.EnviaMensagem(6); });
}
