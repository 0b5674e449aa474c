#include "motor/PassosConfiguracao.h"

#include "CSecurityPolicy.h"
#include "comum/modGlobalTabelas.h"
#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/GravadorRegistros.h"
#include "motor/PassosAcesso.h"
#include "motor/RegrasFirmware.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/BytesZarvo.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

#include <utility>

namespace {

constexpr qint32 kZarvoConectado = 2875;
constexpr qint32 kConfiguradoPara = 2876;
constexpr qint32 kAceitaLeitor1 = 2877;
constexpr qint32 kAceitaLeitor2 = 2878;
constexpr qint32 kErroCfgEntrada = 2821;
constexpr qint32 kFimColeta = 2823;
constexpr qint32 kInicioColetaSerial = 2825;
constexpr qint32 kFimColetaSerial = 2826;
constexpr qint32 kInicioColetaTCP = 2828;
constexpr qint32 kErroVersao = 2911;
constexpr qint32 kRetryVersao = 2912;
constexpr qint32 kErroCriptografia = 2917;
constexpr qint32 kRetryCriptografia = 2918;

// A collection ends after this many whole seconds without a record.
constexpr qint64 kSegundosSilencioColeta = 4;
// State 25's tries within one visit, and the pause after each failed one.
constexpr int kTentativasCfgEntrada = 4;
constexpr int kPausaCfgEntradaMs = 30;
constexpr int kTentativasMensagemPadrao = 3;
// State 76 tries for this long within one visit, at most this many times.
constexpr qint64 kJanelaZarvo2Ms = 2000;
constexpr qint32 kMaiorContagemZarvo2 = 250;
constexpr quint8 kComandoRedeLumo = 179;
constexpr qint32 kLumo = 2;
// The information answer's bytes that the row needs: 21 for command 216,
// 27 with the gateway of command 218.
constexpr qsizetype kMenorInformacao = 21;
constexpr qsizetype kMenorInformacaoGateway = 27;
constexpr qint16 kVersaoGateway = 500;
// From this major firmware version the biometric board takes built packets.
constexpr qint32 kVersaoPacotesBio = 6;

QString booleano(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// The level of a door's sensor in the sensor answer of the event library
// (bytes 0 and 1 for inputs 8 and 9); none for input 10, which is not read
// there, or in a cut answer.
std::optional<quint8> nivelDaResposta(const CZarvo &z, quint8 sensor)
{
    const QByteArray r = z.BufferRecebidoTCP();
    const int byte = sensor == kSensor1 ? 0 : sensor == kSensor2 ? 1 : -1;
    if (byte < 0 || r.size() <= byte)
        return std::nullopt;
    return byteEm(r, byte);
}

// A reader of the door blocked (forced) or the door marked open (left open,
// or opened by a release): a watch whose end nobody has seen yet.
bool vigiada(const CZarvo &z, quint8 porta)
{
    for (quint8 i : { 1, 2 })
        if (z.Configuracao().PortaDoLeitor(i) == porta
            && (z.Portas().ZarvoBloqueado.at(i) || z.Portas().EstadoPorta.at(i) == 1))
            return true;
    return false;
}

} // namespace

PassosConfiguracao::PassosConfiguracao(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    const auto enviar = [this](qint32 estado, Repeticao r, std::function<bool(CZarvo &)> envio,
                            std::function<qint32(const CZarvo &)> proximo) {
        m_colecao.DefinirPasso(estado, [this, r, envio, proximo](CZarvo &z) {
            if (repetido(z, r, [&] { return envio(z); }))
                EstadoSeguinte::Nomear(z, proximo(z));
        });
    };
    m_colecao.DefinirPasso(estEnviaConfiguracao, *this, &PassosConfiguracao::enviaConfiguracao);
    m_colecao.DefinirPasso(
        estVerificaSeTemBilhetesOFF, *this, &PassosConfiguracao::verificaSeTemBilhetesOFF);
    m_colecao.DefinirPasso(estRecebeBilhetesOFF, *this, &PassosConfiguracao::recebeBilhetesOFF);
    m_colecao.DefinirPasso(
        estRecebeBilhetesOFFZarvoTCPLib, *this, &PassosConfiguracao::recebeBilhetesOFFEventos);
    m_colecao.DefinirPasso(
        estEnviaConfiguracaoOnLine, *this, &PassosConfiguracao::enviaConfiguracaoOnLine);
    m_colecao.DefinirPasso(
        estRecebeVersaoFirmware, *this, &PassosConfiguracao::EstadoRecebeVersaoFirmware);
    m_colecao.DefinirPasso(
        estVerificaBufferVersaoFirmware, *this, &PassosConfiguracao::verificaBufferVersaoFirmware);
    m_colecao.DefinirPasso(estEnviaHorariosSirene, *this, &PassosConfiguracao::enviaHorariosSirene);
    m_colecao.DefinirPasso(estEnviaConfigONOFF, *this, &PassosConfiguracao::enviaConfigOnOff);
    m_colecao.DefinirPasso(estConfiguraRedeLumo, *this, &PassosConfiguracao::configuraRedeLumo);
    enviar(
        estConfiguracaoDesativaRele1, { "ConfiguracaoDesativaRele1", 2811, 2812, true },
        [](CZarvo &z) { return z.DesativaRele(1); },
        [](const CZarvo &) { return estConfiguracaoDesativaRele2; });
    enviar(
        estConfiguracaoDesativaRele2, { "ConfiguracaoDesativaRele2", 2811, 2812, true },
        [](CZarvo &z) { return z.DesativaRele(2); },
        [](const CZarvo &) { return estConfiguracaoDesativaBip; });
    enviar(
        estConfiguracaoDesativaBip, { "ConfiguracaoDesativaBip", 2813, 2814, true },
        [](CZarvo &z) {
            if (!z.DesligaBipInfinito())
                return false;
            z.Portas().Bipando = false;
            return true;
        },
        [](const CZarvo &) { return estEnviaMsgPadrao; });
    enviar(
        estEnviaMsgPadrao, { "EnviaMsgPadrao", 2817, 2818, false },
        [](CZarvo &z) { return z.EnviaMensagem(0); },
        [](const CZarvo &z) {
            return z.Configuracao().Zarvo2 ? EstadoConfiguraZarvo2 : estEnviaRelogio;
        });
    m_colecao.DefinirPasso(estEnviaRelogio, *this, &PassosConfiguracao::enviaRelogio);
    enviar(
        estEnviaFuncoes, { "EnviaFuncoes", kErroRelogio, kRetryRelogio, false },
        [](CZarvo &z) { return z.EnviaMensagensPadraoOffline(); },
        [](const CZarvo &) { return estVerificaVersaoZarvo; });
    m_colecao.DefinirPasso(estVerificaVersaoZarvo, *this, &PassosConfiguracao::verificaVersaoZarvo);
    m_colecao.DefinirPasso(
        estVerificaBufferVersaoZarvo, *this, &PassosConfiguracao::verificaBufferVersaoZarvo);
    m_colecao.DefinirPasso(
        estEnviaConfiguracoesFuncoes, *this, &PassosConfiguracao::enviaConfiguracoesFuncoes);
    m_colecao.DefinirPasso(estAjustaEstadoPorta1, *this, &PassosConfiguracao::ajustaEstadoPorta1);
    m_colecao.DefinirPasso(
        estVerficaBufferAjustaEstadoPorta1, *this, &PassosConfiguracao::verificaBufferPorta1);
    m_colecao.DefinirPasso(estAjustaEstadoPorta2, *this, &PassosConfiguracao::ajustaEstadoPorta2);
    m_colecao.DefinirPasso(
        estVerficaBufferAjustaEstadoPorta2, *this, &PassosConfiguracao::verificaBufferPorta2);
    m_colecao.DefinirPasso(estEnviaConfigEntrada, *this, &PassosConfiguracao::enviaConfigEntrada);
    m_colecao.DefinirPasso(estEnviaMensagemPadraoConfigEntrada, *this,
        &PassosConfiguracao::enviaMensagemPadraoConfigEntrada);
    m_colecao.DefinirPasso(
        estEnviaCriptografiaBarras, *this, &PassosConfiguracao::enviaCriptografiaBarras);
    m_colecao.DefinirPasso(EstadoConfiguraZarvo2, *this, &PassosConfiguracao::configuraZarvo2);
    m_colecao.DefinirPasso(
        estDesligaLedVermelhoNegadoZarvoNet3, *this, &PassosConfiguracao::desligaLedVermelho);
    m_colecao.DefinirPasso(
        estPedeContagemBilhetesOFFZarvo3, *this, &PassosConfiguracao::pedeQuantidadeBilhetesOFF);
    m_colecao.DefinirPasso(estRecebeContagemBilhetesOFFZarvo3, *this,
        &PassosConfiguracao::recebeQuantidadeBilhetesOFF);
    m_colecao.DefinirPasso(
        estTrataContagemBilhetesOFFZarvo3, *this, &PassosConfiguracao::tomaQuantidadeBilhetesOFF);
    m_colecao.DefinirPasso(EstPedeInformacoes, *this, &PassosConfiguracao::EstadoRecebeInformacoes);
    m_colecao.DefinirPasso(EstTrataInformacoes, *this, &PassosConfiguracao::gravaInformacoes);
}

// --- what the steps share ----------------------------------------------------

bool PassosConfiguracao::modoEventos() const
{
    return m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
}

qint32 PassosConfiguracao::limite() const
{
    return m_colecao.LimiteTimeOuts();
}

void PassosConfiguracao::debug(const char *tag, const CZarvo &z, const QString &linha)
{
    m_colecao.GravarDebug(QLatin1String(tag), z, linha);
}

bool PassosConfiguracao::repetido(
    CZarvo &z, const Repeticao &r, const std::function<bool()> &enviar)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        debug(r.tag, z, texto(r.textoErro));
        z.setEstadoAtual(estEnviaConfiguracao);
        return false;
    }
    if (enviar()) {
        z.Linha().NumTimeOuts = 0;
        return true;
    }
    ++z.Linha().NumTimeOuts;
    debug(r.tag, z,
        texto(r.textoRetry)
            + (r.contagemEntreParenteses ? QStringLiteral(" (%1)") : QStringLiteral(" %1"))
                  .arg(z.Linha().NumTimeOuts));
    return false;
}

