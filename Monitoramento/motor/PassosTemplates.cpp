#include "motor/PassosTemplates.h"

#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/PassosAcesso.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "transport/BytesZarvo.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

#include <cstdlib>

namespace {

// Sub-states of the job (EstadoEnviaTemplate of CZarvo::Biometria()).
constexpr qint32 kOcioso = 0;
constexpr qint32 kEnviar = 1;
constexpr qint32 kRespostaSincrona = 2;
constexpr qint32 kRespostaEventos = 3;
constexpr qint32 kListaSemDigital = 4;
constexpr qint32 kAguardaBiblioteca = 5;
constexpr qint32 kBloquear = 6;
constexpr qint32 kExclusaoFeita = 7;
constexpr qint32 kExclusaoParaSubstituir = 8;
constexpr qint32 kExcluir = 9;

// Whether a removal returns to a send (a replacement) or ends a removal job.
constexpr qint32 kRetornoSubstituir = kEnviar;
constexpr qint32 kRetornoExclusao = kExcluir;

constexpr qint64 kEsperaMs = 1500;
constexpr qint64 kTimeoutMs = 5000;
constexpr qint16 kTentativas = 3; // a fourth failed try ends the job
constexpr qint16 kFalhasBloqueio = 5;
constexpr qint32 kErrosBaseCheia = 3;
constexpr quint8 kMensagemBloqueado = 3;
constexpr quint8 kAmbosLeitores = 0;
constexpr quint8 kVersaoConfigEntrada = 5;

// The board's verdict record: 13, the kind (an inclusion 22, or 102 and 103
// on the newer boards; a removal 21), the status.
constexpr quint8 kVeredito = 13;
constexpr quint8 kInclusao = 22;
constexpr quint8 kInclusaoNova = 102;
constexpr quint8 kInclusaoNova1Template = 103;
constexpr quint8 kExclusao = 21;
constexpr quint8 kFeito = 1;
constexpr quint8 kRecusado = 2;
constexpr quint8 kUsuarioExiste = 4;
constexpr quint8 kExclusaoSemUsuario = 5;
constexpr quint8 kStatusBaseCheia = 6;

// Answers of CZarvo::RecebeRetornoBio (modes 0 and 1).
constexpr qint32 kRetornoFeito = 1;
constexpr qint32 kRetornoRecusado = 2;
constexpr qint32 kRetornoExiste = 3;
constexpr qint32 kRetornoBaseCheia = 4;

// Texts of the job's debug lines.
constexpr qint32 kNaoEnviouTemplate = 2902;
constexpr qint32 kTemplateEnviado = 2903;
constexpr qint32 kTemplateRecusado = 2904;
constexpr qint32 kUsuarioJaExiste = 2905;
constexpr qint32 kNaoExcluiuUsuario = 2906;
constexpr qint32 kBaseCheiaTexto = 2907;
constexpr qint32 kEnviandoTemplate = 2910;
constexpr qint32 kListaSemDigitalEnviada = 2914;
constexpr qint32 kListaSemDigitalNaoEnviada = 2915;
constexpr qint32 kListaSemDigitalIncompativel = 2916;
constexpr qint32 kSeraSubstituido = 2922;
constexpr qint32 kAtualizandoSemDigital = 3615;
constexpr qint32 kBiometriaRemovida = 3644;

bool inclusao(quint8 tipo)
{
    return tipo == kInclusao || tipo == kInclusaoNova || tipo == kInclusaoNova1Template;
}

} // namespace

PassosTemplates::PassosTemplates(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(
        EstEnviaListaUsrSemDigital, [this](CZarvo &z) { enviaListaSemDigital(z); });
    m_colecao.Acesso().PassoTemplates = [this](CZarvo &z) {
        return Executar(z);
    };
}

bool PassosTemplates::Participa(const CZarvo &z)
{
    switch (z.Configuracao().EquipamentoBiometria) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
        return z.Configuracao().UsaBiometria && z.Configuracao().EfetuaPollingHamster;
    default:
        return false;
    }
}

PassosTemplates::Trabalho &PassosTemplates::trabalho(const CZarvo &z)
{
    return m_trabalhos[z.Configuracao().Numero];
}

qint64 PassosTemplates::tick() const
{
    return m_contexto.Relogio().tick();
}

bool PassosTemplates::modoEventos() const
{
    return m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
}

bool PassosTemplates::modoSerial() const
{
    return m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial;
}

