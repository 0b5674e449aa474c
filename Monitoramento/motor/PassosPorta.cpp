// The door watch, the card urn, the turnstile's turn, the green LED of the
// models that have one, the time guard after a release and the manual
// tourniquet release.
#include "motor/PassosPorta.h"
#include "motor/LinhasRastro.h"

#include "comum/modGlobalBiometria.h"
#include "comum/modGlobalTabelas.h"
#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/GravadorRegistros.h"
#include "motor/PassosAcesso.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"

#include <CSecurityPolicy.h>
#include <Conexao.h>
#include <Transacao.h>
#include <modInternacional.h>

namespace {

constexpr qint32 kPorta1NaoAberta = 2860;
constexpr qint32 kPorta2NaoAberta = 2897;
constexpr qint32 kCartaoNaoCaiu = 2863;
constexpr qint32 kCartaoCaiu = 2864;
constexpr qint32 kErroLiberacaoUrna = 2865;
constexpr qint32 kFalhaComunicacao = 2866;
constexpr qint32 kGiro = 2867;
constexpr qint32 kOrigemPessoa = 2868;
constexpr qint32 kDestinoPessoa = 2869;
constexpr qint32 kSemGiro = 2870;
constexpr qint32 kSemPortaAtiva = 2874;
constexpr qint32 kPorta1Arrombada = 2881;
constexpr qint32 kPorta2Arrombada = 2882;
constexpr qint32 kUrnaCheia = 3616;

// Entry types of the current event.
constexpr qint32 kSemGiroCatraca = 5;
constexpr qint32 kGirouCatraca = 6;
constexpr qint32 kCaiuNaUrna = 7;
constexpr qint32 kUrnaCheiaEvento = 20;

constexpr qint32 kNegadoUrna = 19;
constexpr quint8 kMensagemUrnaCheia = 8;
constexpr qint32 kForaDaArea = -1;
constexpr qint32 kSentidoEmAberto = -2;

// Limits of the waits.
constexpr qint64 kEsperaUrnaMs = 2000;
constexpr qint64 kSegundosGuardaLiberacao = 2;
constexpr qint32 kTentativasLed = 10;
constexpr int kPausaSemPortaMs = 150;
constexpr int kPausaPortaFechadaMs = 350;

std::shared_ptr<IPessoaOnline> pessoaDoLeitor(const CZarvo &z, quint8 leitor)
{
    if (leitor > 2)
        return nullptr;
    return std::dynamic_pointer_cast<IPessoaOnline>(z.Leitura().Pessoa.at(leitor));
}

// A database error of a step goes to the loop, which acts on it.
void exigir(const platform::database::ErroBanco &erro)
{
    if (!erro.ok())
        throw ErroBancoPasso(erro);
}

// The entry configuration code of the readers that accept cards now.
quint8 codigoEntrada(const CZarvo &z)
{
    if (z.AceitaLeitor(1) && z.AceitaLeitor(2))
        return 2;
    return z.AceitaLeitor(2) ? 1 : 0;
}

} // namespace

PassosPorta::PassosPorta(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(estEsperaAbrirPorta, *this, &PassosPorta::esperaAbrirPorta);
    m_colecao.DefinirPasso(estEsperaFecharPorta, *this, &PassosPorta::esperaFecharPorta);
    m_colecao.DefinirPasso(
        estDesativaBipInfinitoEsperaFecharPorta, *this, &PassosPorta::desligaBipPortaFechada);
    m_colecao.DefinirPasso(
        estEnviaMensagemPadraoArrombamento, *this, &PassosPorta::mensagemArrombamento);
    m_colecao.DefinirPasso(
        estLigaBipInfinitoArrombamento, *this, &PassosPorta::ligaBipArrombamento);
    m_colecao.DefinirPasso(
        estEsperaFecharPortaBlq, *this, &PassosPorta::esperaFecharPortaBloqueada);
    m_colecao.DefinirPasso(estDefineEstadosFechouAPorta, *this, &PassosPorta::portaFechou);
    m_colecao.DefinirPasso(estAguardaConfirmacaoUrna, *this, &PassosPorta::aguardaUrna);
    m_colecao.DefinirPasso(estBipCurtoUrna, *this, &PassosPorta::bipCurtoUrna);
    m_colecao.DefinirPasso(estLiberaAcessoUrna, *this, &PassosPorta::liberaAcessoUrna);
    m_colecao.DefinirPasso(estConfiguraSensoresUrna, *this, &PassosPorta::configuraSensoresUrna);
    m_colecao.DefinirPasso(estEsperaGiroCatraca, *this, &PassosPorta::esperaGiroCatraca);
    m_colecao.DefinirPasso(estBipCurtoLiberaCatraca, *this, &PassosPorta::bipCurtoLiberaCatraca);
    m_colecao.DefinirPasso(EstadoLigaLedVerdeZarvo2, *this, &PassosPorta::ledVerdeLiberado);
    m_colecao.DefinirPasso(EstLedVerdeAntesBipUrna, *this, &PassosPorta::ledVerdeUrna);
    m_colecao.DefinirPasso(EstEsperaAposLiberacao, *this, &PassosPorta::guardaLiberacao);
    m_colecao.DefinirPasso(EstLiberaTorniqueteManualRele1, *this, &PassosPorta::torniqueteRele1);
    m_colecao.DefinirPasso(EstLiberaTorniqueteManualRele2, *this, &PassosPorta::torniqueteRele2);
    m_colecao.DefinirPasso(EstLiberaTorniqueteBipCurtoManual, *this, &PassosPorta::torniqueteBip);
    m_colecao.DefinirPasso(EstLiberaTorniqueteLedVerdeManual, *this, &PassosPorta::torniqueteLed);
}

// --- what the steps share ----------------------------------------------------

qint64 PassosPorta::tick() const
{
    return m_contexto.Relogio().tick();
}

void PassosPorta::debug(const QString &prefixo, qint32 id)
{
    m_colecao.Console().GravarDebug(prefixo + texto(id));
}