// --- 1: connection test and offline reception --------------------------------

void PassosConfiguracao::enviaConfiguracao(CZarvo &z)
{
    z.Biometria().Minvalidabio = false;
    if (!z.ZarvoConectado()) {
        m_colecao.Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
        return;
    }
    if (z.Configuracao().NaoValidaSentidoCartao)
        z.Modelo().TipoLeitor = 0;
    if (z.Linha().InicioPolling || z.Linha().ReiniciouZarvo) {
        z.Linha().InicioPolling = false;
        z.Linha().ReiniciouZarvo = false;
    } else if (!z.HoraDeVerificarEnviaConfigTCP() && modoEventos()) {
        // A terminal of the event library that keeps failing is tried again
        // at most every 15 seconds.
        return;
    }
    m_contexto.Relogio().processarEventos();
    z.Linha().NumTimeOuts = 0;
    if (!EstadoSeguinte::Enviar(
            z, estRecebeVersaoFirmware, [&] { return z.ConfigurarRecepcaoOffLine(); })) {
        m_colecao.Emitir(EventosZarvo::ZarvoNaoRespondeu, z);
        return;
    }
    largarGirosPendentes(z);
    if (!z.Offline().JaRecolheuBilhetesOFF)
        debug("EnviaConfiguracao", z, texto(kZarvoConectado));
}