bool PassosTemplates::depoisDaEspera(const EstadoBiometriaZarvo &b) const
{
    return std::abs(tick() - b.TempoEsperaHamster) > kEsperaMs;
}

bool PassosTemplates::semResposta(const EstadoBiometriaZarvo &b) const
{
    return std::abs(tick() - b.TimeoutHamster) >= kTimeoutMs;
}

void PassosTemplates::marcar(EstadoBiometriaZarvo &b) const
{
    b.TempoEsperaHamster = tick();
    b.TimeoutHamster = b.TempoEsperaHamster;
}

void PassosTemplates::debug(const CZarvo &z, qint32 texto)
{
    debug(z, modInternacional::CarregarTexto(texto));
}

void PassosTemplates::debug(const CZarvo &z, const QString &texto)
{
    m_colecao.GravarDebug(QStringLiteral("ProcessarEnvioTemplates"), z, texto);
}

// --- the turn ------------------------------------------------------------------

bool PassosTemplates::Executar(CZarvo &z)
{
    const qint32 estado = z.EstadoAtual();
    if (!Participa(z) || (estado != estEsperaCartao && estado != estEsperaFecharPortaBlq))
        return false;
    const qint64 agora = tick();
    if (std::abs(agora - z.Biometria().UltimoEnvioTemplate)
        <= qint64(z.Configuracao().IntervaloTemplate) * 1000)
        return false;
    if (!modoEventos() && !z.PacotesBioSincronos()) {
        // The board's packets cannot go over this link: no job would ever
        // end with a template stored, so none blocks the readers.
        if (m_semPacotes.insert(z.Configuracao().Numero).second)
            debug(z,
                QStringLiteral("ERRO: templates not sent: this board's packets go over the event "
                               "library only (communication mode 2)"));
        return false;
    }
    switch (z.Biometria().EstadoEnviaTemplate) {
    case kOcioso:
        ocioso(z);
        break;
    case kEnviar:
        enviar(z);
        break;
    case kRespostaSincrona:
        respostaSincrona(z);
        break;
    case kRespostaEventos:
        respostaEventos(z);
        break;
    case kListaSemDigital:
        z.setEstadoAtual(EstEnviaListaUsrSemDigital);
        break;
    case kAguardaBiblioteca:
        aguardaBiblioteca(z);
        break;
    case kBloquear:
        bloquear(z);
        break;
    case kExclusaoFeita:
        exclusaoFeita(z);
        break;
    case kExclusaoParaSubstituir:
        exclusaoParaSubstituir(z);
        break;
    case kExcluir:
        excluir(z);
        break;
    default:
        break;
    }
    if (z.Biometria().EstadoEnviaTemplate != kOcioso)
        return true;
    z.Biometria().TentativasHamster = 0;
    z.Biometria().TempoEsperaHamster = 0;
    z.Biometria().UltimoEnvioTemplate = agora;
    // A job that just ended sent the terminal on (to 25): the waiting state
    // must not read an event in the state it has left.
    return z.EstadoAtual() != estado;
}

void PassosTemplates::desistir(CZarvo &z, bool reiniciarPendentes)
{
    if (reiniciarPendentes) {
        z.setProximoEstadoEnviaTemplateTCPOK(kOcioso);
        z.setProximoEstadoTCPOK(estEnviaConfigEntrada);
    }
    z.setEstadoAtual(estEnviaConfigEntrada);
    z.Biometria().EstadoEnviaTemplate = kOcioso;
}

void PassosTemplates::excluirLinha(CZarvo &z)
{
    qint32 codigo = z.Biometria().CodTemplateHamster;
    if (!z.ExcluiTemplateHamster(codigo))
        debug(z,
            QStringLiteral("ERRO: the queue row %1 of user %2 could not be deleted")
                .arg(codigo)
                .arg(z.Biometria().NumUsuarioHamster));
}

// --- 0: idle -------------------------------------------------------------------