void PassosPorta::reabilitarLeitores(CZarvo &z)
{
    if (z.Configuracao().Leitor1Habilitado)
        z.setAceitaLeitor(1, true);
    if (z.Configuracao().Leitor2Habilitado)
        z.setAceitaLeitor(2, true);
}

PassosPorta::Porta PassosPorta::portaAcionada(const CZarvo &z)
{
    Porta p;
    p.numero = z.Portas().PortaAcionadaATM == 1 || z.Portas().PortaAcionadaATM == 2
        ? z.Portas().PortaAcionadaATM
        : 0;
    if (p.numero == 0)
        return p;
    const bool um = p.numero == 1;
    p.sensor = um ? z.Configuracao().Porta1Sensor : z.Configuracao().Porta2Sensor;
    const quint8 rele = um ? z.Configuracao().Porta1Rele : z.Configuracao().Porta2Rele;
    p.rele = rele == 1 || rele == 2 ? rele : 0;
    p.tempoRele = um ? z.Configuracao().Porta1TempoRele : z.Configuracao().Porta2TempoRele;
    p.tempoAberta = um ? z.Configuracao().TempoPorta1Aberta : z.Configuracao().TempoPorta2Aberta;
    p.bip = um ? z.Configuracao().AcionaBipPorta1 : z.Configuracao().AcionaBipPorta2;
    p.compartilhada = z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta;
    if (p.compartilhada || z.Configuracao().Leitor1Porta == p.numero)
        p.leitor = 1;
    else if (z.Configuracao().Leitor2Porta == p.numero)
        p.leitor = 2;
    return p;
}

bool PassosPorta::manterLigacao(CZarvo &z, qint32 estado)
{
    if (z.Biometria().EstadoEnviaTemplate != 0 || !z.HoraDeVerificarComunicacaoPingTCP())
        return false;
    if (!z.VerificaComunicacaoPingTCP()) {
        ++z.Linha().NumTimeOutsPingTCP;
        return true;
    }
    z.Linha().NumTimeOutsPingTCP = 0;
    if (estado != estEsperaFecharPortaBlq) {
        EstadoSeguinte::Nomear(z, estado);
    } else if (z.Modelo().ZarvoAcesso2) {
        z.setEstadoAtual(estEnviaConfigEntrada);
    } else {
        EstadoSeguinte::Nomear(z, estEnviaConfiguracaoOnLine);
    }
    return true;
}

void PassosPorta::gravarBilhete(CZarvo &z)
{
    m_colecao.Emitir(EventosZarvo::GravaBilhete, z);
    exigir(m_colecao.ExportarBilhete(z));
}

void PassosPorta::baixaAutomatica(CZarvo &z)
{
    exigir(z.AnalisaBaixaAutomatica(-1, 0, 0));
}

void PassosPorta::marcarVisita(const IPessoaOnline &p, int passou)
{
    // The program's one connection stays open: what a reopening would give
    // (the stored settings) it already has.
    const auto r = m_contexto.Gravador().ExecutarNaPassagem(
        QStringLiteral("UPDATE Visitas SET PassouCartao = ? WHERE COD_VISITANTE = ? AND ? "
                       "BETWEEN VALIDADE_INICIO AND VALIDADE_FIM"),
        { passou, p.CodPessoa(), m_contexto.Relogio().agora() });
    exigir(r.erro);
}

// --- 43: waiting for the released door to open ----------------------------------