void PassosConfiguracao::largarGirosPendentes(CZarvo &z)
{
    // The setting is read fresh each time (an operator's change holds at
    // the next configuration), in one round trip with whether the terminal
    // has pending turns to drop: at a start it has none, and the delete
    // would cost a transaction of its own. Both reads wait for a lock no
    // longer than the delete does.
    platform::database::Conexao &conexao = m_contexto.Conexao();
    const QString pendentes
        = QStringLiteral("SELECT COUNT(*) AS n FROM BilhetesTemp WHERE NumZarvo = ?");
    const QVariantList numero { z.Configuracao().Numero };
    conexao.anteciparLeituras(
        [&] {
            (void)m_contexto.Politica().MonitoraGiroCatraca();
            (void)conexao.consultar(pendentes, numero);
        },
        GravadorRegistros::EsperaBloqueioMs);
    const std::optional<bool> giro = m_contexto.Politica().MonitoraGiroCatraca();
    if (!giro) {
        const platform::database::ErroBanco erro = m_contexto.Politica().UltimoErro();
        conexao.esquecerAntecipadas();
        if (erro.tipo == platform::database::TipoErro::ConexaoPerdida)
            throw ErroBancoPasso(erro);
        debug("EnviaConfiguracao", z, QStringLiteral("ERRO: ") + erro.mensagem);
    } else if (!*giro) {
        conexao.esquecerAntecipadas();
    } else if (const platform::database::Registros lidos = conexao.consultar(pendentes, numero);
               lidos.ok() && lidos.inteiro(QStringLiteral("n")) == 0) {
        // Nothing of the terminal's to drop: as if the delete had run now.
        m_contexto.Gravador().Limpeza().TerminalRefeito(
            QString::fromLatin1(LimpezaEstacao::TabelaGiros), qint16(z.Configuracao().Numero));
    } else {
        // Waiting no longer than the records do: a lock another station
        // holds must not keep the doors waiting.
        const platform::database::ErroBanco erro
            = m_contexto.Gravador()
                  .ExecutarNaPassagem(QStringLiteral("DELETE FROM BilhetesTemp WHERE NumZarvo = ?"),
                      { z.Configuracao().Numero })
                  .erro;
        if (erro.tipo == platform::database::TipoErro::ConexaoPerdida)
            throw ErroBancoPasso(erro);
        if (!erro.ok())
            debug("EnviaConfiguracao", z, QStringLiteral("ERRO: ") + erro.mensagem);
        else
            m_contexto.Gravador().Limpeza().TerminalRefeito(
                QString::fromLatin1(LimpezaEstacao::TabelaGiros), qint16(z.Configuracao().Numero));
    }
}

// --- 2 to 4, 83 to 86: offline records ---------------------------------------

void PassosConfiguracao::registrarColetouBilhete(CZarvo &z)
{
    if (!z.Offline().JaRecolheuBilhetesOFF)
        m_colecao.Emitir(EventosZarvo::FimColetaBilhetesOFF, z);
    z.Offline().JaRecolheuBilhetesOFF = true;
    debug("RecolheBilhetesOFF", z, texto(kFimColeta));
}

