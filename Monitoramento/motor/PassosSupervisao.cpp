#include "motor/PassosSupervisao.h"

#include "comum/modGlobal.h"
#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

namespace {

// Housing reports, each with the event it raises.
constexpr qint32 kAmbosAbertos = 3626;
constexpr qint32 kAmbosFechados = 3627;
constexpr qint32 kPrincipalFechado = 3628;
constexpr qint32 kAuxiliarAberto = 3629;
constexpr qint32 kAuxiliarFechado = 3630;
constexpr qint32 kPrincipalAberto = 3631;

EventosZarvo eventoDoTexto(qint32 texto)
{
    switch (texto) {
    case kAmbosAbertos:
        return EventosZarvo::ZarvosAbertos;
    case kAmbosFechados:
        return EventosZarvo::ZarvosFechados;
    case kPrincipalFechado:
        return EventosZarvo::ZarvoPrincipalFechado;
    case kAuxiliarAberto:
        return EventosZarvo::ZarvoAuxiliarAberto;
    case kAuxiliarFechado:
        return EventosZarvo::ZarvoAuxiliarFechado;
    default:
        return EventosZarvo::ZarvoPrincipalAberto;
    }
}

// Sound signals of command 108.
constexpr qint32 kSinalViolacao = 8;
constexpr qint32 kSinalArrombamento = 9;
constexpr qint32 kSinalDesligado = 22;

// The sensor request asks for all three levels; this input number picks none.
constexpr quint8 kTodosSensores = 3;
// The housing status is the third level of the sensor answer.
constexpr int kByteViolacao = 2;
constexpr qint16 kAmbosFechadosStatus = 3;

// The console's event type of a door released by the operator.
constexpr qint32 kTipoPortaLiberadaOperador = 9;
constexpr quint8 kMensagemLiberado = 1;
constexpr int kPausaReleMs = 20;
constexpr int kPausaBipAlarmeMs = 10;
constexpr int kPausaLedMs = 20;
constexpr int kPausaMensagemMs = 30;

} // namespace

PassosSupervisao::PassosSupervisao(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(EstSinalizaZarvoAberto, *this, &PassosSupervisao::sinalizaViolacao);
    m_colecao.DefinirPasso(
        EstDesativaSinalizacaoZarvoAberto, *this, &PassosSupervisao::desligaSinalizacao);
    m_colecao.DefinirPasso(EstPedeSensoresViolacao, *this, &PassosSupervisao::pedeSensorViolacao);
    m_colecao.DefinirPasso(
        EstLeRespostaSensoresViolacao, *this, &PassosSupervisao::leSensorViolacao);
    m_colecao.DefinirPasso(
        EstSinalizaPortaArrombada, *this, &PassosSupervisao::sinalizaArrombamento);
    m_colecao.DefinirPasso(EstBotaoExternoRecolhedor, *this, &PassosSupervisao::botaoExterno);
}

void PassosSupervisao::relatar(CZarvo &z, qint32 texto)
{
    m_colecao.GravarDebug(
        QStringLiteral("EsperaCartao"), z, modInternacional::CarregarTexto(texto));
    m_colecao.Emitir(eventoDoTexto(texto), z);
}

bool PassosSupervisao::registrarCaixaAberta(CZarvo &z, qint16 status)
{
    const bool haviaAlterado = z.Modelo().TamperAlterado != 0;
    switch (status) {
    case 0:
        z.Modelo().TamperAlterado = 0;
        relatar(z, kAmbosAbertos);
        z.setEstadoAtual(EstSinalizaZarvoAberto);
        return true;
    case 1:
        relatar(z, haviaAlterado ? kAuxiliarAberto : kPrincipalFechado);
        z.Modelo().TamperAlterado = haviaAlterado ? 2 : 1;
        z.setEstadoAtual(
            haviaAlterado ? EstSinalizaZarvoAberto : EstDesativaSinalizacaoZarvoAberto);
        return true;
    case 2:
        relatar(z, haviaAlterado ? kPrincipalAberto : kAuxiliarFechado);
        z.Modelo().TamperAlterado = haviaAlterado ? 1 : 2;
        z.setEstadoAtual(
            haviaAlterado ? EstSinalizaZarvoAberto : EstDesativaSinalizacaoZarvoAberto);
        return true;
    default:
        return false;
    }
}