void PassosPorta::esperaAbrirPorta(CZarvo &z)
{
    if (manterLigacao(z, estEsperaAbrirPorta))
        return;
    const Porta p = portaAcionada(z);
    if (p.numero == 0) {
        // A release without a watched door: a direct one ends with its
        // activation time.
        reabilitarLeitores(z);
        if (!z.LiberarDiretoAtivo()) {
            z.setEstadoAtual(estEnviaConfigEntrada);
            return;
        }
        const quint8 tempo = z.Configuracao().ColetorUrna
            ? z.Configuracao().TempoAcionamentoColetorUrna
            : z.Configuracao().TempoAcionamento();
        if (z.VerificarTempoAcionamento(tempo) == z.Leitura().tipoEntrada)
            z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    const QString prefixo = PassosAcesso::Prefixo("EsperaAbrirPorta", z);
    if (qAbs(tick() - z.Portas().UltimoEvento.at(p.leitor)) > LimiteAberturaMs(p.tempoRele)) {
        debug(prefixo, p.numero == 1 ? kPorta1NaoAberta : kPorta2NaoAberta);
        // Not settled: a terminal whose link dropped meanwhile reports the
        // opening once it is back.
        m_contexto.Gravador().DeixarLiberacao(z.Configuracao().Numero);
        m_colecao.Emitir(EventosZarvo::PortaNaoFoiAberta, z);
        if (!z.LiberarDiretoAtivo() && z.Leitura().Leitor != 0) {
            // A visitor who did not pass has not used the card.
            if (const auto pessoa = pessoaDoLeitor(z, z.Leitura().Leitor))
                marcarVisita(*pessoa, 0);
        }
        reabilitarLeitores(z);
        z.setEstadoAtual(estEnviaConfigEntrada);
        (void)z.setLiberarDireto(QStringLiteral("False"));
        return;
    }
    // Reading a queued event sets the reader of that event; the access under
    // way keeps its own.
    const quint8 leitorAcesso = z.Leitura().Leitor;
    z.Leitura().VeioDaFila = false;
    const qint32 entrada = z.VerificaEstado();
    if (p.sensor != 0 && entrada == p.sensor) {
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        if (z.Leitura().SentidoCartao == z.Configuracao().NivelSensorAberto()
            && !reabriuAntes(z, p, prefixo))
            portaAbriu(z, p, prefixo);
        return;
    }
    switch (entrada) {
    case kTeclado:
    case kLeitor1:
    case kLeitor2:
    case kSensor1:
    case kSensor2:
    case kSensor3:
        adiarEvento(z, leitorAcesso);
        // Over the event library the tickets that come while one waits to be
        // read are queued, so the door's own may wait behind the events
        // deferred here, which stay at the head: it is read at the next visit.
        if (p.sensor != 0)
            (void)z.AdiantarNaFila({ p.sensor });
        return;
    case CZarvo::EstadoNadaAProcessar:
        return;
    default:
        // No answer, or a queued event that means nothing to a door (a turn,
        // an urn): taken off, or it would hide every event behind it.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        return;
    }
}

bool PassosPorta::reabriuAntes(CZarvo &z, const Porta &p, const QString &prefixo)
{
    // Surely before the release went out, by the terminal's stamps, the
    // opening is not this release's: under a backlog it is an earlier
    // release's door opening again, read only now. When one such release
    // waits for it, it is that one's, and the door still waits for its own
    // opening (the closing that follows means nothing here). Else it is
    // taken as before: no release explains it any better.
    const auto &l = z.Portas().Liberacao;
    if (!ReaberturasPorta::AntesDaLiberacao(z.Leitura().DataHoraTerminal,
            z.Leitura().AcertosCarimbo, l.cartao, l.liberacao, l.acertos,
            PassosAcesso::AberturaNoComputador(z), l.momento, z.Leitura().Ouvido, l.tick))
        return false;
    const auto reaberta = m_contexto.Gravador().Reaberturas().Tomar(z.Configuracao().Numero,
        p.numero, z.Leitura().DataHoraTerminal, z.Leitura().AcertosCarimbo);
    if (!reaberta) {
        // Heard before this release went out, it is an earlier release's
        // passage when one explains it (its access ended before its door's
        // report was read): the door still waits for this one's own opening.
        if (!z.Leitura().Ouvido || !l.tick || *z.Leitura().Ouvido >= *l.tick)
            return false;
        const auto anterior = m_contexto.Gravador().PassagemDaLiberacao(z.Configuracao().Numero,
            GravadorRegistros::Liberacao::Tipo::Porta, p.numero, z.Leitura().DataHoraEvento,
            z.Leitura().DataHoraTerminal);
        if (!anterior
            || anterior->identidade
                == m_contexto.Gravador().IdentidadeDoAcesso(z.Configuracao().Numero))
            return false;
        m_colecao.Console().GravarDebug(
            prefixo + LinhasRastro::AberturaDaPassagem(0, anterior->cartao, anterior->momento));
        return true;
    }
    m_colecao.Console().GravarDebug(prefixo
        + LinhasRastro::AberturaReaberta(
            z.Leitura().DataHoraTerminal, true, reaberta->cartao, reaberta->momento));
    return true;
}

void PassosPorta::portaAbriu(CZarvo &z, const Porta &p, const QString &prefixo)
{
    PassosAcesso::NotarAberturaTomada(z, p.numero, tick());
    debug(prefixo, p.numero == 1 ? kPorta1Aberta : kPorta2Aberta);
    // The record takes the time the door opened.
    if (const auto pessoa = pessoaDoLeitor(z, z.Leitura().Leitor))
        pessoa->setDataHoraBilhete(z.Leitura().DataHoraEvento);
    m_colecao.Emitir(EventosZarvo::PortaAberta, z);
    if (!z.LiberarDiretoAtivo() && z.Leitura().Leitor != 0)
        gravarBilhete(z);
    else
        (void)z.setLiberarDireto(QStringLiteral("False"));
    m_colecao.Emitir(EventosZarvo::EnviarEmail, z);
    baixaAutomatica(z);
    for (quint8 i : { 1, 2 })
        if (!z.Portas().ZarvoBloqueado.at(i)
            && (i == 1 ? z.Configuracao().Leitor1Habilitado : z.Configuracao().Leitor2Habilitado))
            z.setAceitaLeitor(i, true);
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    if (p.compartilhada) {
        z.Portas().EstadoPorta.at(1) = z.Portas().EstadoPorta.at(2) = 1;
        z.Portas().ZarvoBloqueado.at(1) = z.Portas().ZarvoBloqueado.at(2) = false;
    } else {
        z.Portas().EstadoPorta.at(leitor) = 1;
        z.Portas().ZarvoBloqueado.at(leitor) = false;
    }
    if (!EstadoSeguinte::Enviar(
            z, estEsperaFecharPorta, [&] { return z.EnviaCfgEntrada(codigoEntrada(z)); }))
        debug(prefixo, kErroCfgEntradaPorta);
    // The open time of state 44 runs from here; that state measures it at
    // the door's own reader, which a direct release or reader 2 of a shared
    // door does not stamp otherwise.
    z.Portas().UltimoEvento.at(leitor) = tick();
    z.Portas().UltimoEvento.at(p.leitor) = z.Portas().UltimoEvento.at(leitor);
}

void PassosPorta::adiarEvento(CZarvo &z, quint8 leitorAcesso)
{
    // An event read from the queue keeps its place there; one read from the
    // terminal goes back to its place by arrival, before later tickets.
    z.Leitura().Leitor = leitorAcesso;
    if (!z.Leitura().VeioDaFila)
        z.InserirNaFila(z.EventoAtual());
    z.Leitura().tipoEntrada = CZarvo::EstadoNadaAProcessar;
}

// --- 44: waiting for the open door to close -------------------------------------

void PassosPorta::esperaFecharPorta(CZarvo &z)
{
    if (manterLigacao(z, estEsperaFecharPorta))
        return;
    const QString prefixo = PassosAcesso::Prefixo("EsperaFecharPorta", z);
    const Porta p = portaAcionada(z);
    if (p.numero == 0) {
        reabilitarLeitores(z);
        z.setEstadoAtual(estEnviaConfigEntrada);
        debug(prefixo, kSemPortaAtiva);
        return;
    }
    if (p.leitor != 0)
        z.Leitura().Leitor = p.leitor;
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    // An open time of 0 makes any wait too long.
    const bool aberta = p.tempoAberta == 0
        || qAbs(tick() - z.Portas().UltimoEvento.at(leitor)) > qint64(p.tempoAberta) * 1000;
    if (aberta && !z.Portas().Bipando) {
        m_colecao.Emitir(EventosZarvo::PortaEsquecidaAberta, z);
        z.setEstadoAtual(estEsperaFecharPortaBlq);
        z.Portas().PortaAcionadaATM = p.numero;
        if (p.bip) {
            z.Portas().Bipando = true;
            if (!z.LigaBipInfinito())
                z.setEstadoAtual(estEnviaConfiguracao);
        } else if (p.numero == 1 && z.Modelo().ZarvoAcesso2) {
            z.setEstadoAtual(EstSinalizaPortaArrombada);
        }
        return;
    }
    z.Leitura().VeioDaFila = false;
    const qint32 entrada = z.VerificaEstadoPorChegada();
    if (p.sensor != 0 && entrada == p.sensor) {
        if (!sensorFechou(z, p, prefixo))
            return;
        if (p.rele == 0)
            z.setEstadoAtual(estDesativaBipInfinitoEsperaFecharPorta);
        else
            EstadoSeguinte::Enviar(
                z, estDesativaBipInfinitoEsperaFecharPorta, [&] { return z.DesativaRele(p.rele); });
        return;
    }
    entradaDuranteEspera(z, entrada, prefixo, true);
}

bool PassosPorta::sensorFechou(CZarvo &z, const Porta &p, const QString &prefixo)
{
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    if (z.Leitura().SentidoCartao != z.Configuracao().NivelSensorFechado()
        || m_colecao.Acesso().FechamentoAnterior(z, p.numero, prefixo))
        return false;
    m_contexto.Gravador().Reaberturas().NotarFechamento(z.Configuracao().Numero, p.numero,
        z.Leitura().DataHoraTerminal, z.Leitura().AcertosCarimbo);
    m_colecao.Emitir(EventosZarvo::PortaFechada, z);
    debug(prefixo, p.numero == 1 ? kPorta1Fechada : kPorta2Fechada);
    return true;
}

void PassosPorta::entradaDuranteEspera(
    CZarvo &z, qint32 entrada, const QString &prefixo, bool botao)
{
    PassosAcesso &acesso = m_colecao.Acesso();
    switch (entrada) {
    case kTeclado:
    case kLeitor1:
        acesso.TratarEntradaLeitor1(z, prefixo + texto(kPedidoFuncao),
            prefixo + texto(kErroMensagemPadrao),
            PassosAcesso::LinhaCartao(prefixo, z, kCartaoLeitor1));
        return;
    case kLeitor2:
        acesso.TratarEntradaLeitor2(z, PassosAcesso::LinhaCartao(prefixo, z, kCartaoLeitor2));
        return;
    case kSensor1:
    case kSensor2:
    case kSensor3:
        if (acesso.AbriuPelaLiberacao(z, prefixo))
            return;
        if (acesso.VerificarArrombamento(z)) {
            debug(prefixo, z.Portas().PortaAcionadaATM == 1 ? kPorta1Arrombada : kPorta2Arrombada);
            return;
        }
        if (acesso.VerificarPortaFechada(z))
            return;
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        // Input 1 of a collector carries its external button, not a door.
        if (botao && entrada == kSensor1 && z.Configuracao().BotaoExternoColetor != 0)
            return;
        z.setEstadoAtual(estEnviaConfigEntrada);
        reabilitarLeitores(z);
        return;
    case CZarvo::EstadoNadaAProcessar:
        z.Linha().TimeOutLumo = tick();
        return;
    default:
        // No answer, or a queued event that means nothing to a door (a turn,
        // an urn): taken off, or it would hide every event behind it.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        return;
    }
}

// --- 45 to 47, 49: beeps, forced door, reset --------------------------------------

void PassosPorta::desligaBipPortaFechada(CZarvo &z)
{
    EstadoSeguinte::Enviar(z, estDefineEstadosFechouAPorta, [&] { return z.DesligaBipInfinito(); });
}

void PassosPorta::mensagemArrombamento(CZarvo &z)
{
    qint32 seguinte = estEsperaFecharPortaBlq;
    if (z.Configuracao().AcionaBipPorta1 || z.Configuracao().AcionaBipPorta2)
        seguinte = estLigaBipInfinitoArrombamento;
    else if (z.Modelo().ZarvoAcesso2)
        seguinte = EstSinalizaPortaArrombada;
    EstadoSeguinte::Enviar(z, seguinte, [&] { return z.EnviaMensagem(0); });
}

void PassosPorta::ligaBipArrombamento(CZarvo &z)
{
    z.Portas().Bipando = true;
    if (!EstadoSeguinte::Enviar(z, estEsperaFecharPortaBlq, [&] { return z.LigaBipInfinito(); }))
        z.Portas().Bipando = false;
}

void PassosPorta::portaFechou(CZarvo &z)
{
    z.setEstadoAtual(estEnviaConfigEntrada);
    z.Portas().Bipando = false;
    z.Portas().PortaAcionadaATM = 0;
    if (z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta) {
        for (quint8 i : { 1, 2 }) {
            z.setAceitaLeitor(i, true);
            z.Portas().EstadoPorta.at(i) = 0;
            z.Portas().ZarvoBloqueado.at(i) = false;
        }
    } else {
        const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
        z.setAceitaLeitor(leitor, true);
        z.Portas().EstadoPorta.at(leitor) = 0;
        z.Portas().ZarvoBloqueado.at(leitor) = false;
        const quint8 outro = COLZarvo::OutroLeitor(leitor);
        if (!z.Portas().ZarvoBloqueado.at(outro))
            z.setAceitaLeitor(outro, true);
    }
    if (!z.Modelo().ZarvoAcesso2) {
        m_contexto.Relogio().aguardar(kPausaPortaFechadaMs);
        m_contexto.Relogio().processarEventos();
    } else if (z.Modelo().TamperAlterado > 0) {
        // A housing change reported while the door was watched.
        z.setEstadoAtual(EstDesativaSinalizacaoZarvoAberto);
    }
}

// --- 48: waiting for a forced or forgotten door to close ------------------------

void PassosPorta::esperaFecharPortaBloqueada(CZarvo &z)
{
    if (m_colecao.Acesso().PassoTemplates && m_colecao.Acesso().PassoTemplates(z))
        return;
    if (manterLigacao(z, estEsperaFecharPortaBlq))
        return;
    const Porta p = portaAcionada(z);
    if (p.numero == 0) {
        z.setEstadoAtual(estEnviaConfigEntrada);
        m_contexto.Relogio().aguardar(kPausaSemPortaMs);
        return;
    }
    if (p.leitor != 0)
        z.Leitura().Leitor = p.leitor;
    if (!z.Portas().Bipando && p.bip && z.LigaBipInfinito()) {
        z.Portas().Bipando = true;
        EstadoSeguinte::Nomear(z, estEsperaFecharPortaBlq);
        return;
    }
    const QString prefixo = PassosAcesso::Prefixo("EsperaFecharPortaBlq", z);
    z.Leitura().VeioDaFila = false;
    const qint32 entrada = z.VerificaEstadoPorChegada();
    if (p.sensor != 0 && entrada == p.sensor) {
        if (!sensorFechou(z, p, prefixo))
            return;
        EstadoSeguinte::Enviar(
            z, estDefineEstadosFechouAPorta, [&] { return z.DesligaBipInfinito(); });
        return;
    }
    if (entrada == CZarvo::EstadoSemResposta) {
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        // A biometric terminal is given some silence: its board keeps it busy.
        if (!z.Configuracao().UsaBiometria
            || qAbs(tick() - z.Linha().TimeOutLumo) / 1000 > kSegundosBiometrico) {
            debug(prefixo, kParouDeResponder);
            z.setEstadoAtual(estEnviaConfiguracao);
        }
        return;
    }
    entradaDuranteEspera(z, entrada, prefixo, false);
}

// --- 50 to 53: the card urn -----------------------------------------------------

void PassosPorta::aguardaUrna(CZarvo &z)
{
    const QString prefixo = PassosAcesso::Prefixo("AguardaConfirmacaoUrna", z);
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    const qint64 agora = tick();
    if (qAbs(agora - z.Portas().UltimoEvento.at(leitor)) > kEsperaUrnaMs) {
        if (agora < z.Portas().UltimoEvento.at(leitor)) {
            // The clock went back: the wait starts again.
            z.Portas().UltimoEvento.at(leitor) = agora;
            return;
        }
        m_colecao.Console().AcessoNegado(kNegadoUrna, z);
        m_colecao.Console().GravarDebug(prefixo + texto(kCartaoNaoCaiu) + QLatin1Char(' ')
            + texto(kTextoCartao) + QLatin1Char('[') + z.Leitura().CartaoUrna().texto()
            + QLatin1Char(']'));
        m_colecao.Acesso().NegaAcesso(z, kNegadoUrna);
        z.Linha().AguardaTicketGiroTCP = false;
        return;
    }
    // The urn's report may wait in the queue behind tickets this wait does
    // not take; it goes first, the others keep their order for the card
    // wait. Those stay queued and leave the access's reader as it was.
    (void)z.AdiantarNaFila({ kCaiuNaUrna, kUrnaCheiaEvento });
    const quint8 leitorAcesso = z.Leitura().Leitor;
    z.Leitura().VeioDaFila = false;
    switch (z.VerificaEstado()) {
    case kCaiuNaUrna:
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        cartaoCaiuNaUrna(z);
        return;
    case kUrnaCheiaEvento:
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        debug(prefixo, kUrnaCheia);
        m_colecao.Emitir(EventosZarvo::UrnaCheia, z);
        // The display only asks for the urn to be emptied; the access ends
        // with the readers enabled again, whatever became of the message.
        (void)z.EnviaMensagem(kMensagemUrnaCheia);
        z.setEstadoAtual(estHabilitaLeitores);
        z.Portas().UltimoEvento.at(leitor) = tick();
        return;
    case CZarvo::EstadoSemResposta:
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        return;
    default:
        z.Leitura().Leitor = leitorAcesso;
        return;
    }
}

void PassosPorta::cartaoCaiuNaUrna(CZarvo &z)
{
    z.Linha().AguardaTicketGiroTCP = true;
    debug(PassosAcesso::Prefixo("AguardaConfirmacaoUrna", z), kCartaoCaiu);
    m_colecao.Emitir(EventosZarvo::AcessoLiberado, z);
    // The card is free for the next visitor; its fingerprint user leaves the
    // terminals. Both or neither.
    {
        platform::database::Conexao &conexao = m_contexto.Conexao();
        const QString codigo = z.Leitura().CartaoUrna().texto();
        platform::database::Transacao transacao(conexao);
        exigir(transacao.erro());
        exigir(modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao, codigo).erro);
        exigir(conexao
                   .executar(QStringLiteral(
                                 "UPDATE Cartoes SET COD_PESSOA = NULL WHERE CodigoDeBarras = ?"),
                       { codigo })
                   .erro);
        exigir(transacao.confirmar());
    }
    const qint32 seguinte = z.Modelo().ZarvoNet3 && z.Configuracao().ColetorUrna
        ? qint32(EstLedVerdeAntesBipUrna)
        : qint32(estBipCurtoUrna);
    EstadoSeguinte::Enviar(z, seguinte, [&] { return z.DesativaRele(2); });
}