void PassosConfiguracao::verificaSeTemBilhetesOFF(CZarvo &z)
{
    if (z.Offline().JaRecolheuBilhetesOFF) {
        z.setEstadoAtual(estEnviaHorariosSirene);
        return;
    }
    // A collection that was put off is this one.
    z.Offline().ColetaAdiadaEm.reset();
    const QDateTime agora = m_contexto.Relogio().agora();
    switch (m_contexto.Comunicacao()) {
    case ContextoTransporte::ComunicacaoSerial:
        debug("EsperaCartao", z, texto(kInicioColetaSerial));
        m_colecao.Emitir(EventosZarvo::InicioColetaBilhetesOFF, z);
        z.setEstadoAtual(estRecebeBilhetesOFF);
        z.Offline().UltimoRecolhimentoOFF = agora;
        debug("EsperaCartao", z, texto(kFimColetaSerial));
        z.Biometria().BaseCheia = false;
        break;
    case ContextoTransporte::ComunicacaoTCP:
        debug("EsperaCartao", z, texto(kInicioColetaTCP));
        m_colecao.Emitir(EventosZarvo::InicioColetaBilhetesOFF, z);
        z.setEstadoAtual(estRecebeBilhetesOFF);
        z.Offline().UltimoRecolhimentoOFF = agora;
        z.Biometria().BaseCheia = false;
        break;
    case ContextoTransporte::ComunicacaoTCPLib:
        debug("EsperaCartao", z, texto(kInicioColetaTCP));
        m_colecao.Emitir(EventosZarvo::InicioColetaBilhetesOFF, z);
        z.Biometria().BaseCheia = false;
        z.setEstadoAtual(estRecebeBilhetesOFFZarvoTCPLib);
        z.Offline().UltimoRecolhimentoOFF = agora;
        break;
    default:
        break;
    }
}

namespace {

// More than the silence limit since the last record (or since the start); a
// collection without a start time is over.
bool silencioAcabou(IRelogioZarvo &relogio, const QDateTime &ultimo)
{
    return !ultimo.isValid() || qAbs(ultimo.secsTo(relogio.agora())) > kSegundosSilencioColeta;
}

} // namespace

void PassosConfiguracao::recebeBilhetesOFF(CZarvo &z)
{
    if (silencioAcabou(m_contexto.Relogio(), z.Offline().UltimoRecolhimentoOFF)) {
        // The configuration is sent again after the records were taken.
        z.setEstadoAtual(estEnviaConfiguracao);
        registrarColetouBilhete(z);
        return;
    }
    if (z.RecolheBilhetesOFF(QByteArray(), false)) {
        z.Offline().UltimoRecolhimentoOFF = m_contexto.Relogio().agora();
    } else if (!z.ErroColetaOFF().ok) {
        // The record stays with the terminal, which offers it again.
        debug("RecolheBilhetesOFF", z, QStringLiteral("ERRO: ") + z.ErroColetaOFF().descricao);
        if (z.ColetaSemTempo()) {
            // Another connection holds the records: the doors first.
            m_colecao.AdiarColeta(z);
            z.setEstadoAtual(estEnviaConfiguracao);
            registrarColetouBilhete(z);
        }
    }
}

void PassosConfiguracao::recebeBilhetesOFFEventos(CZarvo &z)
{
    // Nothing but silence tells that the terminal has handed over all its
    // records: a person who presented a card once it was back is not kept
    // waiting for it (AdiarColetaPelasLeituras).
    if (m_colecao.LeituraNaVolta(z))
        m_colecao.AdiarColetaPelasLeituras(z);
    // Another connection holds the records (AdiarColeta), or a card waits:
    // the terminal keeps them for a later collection and serves its doors
    // meanwhile.
    const bool adiada = z.Offline().ColetaAdiadaEm.has_value();
    const bool podeTerminar = adiada || (z.Modelo().ZarvoNet3 && z.Offline().QtdBilhetesOff == 0)
        || silencioAcabou(m_contexto.Relogio(), z.Offline().UltimoRecolhimentoOFF);
    // A restarted access-line terminal that still counts records waits for
    // them.
    if (!podeTerminar
        || (!adiada && z.Modelo().ZarvoNet3 && z.Linha().ReiniciouZarvo
            && z.Offline().QtdBilhetesOff > 0))
        return;
    z.Offline().JaRecolheuBilhetesOFF = true;
    z.setEstadoAtual(estEnviaHorariosSirene);
    m_colecao.Emitir(EventosZarvo::FimColetaBilhetesOFF, z);
    debug("RecolheBilhetesOFF", z, texto(kFimColeta));
    z.Linha().ReiniciouZarvo = true;
}

void PassosConfiguracao::pedeQuantidadeBilhetesOFF(CZarvo &z)
{
    z.setEstadoAtual(
        z.VerificaSeTemBilhetesOff() ? estRecebeContagemBilhetesOFFZarvo3 : estEnviaHorariosSirene);
}

void PassosConfiguracao::recebeQuantidadeBilhetesOFF(CZarvo &z)
{
    qint32 quantidade = 0;
    if (z.RecebeSeTemBilhetesOff(quantidade)) {
        EstadoSeguinte::Nomear(z, estTrataContagemBilhetesOFFZarvo3);
        return;
    }
    // Without the count the collection is skipped for this pass, not marked
    // done: the next pass asks again.
    z.setEstadoAtual(z.Modelo().ZarvoNet3 ? estEnviaHorariosSirene : estRecebeVersaoFirmware);
}

void PassosConfiguracao::tomaQuantidadeBilhetesOFF(CZarvo &z)
{
    // The terminal's two count bytes add up to its pending records.
    const QByteArray resposta = z.BufferRecebidoTCP();
    z.Offline().QtdBilhetesOff = byteEm(resposta, 0) + byteEm(resposta, 1);
    if (z.Offline().QtdBilhetesOff == 0)
        z.Offline().JaRecolheuBilhetesOFF = true;
    z.setProximoEstadoTCPOK(estVerificaSeTemBilhetesOFF);
    z.setEstadoAtual(estVerificaSeTemBilhetesOFF);
}