void PassosTemplates::ocioso(CZarvo &z)
{
    if (z.Biometria().VerificarListaUsrHamsterComDigital) {
        if (z.RecebeProximoTemplateHamster() && z.EnviaMensagem(kMensagemBloqueado)) {
            z.Biometria().EstadoEnviaTemplate = kBloquear;
            z.setProximoEstadoEnviaTemplateTCPOK(kBloquear);
        }
    } else if (z.Biometria().BioPossuiListaSemDigital) {
        if (z.ListaSemDigitalFoiAtualizada())
            for (const auto &outro : m_colecao)
                outro->Biometria().AtualizouListaSemDigital = false;
        if (!z.Biometria().AtualizouListaSemDigital)
            z.Biometria().EstadoEnviaTemplate = kListaSemDigital;
    } else {
        debug(z, kListaSemDigitalIncompativel);
    }
    z.Biometria().VerificarListaUsrHamsterComDigital
        = !z.Biometria().VerificarListaUsrHamsterComDigital;
    z.Biometria().TentativasHamster = 0;
    z.Biometria().TempoEsperaHamster = 0;
    z.Biometria().ErrosBaseCheia = 0;
}

// --- 6: the readers blocked ------------------------------------------------------

void PassosTemplates::bloquear(CZarvo &z)
{
    if (z.Biometria().BaseCheia) {
        // The row the full base refused is dropped and not sent again.
        desistir(z, true);
        excluirLinha(z);
        z.Biometria().BaseCheia = false;
        return;
    }
    Trabalho &t = trabalho(z);
    // Two tries in the visit; a visit without either ends the job only
    // after the sixth in a row.
    if (!z.EnviaConfigBloqueio(kAmbosLeitores) && !z.EnviaConfigBloqueio(kAmbosLeitores)) {
        if (++t.falhasBloqueio > kFalhasBloqueio) {
            t.falhasBloqueio = 0;
            desistir(z, true);
        }
        return;
    }
    t.falhasBloqueio = 0;
    if (z.Biometria().AcaoTemplateHamster == 1) {
        z.Biometria().EstadoEnviaTemplate = kExcluir;
        z.Biometria().TentativasHamster = 0;
    } else {
        z.setProximoEstadoEnviaTemplateTCPOK(kEnviar);
        z.Biometria().EstadoEnviaTemplate = kEnviar;
    }
}

// --- 1: the templates sent ---------------------------------------------------------

void PassosTemplates::enviar(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    ++z.Biometria().TentativasHamster;
    // A verdict left by an earlier job must not be read as this one's.
    z.setBufferRecebidoTCP(QByteArray());
    if (z.EnviaTemplateHamster()) {
        debug(z, kEnviandoTemplate);
        marcar(z.Biometria());
        if (modoEventos())
            z.setProximoEstadoEnviaTemplateTCPOK(kRespostaEventos);
        else
            z.Biometria().EstadoEnviaTemplate = kRespostaSincrona;
        return;
    }
    z.Biometria().TempoEsperaHamster = tick();
    if (z.Biometria().TentativasHamster > kTentativas) {
        debug(z,
            z.Biometria().UltimoErroBio.isEmpty()
                ? modInternacional::CarregarTexto(kNaoEnviouTemplate)
                : modInternacional::CarregarTexto(kNaoEnviouTemplate) + QStringLiteral(" ")
                    + z.Biometria().UltimoErroBio);
        desistir(z, true);
    }
}

void PassosTemplates::concluido(CZarvo &z, qint32 texto, bool reiniciarPendentes)
{
    debug(z, texto);
    z.Biometria().ErrosBaseCheia = 0;
    z.Biometria().BaseCheia = false;
    desistir(z, reiniciarPendentes);
    excluirLinha(z);
}

void PassosTemplates::baseCheia(CZarvo &z, bool reiniciarPendentes)
{
    if (++z.Biometria().ErrosBaseCheia < kErrosBaseCheia) {
        marcar(z.Biometria());
        z.Biometria().EstadoEnviaTemplate = kEnviar;
        z.Biometria().BaseCheia = false;
        return;
    }
    desistir(z, reiniciarPendentes);
    debug(z, kBaseCheiaTexto);
    z.Biometria().ErrosBaseCheia = 0;
    z.Biometria().BaseCheia = true;
}

void PassosTemplates::usuarioExiste(CZarvo &z, qint32 proximo)
{
    debug(z, kUsuarioJaExiste);
    const bool reiniciar = modoEventos();
    if (!z.Configuracao().SobrescreverTemplate) {
        excluirLinha(z);
        desistir(z, true);
        return;
    }
    z.setBufferRecebidoTCP(QByteArray());
    if (!z.ExcluirUsuarioBio(
            z.TemplateHamsterNV().Usuario, qint16(z.Configuracao().EquipamentoBiometria))) {
        debug(z, kNaoExcluiuUsuario);
        desistir(z, reiniciar);
        return;
    }
    // The user goes to be replaced: its removal returns to the send. A
    // value left by an earlier removal job would end this one as a removal
    // and delete the row that was never stored.
    trabalho(z).retornoExclusao = kRetornoSubstituir;
    z.Biometria().TentativasHamster = 0;
    marcar(z.Biometria());
    z.Biometria().EstadoEnviaTemplate = proximo;
    if (reiniciar)
        z.setProximoEstadoEnviaTemplateTCPOK(proximo);
}