bool PassosSupervisao::RegistrarStatusTamper(CZarvo &z, qint16 status)
{
    // Status 1 is the main housing open, 2 the auxiliary one; TamperAberto
    // keeps the other numbering, which the both-closed report reads below.
    static constexpr qint16 kAbertoPorStatus[] = { 0, 2, 1 };
    if (registrarCaixaAberta(z, status)) {
        z.Modelo().TamperAberto = kAbertoPorStatus[status];
        if (z.EstadoAtual() == EstDesativaSinalizacaoZarvoAberto) {
            // Naming the state that follows the acknowledgement parks the
            // terminal in event mode; the report itself goes on at once.
            z.setProximoEstadoTCPOK(EstDesativaSinalizacaoZarvoAberto);
            z.setEstadoAtual(EstDesativaSinalizacaoZarvoAberto);
        }
        return true;
    }
    // Both closed: what is reported depends on which housing was open.
    switch (z.Modelo().TamperAberto) {
    case 0:
        z.Modelo().TamperAlterado = 0;
        relatar(z, kAmbosFechados);
        break;
    case 2:
        relatar(z, kAuxiliarFechado);
        break;
    case 1:
        relatar(z, kPrincipalFechado);
        break;
    default:
        break;
    }
    z.setProximoEstadoTCPOK(EstDesativaSinalizacaoZarvoAberto);
    z.setEstadoAtual(EstDesativaSinalizacaoZarvoAberto);
    z.Modelo().TamperAlterado = -1;
    return false;
}

void PassosSupervisao::RegistrarZarvoAberto(CZarvo &z, qint16 status)
{
    (void)registrarCaixaAberta(z, status);
}

// --- 89, 90: the housing alarm on and off --------------------------------------

qint32 PassosSupervisao::depoisDoAlarme(CZarvo &z, qint32 proximo)
{
    // A housing found open or closed by the configuration chain's check
    // (state 92) goes back to the chain at the door check: the online and
    // entry configuration that follow it are what puts the terminal online
    // and tells the console it answers.
    return m_alarmeNaConfiguracao.erase(z.Configuracao().Numero) > 0 ? estAjustaEstadoPorta1
                                                                     : proximo;
}

void PassosSupervisao::sinalizaViolacao(CZarvo &z)
{
    const qint32 proximo = depoisDoAlarme(z, estEsperaCartao);
    EstadoSeguinte::Enviar(z, proximo,
        [&] { return z.EnviarSinalizacaoSonora(kSinalViolacao, 0, z.Modelo().TamperAlterado); });
}

void PassosSupervisao::desligaSinalizacao(CZarvo &z)
{
    const qint32 proximo = depoisDoAlarme(z, estEnviaConfigEntrada);
    EstadoSeguinte::Enviar(z, proximo, [&] {
        return z.EnviarSinalizacaoSonora(
            kSinalDesligado, 0, qMax<qint16>(z.Modelo().TamperAlterado, 0));
    });
}

// --- 91, 92: the housing sensors in the configuration chain --------------------

void PassosSupervisao::pedeSensorViolacao(CZarvo &z)
{
    m_alarmeNaConfiguracao.erase(z.Configuracao().Numero);
    if (m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib) {
        // The answer's data event moves the terminal on to state 92.
        z.setProximoEstadoTCPOK(EstLeRespostaSensoresViolacao);
        (void)z.NivelSensor(kTodosSensores);
        return;
    }
    // The synchronous modes have the answer at once, kept where state 92
    // reads it; a terminal that gave none starts its configuration again.
    z.setProximoEstadoTCPOK(EstLeRespostaSensoresViolacao);
    const bool respondeu = z.NivelSensor(kTodosSensores).has_value();
    z.setEstadoAtual(respondeu ? EstLeRespostaSensoresViolacao : estEnviaConfiguracao);
}