void PassosPorta::bipCurtoUrna(CZarvo &z)
{
    EstadoSeguinte::Enviar(z, estLiberaAcessoUrna, [&] { return z.BipCurto(); });
}

void PassosPorta::liberaAcessoUrna(CZarvo &z)
{
    bool falha = false;
    ResultadoZarvo erro;
    m_contexto.Gravador().RegistrarLiberacao(z, GravadorRegistros::Liberacao::Tipo::Urna, 0,
        LimiteAberturaMs(z.Configuracao().TempoAcionamentoColetorUrna));
    if (z.LiberaAcesso(z.Leitura().Leitor, falha, &erro)) {
        EstadoSeguinte::Nomear(z, estConfiguraSensoresUrna);
        return;
    }
    m_contexto.Gravador().ConcluirLiberacao(z.Configuracao().Numero);
    const QString prefixo = PassosAcesso::Prefixo("AguardaConfirmacaoUrna", z);
    if (!erro.ok) {
        // The checks of the release could not be read: as a failed send.
        m_colecao.Console().GravarDebug(prefixo + QStringLiteral("ERRO: ") + erro.descricao);
        falha = true;
    }
    m_colecao.Console().GravarDebug(prefixo + texto(kErroLiberacaoUrna) + QLatin1Char(' ')
        + texto(kFalhaComunicacao) + QStringLiteral(" [")
        + (falha ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(']'));
    z.setEstadoAtual(estEnviaConfigEntrada);
    reabilitarLeitores(z);
}

void PassosPorta::configuraSensoresUrna(CZarvo &z)
{
    if (!z.EnviaConfigSensores()) {
        z.setEstadoAtual(estEnviaConfigEntrada);
        reabilitarLeitores(z);
        return;
    }
    if (!z.Configuracao().ColetorUrna) {
        EstadoSeguinte::Nomear(z, estEsperaGiroCatraca);
        return;
    }
    // The urn's event was taken off the queue when it was read.
    if (const auto p = pessoaDoLeitor(z, z.Leitura().Leitor);
        p && p->TipoPessoa() == IPessoaAcesso::Visitante) {
        if (z.Leitura().TipoEntradaUrna == kLeitor1)
            marcarVisita(*p, 1);
        else if (z.Leitura().TipoEntradaUrna == kLeitor2 && p->Destino() == kForaDaArea)
            marcarVisita(*p, 0);
    }
    EstadoSeguinte::Nomear(z, estEnviaMensagemPadraoConfigEntrada);
    gravarBilhete(z);
}

// --- 54, 55: the turnstile's turn -------------------------------------------------

void PassosPorta::fimDaEsperaDoGiro(CZarvo &z)
{
    // Named before it is entered, so that every mode enters it at the next
    // visit.
    const qint32 seguinte = z.Modelo().ZarvoAcesso2 && z.Configuracao().IsTorniquete
        ? qint32(EstDesativaSinalizacaoZarvoAberto)
        : qint32(estEnviaConfigEntrada);
    z.setProximoEstadoTCPOK(seguinte);
    z.setEstadoAtual(seguinte);
}

void PassosPorta::esperaGiroCatraca(CZarvo &z)
{
    const QString prefixo = PassosAcesso::Prefixo("EsperaGiroCatraca", z);
    // The turnstile's report may wait in the queue behind tickets this wait
    // does not take; it goes first, as for the urn.
    (void)z.AdiantarNaFila({ kSemGiroCatraca, kGirouCatraca });
    const quint8 leitorAcesso = z.Leitura().Leitor;
    z.Leitura().VeioDaFila = false;
    switch (z.VerificaEstado()) {
    case kSemGiroCatraca: {
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        m_contexto.Gravador().ConcluirLiberacao(z.Configuracao().Numero);
        const auto p = pessoaDoLeitor(z, z.Leitura().Leitor);
        if (p && z.Leitura().Leitor != 0) {
            CSecurityPolicy &politica = m_contexto.Politica();
            const std::optional<bool> monitora = politica.MonitoraGiroCatraca();
            if (!monitora)
                exigir(politica.UltimoErro());
            else if (*monitora)
                exigir(modGlobal::LimparBilhetesTemp(m_contexto.Conexao(), p->CodPessoa(), 0));
        }
        if (z.LiberarDiretoAtivo()) {
            (void)z.setLiberarDireto(QStringLiteral("False"));
        } else {
            m_colecao.Emitir(EventosZarvo::NaoGirouCatraca, z);
            debug(prefixo, kSemGiro);
        }
        reabilitarLeitores(z);
        fimDaEsperaDoGiro(z);
        return;
    }
    case kGirouCatraca:
        if (!girouAntesDaLiberacao(z, prefixo))
            catracaGirou(z);
        return;
    case CZarvo::EstadoSemResposta:
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        debug(prefixo, kParouDeResponder);
        reabilitarLeitores(z);
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    case CZarvo::EstadoLiberacaoDireta:
        // The event of a release the operator ordered: nothing to record.
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        fimDaEsperaDoGiro(z);
        (void)z.setLiberarDireto(QStringLiteral("False"));
        return;
    case CZarvo::EstadoNadaAProcessar:
        if (z.Biometria().EstadoEnviaTemplate == 0 && z.HoraDeVerificarComunicacaoPingTCP()) {
            if (z.VerificaComunicacaoPingTCP()) {
                z.setProximoEstadoTCPOK(estEsperaGiroCatraca);
                z.Linha().NumTimeOutsPingTCP = 0;
            } else {
                ++z.Linha().NumTimeOutsPingTCP;
            }
        }
        return;
    case kTeclado:
    case kLeitor1:
    case kLeitor2:
        // A card read meanwhile is decided after the turn, not dropped.
        adiarEvento(z, leitorAcesso);
        return;
    default:
        z.Leitura().Leitor = leitorAcesso;
        return;
    }
}

bool PassosPorta::girouAntesDaLiberacao(CZarvo &z, const QString &prefixo)
{
    // On the monitor's own tick, as for a door's opening: a turn queued
    // before this release went out (a new run serving a card while the
    // earlier run's turn waited behind it) is an earlier release's passage,
    // stored under that release's person when the journal holds one that
    // covers it. Taking it for this release's would give this card a passage
    // it never made and shift every later turn by one.
    const auto &l = z.Portas().Liberacao;
    if (z.LiberarDiretoAtivo() || !z.Leitura().Ouvido || !l.tick || *z.Leitura().Ouvido >= *l.tick)
        return false;
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    const auto anterior = m_contexto.Gravador().PassagemDeOutraLiberacao(z.Configuracao().Numero,
        GravadorRegistros::Liberacao::Tipo::Catraca, 0, z.Leitura().DataHoraEvento,
        z.Leitura().DataHoraTerminal);
    if (!anterior) {
        m_colecao.Console().GravarDebug(prefixo
            + QStringLiteral("the turn at %1 was heard %2 ms before the release went out: "
                             "no open release explains it, the release waits for its own")
                  .arg(z.Leitura().DataHoraTerminal.toString(Qt::ISODate))
                  .arg(*l.tick - *z.Leitura().Ouvido));
        return true;
    }
    m_colecao.Console().GravarDebug(
        prefixo + LinhasRastro::GiroDaPassagem(anterior->cartao, anterior->momento));
    m_colecao.EmitirDaLiberacao(EventosZarvo::GirouCatraca, z, *anterior);
    return true;
}

void PassosPorta::catracaGirou(CZarvo &z)
{
    if (z.LiberarDiretoAtivo()) {
        if (z.Leitura().VeioDaFila)
            z.RemoverDaFila();
        (void)z.setLiberarDireto(QStringLiteral("False"));
        fimDaEsperaDoGiro(z);
        return;
    }
    // The person of the turn: the one identified at the reader of the access,
    // else at either reader; only when neither has one is the card read
    // identified again.
    if (!pessoaDoLeitor(z, z.Leitura().Leitor)) {
        if (pessoaDoLeitor(z, 1))
            z.Leitura().Leitor = 1;
        else if (pessoaDoLeitor(z, 2))
            z.Leitura().Leitor = 2;
    }
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
    if (z.Leitura().Leitor == 0 || z.Leitura().Leitor > 2)
        z.Leitura().Leitor = z.Leitura().TipoEntradaUrna == kLeitor1 ? 1 : 2;
    std::shared_ptr<IPessoaOnline> p = pessoaDoLeitor(z, z.Leitura().Leitor);
    if (!p) {
        auto *fabrica = dynamic_cast<IFabricaPessoaOnline *>(m_contexto.Identificacao());
        if (fabrica != nullptr) {
            std::shared_ptr<IPessoaOnline> nova = fabrica->Nova();
            const auto identificada = nova->Create(z.Leitura().Cartao(), z);
            exigir(identificada.ok() ? platform::database::ErroBanco() : identificada.erro());
            if (*identificada) {
                z.Leitura().Pessoa.at(z.Leitura().Leitor) = nova;
                p = nova;
            }
        }
    }
    const QString prefixo = PassosAcesso::Prefixo("EsperaGiroCatraca", z);
    if (!p) {
        // A turn nobody can be found for (a turn without a card read, or a
        // card that is nobody's): reported, not recorded.
        m_colecao.Emitir(EventosZarvo::GirouCatraca, z);
        m_colecao.Console().GravarDebug(prefixo + texto(kGiro) + texto(kTextoSentido)
            + QLatin1Char('[') + QString::number(z.Leitura().SentidoGiro()) + QLatin1Char(']'));
        fimDaEsperaDoGiro(z);
        reabilitarLeitores(z);
        return;
    }
    origemEDestinoDoGiro(z, *p);
    p->setDataHoraBilhete(z.Leitura().DataHoraEvento);
    m_colecao.Emitir(EventosZarvo::GirouCatraca, z);
    m_colecao.Emitir(EventosZarvo::GravaBilhete, z);
    m_colecao.Emitir(EventosZarvo::EnviarEmail, z);
    exigir(m_colecao.ExportarBilhete(z));
    baixaAutomatica(z);
    const qint32 giro = z.Leitura().SentidoGiro();
    if (p->TipoPessoa() == IPessoaAcesso::Visitante) {
        const bool passou = z.Leitura().TipoEntradaUrna == kLeitor1
            || (z.Leitura().TipoEntradaUrna == kTeclado && giro == 1
                && !z.Configuracao().CatracaInvertida)
            || (z.Leitura().TipoEntradaUrna == kTeclado && giro == 0
                && z.Configuracao().CatracaInvertida);
        if (passou)
            marcarVisita(*p, 1);
        else if (z.Leitura().TipoEntradaUrna == kLeitor2 && p->Destino() == kForaDaArea)
            marcarVisita(*p, 0);
    }
    m_colecao.Console().GravarDebug(prefixo + texto(kGiro) + texto(kTextoSentido) + QLatin1Char('[')
        + QString::number(giro) + QStringLiteral("] ") + texto(kOrigemPessoa) + QLatin1Char('[')
        + QString::number(p->Origem()) + QStringLiteral("] ") + texto(kDestinoPessoa)
        + QLatin1Char('[') + QString::number(p->Destino()) + QLatin1Char(']'));
    fimDaEsperaDoGiro(z);
    reabilitarLeitores(z);
}

void PassosPorta::origemEDestinoDoGiro(CZarvo &z, IPessoaOnline &p)
{
    const qint32 giro = z.Leitura().SentidoGiro();
    const auto definir = [&p](qint32 origem, qint32 destino) {
        p.setOrigem(origem);
        p.setDestino(qint16(destino));
    };
    const bool leitor1 = z.Leitura().Leitor == 1;
    const qint32 local = leitor1 ? z.Configuracao().Leitor1Local : z.Configuracao().Leitor2Local;
    const qint32 acessoA
        = leitor1 ? z.Configuracao().Leitor1AcessoA : z.Configuracao().Leitor2AcessoA;
    if (z.Biometria().IdentificacaoBio) {
        // A finger is identified at reader 1's side, whatever the mounting.
        if (giro == 1)
            definir(z.Configuracao().Leitor1Local, z.Configuracao().Leitor1AcessoA);
        else
            definir(z.Configuracao().Leitor1AcessoA, z.Configuracao().Leitor1Local);
        z.Biometria().IdentificacaoBio = false;
    } else if (p.Destino() == kSentidoEmAberto) {
        if (z.Configuracao().CatracaInvertida) {
            if (z.Configuracao().BalcaoBidirecional || giro != 1)
                definir(local, acessoA);
            else
                definir(acessoA, local);
        } else if (z.Configuracao().Leitor2Habilitado) {
            if (giro == 1)
                definir(z.Configuracao().Leitor1Local, z.Configuracao().Leitor1AcessoA);
            else
                definir(z.Configuracao().Leitor2Local, z.Configuracao().Leitor2AcessoA);
        } else if (giro == 1) {
            definir(local, acessoA);
        } else {
            definir(acessoA, local);
        }
    }
    const bool funcionarioNaUrna = p.TipoPessoa() == IPessoaAcesso::Funcionario
        && z.Modelo().TipoLeitor != 0 && p.IgnorarAntiPassback() && !p.IgnorarEntradas()
        && z.Configuracao().CatracaUrna && !z.Configuracao().BalcaoBidirecional
        && !z.Configuracao().CatracaUnidirecional;
    if (funcionarioNaUrna) {
        if ((giro == 1) != z.Configuracao().CatracaInvertida)
            definir(z.Configuracao().Leitor1Local, z.Configuracao().Leitor1AcessoA);
        else
            definir(z.Configuracao().Leitor1AcessoA, z.Configuracao().Leitor1Local);
    }
}

void PassosPorta::bipCurtoLiberaCatraca(CZarvo &z)
{
    EstadoSeguinte::Enviar(z, estEsperaCartao, [&] { return z.BipCurto(); });
}

// --- 77, 93: the green LED --------------------------------------------------------

void PassosPorta::ledVerdeLiberado(CZarvo &z)
{
    if (!z.LigaLedVerdeZarvo2()) {
        if (++z.Linha().TentativasNenhumDado > kTentativasLed) {
            ++z.Linha().NumTimeOuts;
            z.Linha().TentativasNenhumDado = 0;
            m_colecao.Console().GravarDebug(PassosAcesso::Prefixo("EnviaConfigZarvo2", z)
                + texto(kRetryRelogio) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
        }
        return;
    }
    z.Linha().NumTimeOuts = 0;
    z.Linha().TentativasNenhumDado = 0;
    if (!z.Configuracao().IsTorniquete
        && (z.Configuracao().TempoPorta1Aberta > 0 || z.Configuracao().TempoPorta2Aberta != 0)) {
        // The door wait measures from now; the synchronous modes enter it at
        // once.
        z.Portas().UltimoEvento.at(1) = tick();
        z.setProximoEstadoTCPOK(estEsperaAbrirPorta);
    } else {
        const qint32 seguinte = z.Configuracao().IsTorniquete
            ? qint32(estDefineEstadosValidaAcesso)
            : qint32(estEsperaParaMsgLiberadoValidaAcesso);
        EstadoSeguinte::Nomear(z, seguinte);
    }
}

void PassosPorta::ledVerdeUrna(CZarvo &z)
{
    EstadoSeguinte::Nomear(z, estBipCurtoUrna);
    if (z.LigaLedVerdeZarvo2())
        z.Linha().TentativasNenhumDado = 0;
    else if (++z.Linha().TentativasNenhumDado > kTentativasLed)
        z.setEstadoAtual(estEnviaConfiguracao);
}

// --- 96: the time guard after a release -------------------------------------------

void PassosPorta::guardaLiberacao(CZarvo &z)
{
    if ((tick() - z.Linha().DataHoraEspera) / 1000 > kSegundosGuardaLiberacao) {
        EstadoSeguinte::Nomear(z, estEnviaConfiguracao);
    }
}

// --- 102 to 105: the manual tourniquet release -------------------------------------

bool PassosPorta::passoTorniquete(CZarvo &z, bool (*enviar)(CZarvo &))
{
    z.Linha().TentativasNenhumDado = 0;
    if (z.Linha().NumTimeOuts >= m_colecao.LimiteTimeOuts()) {
        z.setEstadoAtual(estEnviaConfiguracao);
        return false;
    }
    if (!enviar(z)) {
        ++z.Linha().NumTimeOuts;
        return false;
    }
    z.Linha().NumTimeOuts = 0;
    return true;
}

void PassosPorta::torniqueteRele1(CZarvo &z)
{
    if (passoTorniquete(z, [](CZarvo &t) { return t.AcionaRele(1); }))
        z.setEstadoAtual(EstLiberaTorniqueteManualRele2);
}

void PassosPorta::torniqueteRele2(CZarvo &z)
{
    if (!passoTorniquete(z, [](CZarvo &t) { return t.AcionaRele(2); }))
        return;
    z.setProximoEstadoTCPOK(EstLiberaTorniqueteBipCurtoManual);
    z.setEstadoAtual(EstLiberaTorniqueteBipCurtoManual);
}

void PassosPorta::torniqueteBip(CZarvo &z)
{
    if (!passoTorniquete(z, [](CZarvo &t) { return t.BipCurto(); }))
        return;
    z.setProximoEstadoTCPOK(EstLiberaTorniqueteLedVerdeManual);
    z.setEstadoAtual(EstLiberaTorniqueteLedVerdeManual);
}

void PassosPorta::torniqueteLed(CZarvo &z)
{
    if (!passoTorniquete(z, [](CZarvo &t) { return t.LigaLedVerdeZarvo2(); }))
        return;
    z.Linha().AguardaTicketGiroTCP = true;
    z.setProximoEstadoTCPOK(estEsperaGiroCatraca);
    z.setEstadoAtual(estEsperaGiroCatraca);
}