void PassosConfiguracao::desligaLedVermelho(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        debug("ConfigZarvoNet3", z, texto(kErroRelogio));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    if (z.DesLigaLedVermelhoZarvoNet3()) {
        z.Linha().NumTimeOuts = 0;
        EstadoSeguinte::Nomear(z, estHabilitaLeitores);
        return;
    }
    ++z.Linha().NumTimeOuts;
    debug("EnviaConfigZarvoNet3", z,
        texto(kRetryRelogio) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

// --- 6, 7, 18, 19: the firmware version ---------------------------------------

void PassosConfiguracao::EstadoRecebeVersaoFirmware(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        debug("RecebeVersaoFW", z, texto(kErroVersao));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    qint32 maior = 0, menor = 0, variacao = 0;
    if (!z.RecebeVersaoFirmware(maior, menor, variacao)) {
        ++z.Linha().NumTimeOuts;
        debug("RecebeVersaoFW", z,
            texto(kRetryVersao) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
        return;
    }
    z.Linha().NumTimeOuts = 0;
    if (modoEventos()) {
        z.setProximoEstadoTCPOK(estVerificaBufferVersaoFirmware);
        return;
    }
    // The synchronous modes judge the answer here; the model values stay as
    // they were (only the event library's answer sets them).
    if (z.Configuracao().UsaBiometria
        && (z.Configuracao().EquipamentoBiometria == 1
            || z.Configuracao().EquipamentoBiometria == 3)) {
        RegrasFirmware::CapacidadesBiometricas(z, maior, menor, variacao);
        // A board of firmware 6 or later takes built packets only, which go
        // over the event library: its states are skipped here.
        const bool pacotes = z.Biometria().PossuiConfigBiometrica && maior >= kVersaoPacotesBio;
        if (pacotes)
            debug("RecebeVersaoFW", z,
                QStringLiteral("biometric board of firmware %1 not configured: its built packets "
                               "go over the event library only (communication mode 2)")
                    .arg(maior));
        z.setEstadoAtual(z.Biometria().PossuiConfigBiometrica && !pacotes ? estVerificaPlacaBio
                : z.Modelo().ZarvoNet3 ? estPedeContagemBilhetesOFFZarvo3
                                       : estVerificaSeTemBilhetesOFF);
        return;
    }
    z.Modelo().VersaoFwOKparaPingTCP = false;
    z.Modelo().VersaoFwOKparaCriptoQXB = RegrasFirmware::CriptografiaBarras(maior, menor);
    z.setEstadoAtual(
        z.Modelo().ZarvoNet3 ? estPedeContagemBilhetesOFFZarvo3 : estVerificaSeTemBilhetesOFF);
}

void PassosConfiguracao::verificaBufferVersaoFirmware(CZarvo &z)
{
    const QByteArray resposta = z.BufferRecebidoTCP();
    z.LerVersaoFirmware(resposta);
    // ZarvoNet3PorNumero: the maintenance links read the line from here.
    m_contexto.Conhecidos().DefinirLinhaAcesso(z.Configuracao().Numero, z.Modelo().ZarvoNet3);
    z.setEstadoAtual(RegrasFirmware::CapacidadesEventos(
        z, byteEm(resposta, 3), byteEm(resposta, 4), byteEm(resposta, 2)));
    if (RegrasFirmware::TipoBioInvalido(z)) {
        m_colecao.Emitir(EventosZarvo::TipoBioInvalido, z);
        z.Biometria().Minvalidabio = true;
    }
}

void PassosConfiguracao::verificaVersaoZarvo(CZarvo &z)
{
    qint32 maior = 0, menor = 0, variacao = 0;
    if (!z.RecebeVersaoFirmware(maior, menor, variacao)) {
        EstadoSeguinte::Nomear(z, estAjustaEstadoPorta1);
        return;
    }
    if (modoEventos()) {
        z.setProximoEstadoTCPOK(estVerificaBufferVersaoZarvo);
        return;
    }
    z.setEstadoAtual(RegrasFirmware::ConfiguraFuncoes(z, maior, menor, variacao)
            ? estEnviaConfiguracoesFuncoes
            : estAjustaEstadoPorta1);
}

void PassosConfiguracao::verificaBufferVersaoZarvo(CZarvo &z)
{
    const QByteArray r = z.BufferRecebidoTCP();
    z.setEstadoAtual(RegrasFirmware::ConfiguraFuncoesEventos(
                         z, byteEm(r, 3), byteEm(r, 4), byteEm(r, 2), byteEm(r, 7))
            ? estEnviaConfiguracoesFuncoes
            : estAjustaEstadoPorta1);
}

// --- 5, 8 to 17, 20, 25, 26: the configuration blocks -------------------------

void PassosConfiguracao::enviaConfiguracaoOnLine(CZarvo &z)
{
    if (!z.EnviaConfiguracao()) {
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    z.Linha().NumTimeOuts = 0;
    z.Portas().PortaAcionadaATM = 0;
    // This configuration sends no beep command: a door still marked open
    // (the watch of a forced or left-open door hands its terminal over here
    // on the keep-alive) still beeps as it did, and the card wait that
    // follows switches the beep off if that door closes there. Otherwise the
    // beep went off with state 14 or with the door's closing.
    if (z.Portas().EstadoPorta.at(1) != 1 && z.Portas().EstadoPorta.at(2) != 1)
        z.Portas().Bipando = false;
    if (z.Portas().EstaSolicitandoSenhaOperador.at(1)
        || z.Portas().EstaSolicitandoSenhaOperador.at(2))
        m_colecao.Autorizacoes().RemoverTodos(z.Configuracao().Numero);
    z.Portas().EstaSolicitandoSenhaOperador.at(1) = false;
    z.Portas().EstaSolicitandoSenhaOperador.at(2) = false;
    z.setAceitaLeitor(1, z.Configuracao().Leitor1Habilitado);
    z.setAceitaLeitor(2, z.Configuracao().Leitor2Habilitado);
    // The readers the entry configuration that follows switches on, a
    // blocked one's left off (kind 2 both, 1 reader 2, 0 reader 1): what the
    // terminal is sent, not what the settings allow.
    const quint8 tipo = RegrasFirmware::TipoEntrada(z);
    debug("EnviaConfiguracaoOnLine", z,
        texto(kConfiguradoPara) + QLatin1Char(' ') + texto(kAceitaLeitor1) + QLatin1Char('[')
            + booleano(tipo != 1) + QStringLiteral("] ") + texto(kAceitaLeitor2) + QLatin1Char('[')
            + booleano(tipo != 0) + QLatin1Char(']'));
    EstadoSeguinte::Nomear(z, estEnviaConfigEntrada);
}

void PassosConfiguracao::enviaHorariosSirene(CZarvo &z)
{
    // Without a siren relay (or without times) nothing is sent, so there is
    // no answer to wait for.
    const bool envia = z.Configuracao().ReleSirene != 0 && !z.Configuracao().BufferSirene.isEmpty();
    if (repetido(z, { "EnviaHorariosSirene", 2893, 2894, false },
            [&] { return z.EnviaHorariosSirene(); })) {
        if (envia)
            EstadoSeguinte::Nomear(z, EstPedeInformacoes);
        else
            z.setEstadoAtual(EstPedeInformacoes);
    }
}

void PassosConfiguracao::enviaConfigOnOff(CZarvo &z)
{
    if (repetido(z, { "ConfiguracaoOnOff", 2809, 2810, true },
            [&] { return z.EnviaConfiguracaoOnOff(); }))
        EstadoSeguinte::Nomear(z,
            z.Configuracao().EquipamentoBiometria == kLumo && z.Configuracao().UsaBiometria
                ? estConfiguraRedeLumo
                : estConfiguracaoDesativaRele1);
}

void PassosConfiguracao::configuraRedeLumo(CZarvo &z)
{
    if (repetido(z, { "ConfiguraRedeLumo", 2819, 2820, false }, [&] {
            QByteArray opcoes(1, char(RegrasFirmware::ByteRedeLumo(z)));
            return z.ZarvoEnvia(opcoes, kComandoRedeLumo, 1);
        }))
        EstadoSeguinte::Nomear(z, estConfiguracaoDesativaRele1);
}

void PassosConfiguracao::enviaRelogio(CZarvo &z)
{
    if (!repetido(z, { "EnviaRelogio", kErroRelogio, kRetryRelogio, false },
            [&] { return z.EnviaRelogio(true); }))
        return;
    if (z.Linha().RelogioAtrasado) {
        // The clock was set again after the chain: the terminal is done.
        z.Linha().RelogioAtrasado = false;
        EstadoSeguinte::Nomear(z, estEsperaCartao);
    } else {
        EstadoSeguinte::Nomear(
            z, z.Modelo().VersaoFwOKparaCriptoQXB ? estEnviaCriptografiaBarras : estEnviaFuncoes);
    }
}

void PassosConfiguracao::enviaConfiguracoesFuncoes(CZarvo &z)
{
    // A refused function-key configuration does not hold the chain up.
    if (!z.EnviaConfiguracoesFuncoes())
        debug("EnviaConfiguracoesFuncoes", z,
            texto(kRetryRelogio) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
    z.Linha().NumTimeOuts = 0;
    EstadoSeguinte::Nomear(z,
        z.Configuracao().SensorViolacao == 1 && z.Modelo().ZarvoAcesso2 ? EstPedeSensoresViolacao
                                                                        : estAjustaEstadoPorta1);
}

void PassosConfiguracao::enviaConfigEntrada(CZarvo &z)
{
    z.Portas().FuncaoAtivaATM = 255;
    if (z.Linha().NumTimeOuts >= limite()) {
        debug("EnviaCfgEntrada", z, texto(kErroCfgEntrada));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    const quint8 tipo = RegrasFirmware::TipoEntrada(z);
    for (int tentativa = 0; tentativa < kTentativasCfgEntrada; ++tentativa) {
        m_contexto.Relogio().processarEventos();
        if (z.EnviaCfgEntrada(tipo)) {
            EstadoSeguinte::Nomear(z, estEnviaMensagemPadraoConfigEntrada);
            gravarDepoisDosLeitores(z);
            return;
        }
        m_contexto.Relogio().aguardar(kPausaCfgEntradaMs);
    }
    ++z.Linha().NumTimeOuts;
    debug("EnviaCfgEntrada", z,
        texto(kRetryCfgEntrada) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

void PassosConfiguracao::enviaMensagemPadraoConfigEntrada(CZarvo &z)
{
    for (int tentativa = 0; tentativa < kTentativasMensagemPadrao; ++tentativa) {
        if (!z.EnviaMensagem(0))
            continue;
        if (z.Configuracao().NaoValidaSentidoCartao)
            z.Modelo().TipoLeitor = 4;
        m_colecao.Emitir(EventosZarvo::ZarvoRespondeu, z);
        EstadoSeguinte::Nomear(z, z.Linha().RelogioAtrasado ? estEnviaRelogio : estEsperaCartao);
        z.Linha().NumTimeOuts = 0;
        return;
    }
    ++z.Linha().NumTimeOuts;
    debug("EnviaMensagemPadraoCfg", z,
        texto(kRetryCfgEntrada) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
    if (z.Linha().NumTimeOuts >= limite())
        z.setEstadoAtual(estEnviaConfiguracao);
}

void PassosConfiguracao::enviaCriptografiaBarras(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        debug("EnviaCriptografiaBarras", z, texto(kErroCriptografia));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    if (!z.VerificaConfiguracaoCriptografiaBarras()) {
        z.Linha().NumTimeOuts = 0;
        z.setEstadoAtual(estEnviaFuncoes);
        return;
    }
    if (z.EnviaCriptografiaBarras()) {
        z.Linha().NumTimeOuts = 0;
        EstadoSeguinte::Nomear(z, estEnviaFuncoes);
        return;
    }
    ++z.Linha().NumTimeOuts;
    debug("EnviaCriptografiaBarras", z,
        texto(kRetryCriptografia) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

void PassosConfiguracao::configuraZarvo2(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        debug("ConfiguraZarvo2", z, texto(kErroRelogio));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    // Tried for two seconds of the monotonic clock, which a midnight in
    // between does not cut short.
    IRelogioZarvo &relogio = m_contexto.Relogio();
    const qint64 inicio = relogio.tick();
    while (relogio.tick() < inicio + kJanelaZarvo2Ms) {
        if (z.EnviaConfigZarvo2()) {
            z.Linha().NumTimeOuts = 0;
            EstadoSeguinte::Nomear(z, estEnviaRelogio);
            break;
        }
        if (z.Linha().NumTimeOuts >= kMaiorContagemZarvo2)
            break;
        ++z.Linha().NumTimeOuts;
        relogio.processarEventos();
    }
    if (z.Linha().NumTimeOuts > 0)
        debug("EnviaConfigZarvo2", z,
            texto(kRetryRelogio) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

// --- 21 to 24: doors left open, watches ended -----------------------------------

void PassosConfiguracao::portaEsquecidaAberta(CZarvo &z, quint8 porta, bool avisar)
{
    if (avisar)
        m_colecao.Emitir(EventosZarvo::PortaEsquecidaAberta, z);
    z.Portas().PortaAcionadaATM = porta;
    z.Portas().EstadoPorta.at(porta) = 1;
    // Read open now: a closing heard before this read closes nothing.
    PassosAcesso::NotarAberturaTomada(z, porta, m_contexto.Relogio().tick(), true);
    z.Leitura().Pessoa.at(porta).reset();
    z.Portas().Bipando = false;
    if (z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta)
        z.Portas().EstadoPorta.at(COLZarvo::OutroLeitor(porta)) = 1;
}

// The door read closed while its watch was on: its close came while the
// link was down or the terminal silent, and no step saw it. The watch ends
// as the close ends it: the door's readers back, which the entry
// configuration of this chain sends, and the close on record right after
// them (gravarDepoisDosLeitores). The relays and the beep went off earlier
// in the chain (states 12 to 14).
void PassosConfiguracao::fimDaVigia(CZarvo &z, quint8 porta)
{
    for (quint8 i : { 1, 2 }) {
        if (z.Configuracao().PortaDoLeitor(i) != porta)
            continue;
        z.Portas().EstadoPorta.at(i) = 0;
        z.Portas().ZarvoBloqueado.at(i) = false;
    }
    m_fechadasNaVolta[z.Configuracao().Numero] = porta;
    debug("AjustaEstadoPorta", z, texto(porta == 1 ? kPorta1Fechada : kPorta2Fechada));
}

void PassosConfiguracao::gravarDepoisDosLeitores(CZarvo &z)
{
    const qint32 numero = z.Configuracao().Numero;
    if (const auto f = m_fechadasNaVolta.find(numero); f != m_fechadasNaVolta.end()) {
        const quint8 porta = f->second;
        m_fechadasNaVolta.erase(f);
        // The record names the door that closed, whatever the terminal
        // reported since.
        qint32 &entrada = z.Leitura().tipoEntrada;
        const qint32 lida = std::exchange(
            entrada, porta == 1 ? z.Configuracao().Porta1Sensor : z.Configuracao().Porta2Sensor);
        m_colecao.Emitir(EventosZarvo::PortaFechada, z);
        entrada = lida;
    }
    if (m_informacoesAGravar.erase(numero) != 0) {
        const ResultadoZarvo gravado = z.GravarInformacoes(GravadorRegistros::EsperaBloqueioMs);
        if (!gravado.ok)
            debug("GravarInformacoes", z, QStringLiteral("ERRO: ") + gravado.descricao);
        else
            m_contexto.Gravador().Limpeza().TerminalRefeito(
                QStringLiteral("InformacaoZarvoOnline"), qint16(numero));
    }
}

void PassosConfiguracao::verificarPorta(
    CZarvo &z, quint8 porta, std::optional<quint8> nivel, bool avisar)
{
    const bool estavaVigiada = vigiada(z, porta);
    z.Portas().EstadoPorta.at(porta) = 0;
    // A sensor that gave no reading has shown the door neither open nor
    // closed.
    if (!nivel)
        return;
    if (*nivel == z.Configuracao().NivelSensorAberto())
        portaEsquecidaAberta(z, porta, avisar);
    else if (estavaVigiada && *nivel == z.Configuracao().NivelSensorFechado())
        fimDaVigia(z, porta);
}

void PassosConfiguracao::aposPortas(CZarvo &z)
{
    z.setEstadoAtual(
        z.Portas().PortaAcionadaATM != 0 ? estEsperaFecharPortaBlq : estEnviaConfiguracaoOnLine);
}

void PassosConfiguracao::ajustaEstadoPorta1(CZarvo &z)
{
    if (z.Configuracao().Catraca) {
        z.setEstadoAtual(estEnviaConfiguracaoOnLine);
        return;
    }
    z.Portas().PortaAcionadaATM = 0;
    z.setEstadoAtual(estAjustaEstadoPorta2);
    if (z.Configuracao().Leitor1Porta != 1 && z.Configuracao().Leitor2Porta != 1)
        return;
    if (z.Configuracao().Porta1Sensor == 0) {
        z.Portas().EstadoPorta.at(1) = 0;
        return;
    }
    const std::optional<quint8> nivel = z.NivelSensor(z.Configuracao().Porta1Sensor);
    // The answer comes with the data event (state 22); the door's marks stay
    // as they are until it is read.
    if (modoEventos()) {
        z.setProximoEstadoTCPOK(estVerficaBufferAjustaEstadoPorta1);
        return;
    }
    verificarPorta(z, 1, nivel, true);
}

void PassosConfiguracao::verificaBufferPorta1(CZarvo &z)
{
    // An access terminal's second door is not read here.
    z.setEstadoAtual(z.Modelo().ZarvoAcesso2 ? estEnviaConfiguracaoOnLine : estAjustaEstadoPorta2);
    verificarPorta(z, 1, nivelDaResposta(z, z.Configuracao().Porta1Sensor), false);
}

void PassosConfiguracao::ajustaEstadoPorta2(CZarvo &z)
{
    if (z.Configuracao().Leitor1Porta == 2 || z.Configuracao().Leitor2Porta == 2) {
        if (z.Configuracao().Porta2Sensor == 0) {
            z.Portas().EstadoPorta.at(2) = 0;
        } else {
            const std::optional<quint8> nivel = z.NivelSensor(z.Configuracao().Porta2Sensor);
            if (modoEventos()) {
                z.setProximoEstadoTCPOK(estVerficaBufferAjustaEstadoPorta2);
                return;
            }
            verificarPorta(z, 2, nivel, true);
        }
    }
    aposPortas(z);
}

void PassosConfiguracao::verificaBufferPorta2(CZarvo &z)
{
    verificarPorta(z, 2, nivelDaResposta(z, z.Configuracao().Porta2Sensor), true);
    aposPortas(z);
}

// --- 97, 98: the terminal's information -----------------------------------------

void PassosConfiguracao::EstadoRecebeInformacoes(CZarvo &z)
{
    const auto [comando, tamanho] = z.ComandoInformacoes();
    if (z.RecebeInformacoesZarvo(comando, tamanho)) {
        z.setProximoEstadoTCPOK(EstTrataInformacoes);
        return;
    }
    if (z.Linha().NumTimeOuts >= limite())
        z.setEstadoAtual(estEnviaConfiguracao);
    ++z.Linha().NumTimeOuts;
}

void PassosConfiguracao::gravaInformacoes(CZarvo &z)
{
    z.setEstadoAtual(estEnviaConfigONOFF);
    const QByteArray resposta = z.BufferRecebidoTCP();
    const qsizetype menor
        = z.Modelo().versaoFW >= kVersaoGateway ? kMenorInformacaoGateway : kMenorInformacao;
    if (resposta.size() < menor) {
        // A cut answer would publish made-up addresses: the row keeps what
        // the terminal reported before.
        debug("GravarInformacoes", z,
            QStringLiteral("ERRO: information answer of %1 bytes ignored").arg(resposta.size()));
        return;
    }
    const QString gateway = z.Informacoes().IPGateway;
    z.LerInformacoesZarvo(resposta);
    if (z.Modelo().versaoFW < kVersaoGateway)
        z.Informacoes().IPGateway = gateway;
    // Stored once the readers are back.
    m_informacoesAGravar.insert(z.Configuracao().Numero);
}