// --- 2: the answer in modes 0 and 1 ------------------------------------------------------

void PassosTemplates::respostaSincrona(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    switch (z.RecebeRetornoBio()) {
    case kRetornoFeito:
        concluido(z, kTemplateEnviado, false);
        return;
    case kRetornoRecusado:
        concluido(z, kTemplateRecusado, false);
        return;
    case kRetornoExiste:
        usuarioExiste(z, kExclusaoFeita);
        return;
    case kRetornoBaseCheia:
        baseCheia(z, false);
        return;
    default:
        if (semResposta(z.Biometria())) {
            z.setEstadoAtual(estEnviaConfigEntrada);
            z.Biometria().EstadoEnviaTemplate = kOcioso;
        }
        return;
    }
}

// --- 3: the verdict in mode 2 ------------------------------------------------------------

void PassosTemplates::respostaEventos(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    const QByteArray b = z.BufferRecebidoTCP();
    if (byteEm(b, 0) != kVeredito || !inclusao(byteEm(b, 1))) {
        // No verdict: the row stays queued and the readers are given back.
        if (semResposta(z.Biometria()))
            desistir(z, true);
        return;
    }
    switch (byteEm(b, 2)) {
    case kFeito:
        concluido(z, kTemplateEnviado, true);
        return;
    case kRecusado:
        concluido(z, kTemplateRecusado, true);
        return;
    case kUsuarioExiste:
        usuarioExiste(z, kExclusaoParaSubstituir);
        return;
    case kStatusBaseCheia:
        baseCheia(z, true);
        return;
    default:
        if (semResposta(z.Biometria()))
            desistir(z, true);
        return;
    }
}

// --- 5: mode 2, a command waits for the library ---------------------------------------------

void PassosTemplates::aguardaBiblioteca(CZarvo &z)
{
    if (std::abs(tick() - z.Biometria().TimeOutBioTCP) > kTimeoutMs)
        desistir(z, true);
}

// --- 9: a user removed ----------------------------------------------------------------

void PassosTemplates::excluir(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    ++z.Biometria().TentativasHamster;
    z.setBufferRecebidoTCP(QByteArray());
    const bool removido = z.ExcluirUsuarioBio(
        z.Biometria().NumUsuarioHamster, qint16(z.Configuracao().EquipamentoBiometria));
    z.Biometria().BaseCheia = false;
    if (removido) {
        z.Biometria().TentativasHamster = 0;
        marcar(z.Biometria());
        z.Biometria().EstadoEnviaTemplate = kExclusaoFeita;
        z.setProximoEstadoEnviaTemplateTCPOK(kExclusaoFeita);
        trabalho(z).retornoExclusao = kRetornoExclusao;
        return;
    }
    // Tried again every 1.5 s, as a send is; the row stays queued after the
    // fourth try.
    z.Biometria().TempoEsperaHamster = tick();
    if (z.Biometria().TentativasHamster > kTentativas) {
        debug(z, kNaoExcluiuUsuario);
        desistir(z, true);
    }
}

// --- 7: a removal done ------------------------------------------------------------------