void PassosSupervisao::leSensorViolacao(CZarvo &z)
{
    z.setEstadoAtual(estAjustaEstadoPorta1);
    const QByteArray resposta = z.BufferRecebidoTCP();
    if (resposta.size() <= kByteViolacao)
        return; // a cut answer tells nothing about the housings
    const qint16 status = quint8(resposta.at(kByteViolacao));
    if (status == kAmbosFechadosStatus)
        return;
    RegistrarZarvoAberto(z, status);
    if (z.EstadoAtual() != estAjustaEstadoPorta1)
        m_alarmeNaConfiguracao.insert(z.Configuracao().Numero);
}

// --- 94: the forced-door signal ------------------------------------------------

void PassosSupervisao::sinalizaArrombamento(CZarvo &z)
{
    const qint32 modo
        = z.Configuracao().AcionaBipPorta1 || z.Configuracao().AcionaBipPorta2 ? 0 : 1;
    EstadoSeguinte::Enviar(z, estEsperaFecharPortaBlq,
        [&] { return z.EnviarSinalizacaoSonora(kSinalArrombamento, modo, 0); });
}

// --- 95: a card collector's external button -----------------------------------

void PassosSupervisao::botaoExterno(CZarvo &z)
{
    const qint16 botao = z.Configuracao().BotaoExternoColetor;
    if (z.Portas().ZarvoBloqueado.at(1) || botao == 0) {
        EstadoSeguinte::Nomear(z, estEnviaConfigEntrada);
        return;
    }
    IRelogioZarvo &relogio = m_contexto.Relogio();
    quint8 leitor = 0;
    // The relay commands are sent without looking at their results: the
    // door supervision that follows sees whether the door opened.
    switch (botao) {
    case 1:
        (void)z.AcionaRele(z.Configuracao().Porta1Rele);
        leitor = z.Configuracao().Leitor1Porta == 1 ? 1 : 2;
        break;
    case 2:
        (void)z.AcionaRele(z.Configuracao().Porta2Rele);
        leitor = z.Configuracao().Leitor1Porta == 2 ? 1 : 2;
        break;
    case 3:
        (void)z.AcionaRele(z.Configuracao().Porta1Rele);
        relogio.aguardar(kPausaReleMs);
        (void)z.AcionaRele(z.Configuracao().Porta2Rele);
        break;
    default:
        break;
    }
    relogio.aguardar(kPausaBipAlarmeMs);
    (void)z.BipCurto();
    if (z.Configuracao().Zarvo2) {
        relogio.aguardar(kPausaLedMs);
        (void)z.LigaLedVerdeZarvo2();
    }
    z.Portas().UltimoEvento.at(leitor) = relogio.tick();
    (void)z.EnviaConfigBloqueio(0);
    z.Leitura().Leitor = 0;
    qint32 proximo = estEnviaConfigEntrada;
    const bool comSensor = botao == 3 || (botao == 1 && z.Configuracao().Porta1Sensor != 0)
        || (botao == 2 && z.Configuracao().Porta2Sensor != 0);
    if (comSensor) {
        relogio.aguardar(kPausaMensagemMs);
        (void)z.setLiberarDireto(QStringLiteral("True"));
        modGlobal::AlinharMensagemLiberadoLinha2(z);
        (void)z.EnviaMensagem(kMensagemLiberado);
        z.Portas().TempoLiberarDireto = relogio.tick();
        relogio.aguardar(kPausaMensagemMs);
        z.Portas().PortaAcionadaATM = quint8(botao);
        proximo = estEsperaAbrirPorta;
    }
    EstadoSeguinte::Nomear(z, proximo);
    m_colecao.Console().AdicionaEvento(kTipoPortaLiberadaOperador, z, QString());
}