void PassosTemplates::exclusaoFeita(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    z.Biometria().BaseCheia = false;
    if (trabalho(z).retornoExclusao == kRetornoExclusao) {
        // A removal row is done with whatever the board said; the line says
        // so only when the board confirmed it. The serial line waits for no
        // confirmation, but its verdict is taken off the terminal all the
        // same: left there, the next job would read it as its own.
        bool confirmada = true;
        if (modoEventos()) {
            const QByteArray b = z.BufferRecebidoTCP();
            confirmada = b.size() > 3 && byteEm(b, 1) == kExclusao
                && (byteEm(b, 2) == kFeito || byteEm(b, 2) == kExclusaoSemUsuario);
        } else {
            const bool feita = z.RecebeRetornoBio() == kRetornoFeito;
            confirmada = modoSerial() || feita;
        }
        marcar(z.Biometria());
        z.Biometria().TentativasHamster = 0;
        excluirLinha(z);
        z.Biometria().EstadoEnviaTemplate = kOcioso;
        z.setEstadoAtual(estEnviaConfigEntrada);
        if (confirmada)
            debug(z, kBiometriaRemovida);
        return;
    }
    // A user removed to be replaced.
    if (modoSerial()) {
        // The row stays queued; the next job sends it to a board that no
        // longer holds the user. The removal's verdict is taken off the
        // terminal, so that the next job reads its own.
        (void)z.RecebeRetornoBio();
        marcar(z.Biometria());
        z.Biometria().TentativasHamster = 0;
        z.Biometria().EstadoEnviaTemplate = kOcioso;
        z.setEstadoAtual(estEnviaConfigEntrada);
        debug(z, kSeraSubstituido);
        return;
    }
    if (z.RecebeRetornoBio() == kRetornoFeito) {
        debug(z, kTemplateEnviado);
        marcar(z.Biometria());
        z.Biometria().TentativasHamster = 0;
        z.Biometria().EstadoEnviaTemplate = trabalho(z).retornoExclusao;
    } else if (semResposta(z.Biometria())) {
        z.Biometria().EstadoEnviaTemplate = kOcioso;
        z.setEstadoAtual(estEnviaConfigEntrada);
    }
}

// --- 8: mode 2, the removal before a replacement done -----------------------------------------

void PassosTemplates::exclusaoParaSubstituir(CZarvo &z)
{
    if (!depoisDaEspera(z.Biometria()))
        return;
    const QByteArray b = z.BufferRecebidoTCP();
    if (byteEm(b, 0) == kVeredito && byteEm(b, 1) == kExclusao && byteEm(b, 2) == kFeito) {
        debug(z, kSeraSubstituido);
        marcar(z.Biometria());
        z.Biometria().TentativasHamster = 0;
        z.Biometria().EstadoEnviaTemplate = trabalho(z).retornoExclusao;
        z.Biometria().BaseCheia = false;
        return;
    }
    if (semResposta(z.Biometria())) {
        desistir(z, true);
        z.Biometria().BaseCheia = false;
    }
}

// --- the board's verdict tickets (mode 2) --------------------------------------------------------

void PassosTemplates::Veredito(CZarvo &z, const QByteArray &registro)
{
    const quint8 tipo = byteEm(registro, 1);
    if (!inclusao(tipo) && tipo != kExclusao)
        return;
    z.setBufferRecebidoTCP(registro);
    // Only a job waiting for the board moves on; a verdict of a removal sent
    // outside a job (a card written off) moves nothing.
    if (z.Biometria().EstadoEnviaTemplate == kOcioso)
        return;
    const quint8 status = byteEm(registro, 2);
    if (tipo == kExclusao && status != kFeito && status != kExclusaoSemUsuario) {
        // The board refused the removal: the job ends, the row stays queued,
        // and a terminal whose readers the job blocked gets them back.
        z.Biometria().EstadoEnviaTemplate = kOcioso;
        z.Biometria().TentativasHamster = 0;
        z.Biometria().TempoEsperaHamster = 0;
        z.Biometria().UltimoEnvioTemplate = tick();
        if (z.EstadoAtual() == estEsperaCartao || z.EstadoAtual() == estEsperaFecharPortaBlq)
            z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    if (z.Biometria().EstadoEnviaTemplate == kAguardaBiblioteca)
        z.Biometria().EstadoEnviaTemplate = z.ProximoEstadoEnviaTemplateTCPOK();
}

// --- 88: the no-finger list -------------------------------------------------------------------

void PassosTemplates::enviaListaSemDigital(CZarvo &z)
{
    m_colecao.Console().SetaStatus(modInternacional::CarregarTexto(kAtualizandoSemDigital), true);
    ++z.Biometria().TentativasHamster;
    if (z.EnviarListaUsuariosBioSemDigital()) {
        debug(z, kListaSemDigitalEnviada);
        z.Biometria().EstadoEnviaTemplate = kOcioso;
        z.setProximoEstadoTCPOK(z.Biometria().VersaoSuperior >= kVersaoConfigEntrada
                ? estEnviaConfigEntrada
                : estEsperaCartao);
        return;
    }
    debug(z, kListaSemDigitalNaoEnviada);
    if (z.Biometria().TentativasHamster >= kTentativas) {
        z.setProximoEstadoEnviaTemplateTCPOK(kOcioso);
        z.Biometria().EstadoEnviaTemplate = kOcioso;
    }
    z.setEstadoAtual(estEsperaCartao);
}
