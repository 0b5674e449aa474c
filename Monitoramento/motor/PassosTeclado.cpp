/*
 * Runs two keypad dialogues as steps of the loop's state table: the access password typed after a
 * person is known, and the function key followed by the card it applies to. Each dialogue sends
 * its message, opens the keypad and then polls through esperar, which deals with door sensors and
 * silence itself and hands other entries back. Start times, the chosen function and the failure
 * count live in the CZarvo, so a step can end its visit and carry on at the next one. An accepted
 * password leads on to the operator password check, a function's card to the card-passed state; a
 * function dialogue that times out goes back to enabling the readers.
 */
#include "motor/PassosTeclado.h"

#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/PassosAcesso.h"
#include "motor/PrazoLeitura.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

#include <algorithm>

namespace {

// Message numbers given to EnviaMensagem. For a function's prompt or refusal, prepararMensagem
// fills z.Mensagem() before number 1 is sent.
constexpr qint32 kDialogoSenha = 4;
constexpr qint32 kDialogoFuncao = 5;
constexpr qint32 kMensagemSistema = 1;
constexpr qint32 kPerguntaEntradaSaida = 7;

// Text numbers resolved by texto(). kFuncaoLinha1 and kFuncaoLinha2 go to the terminal's display,
// the others into trace lines.
constexpr qint32 kFalhaCfgEntrada = 2836;
constexpr qint32 kFalhaTecladoSenha = 2844;
constexpr qint32 kFalhaFuncao = 2847;
constexpr qint32 kRetryFuncao = 2848;
constexpr qint32 kTempoSenha = 2879;
constexpr qint32 kSenhaInvalida = 2880;
constexpr qint32 kPortaArrombada = 2881;
constexpr qint32 kFalhaComunicacaoTeclado = 2883;
constexpr qint32 kFalhaMensagemSistema = 2884;
constexpr qint32 kFuncaoLinha1 = 2885;
constexpr qint32 kFuncaoLinha2 = 2886;
constexpr qint32 kFuncaoNaoHabilitada = 2887;
constexpr qint32 kTextoFuncao = 2888;
constexpr qint32 kDadoDesconhecido = 2889;
constexpr qint32 kTextoDado = 2890;
constexpr qint32 kTextoComplemento = 2891;
constexpr qint32 kSemCartao = 2892;

// Keypad directions that are no digit: *, #, B, C and the function key A.
constexpr qint32 kNaoDigitos[] = { 42, 35, 66, 67, 65 };

// Limit for typing the password or the function key. The waits compare with "greater than", so a
// visit at exactly 15000 ms still polls and one at 15001 ms gives up.
constexpr qint64 kEsperaTeclaMs = 15000;
constexpr quint8 kAlinhadoEsquerda = 1;
constexpr quint8 kTempoMensagemFixa = 255;
constexpr quint8 kTempoFuncaoInvalida = 3;

// A function key's display message: both lines to the left, shown for tempo.
void prepararMensagem(
    MensagemDisplayZarvo &m, const QString &linha1, const QString &linha2, quint8 tempo)
{
    m.MsgAlinhamento1 = m.MsgAlinhamento2 = kAlinhadoEsquerda;
    m.setMsgLinha1(linha1);
    m.setMsgLinha2(linha2);
    m.MsgTempo = tempo;
}

// Only switches acceptance on: a reader disabled in the configuration keeps whatever setting it
// had.
void aceitarHabilitados(CZarvo &z)
{
    if (z.Configuracao().Leitor1Habilitado)
        z.setAceitaLeitor(1, true);
    if (z.Configuracao().Leitor2Habilitado)
        z.setAceitaLeitor(2, true);
}

// An entry read straight from the terminal was not queued, so the removal is made only for one
// that VeioDaFila marks as coming from the queue.
void tirarDaFila(CZarvo &z)
{
    if (z.Leitura().VeioDaFila)
        z.RemoverDaFila();
}

} // namespace

// The loop reaches these methods only through the step table, so a state left out here would have
// no step from this class.
PassosTeclado::PassosTeclado(COLZarvo &colecao)
    : m_colecao(colecao)
{
    m_colecao.DefinirPasso(
        estEnviaMensagemSenhaAcesso, *this, &PassosTeclado::enviaMensagemSenhaAcesso);
    m_colecao.DefinirPasso(
        estHabilitaTecladoSenhaAcesso, *this, &PassosTeclado::habilitaTecladoSenhaAcesso);
    m_colecao.DefinirPasso(estAguardaSenha, *this, &PassosTeclado::aguardaSenha);
    m_colecao.DefinirPasso(
        estAcessoNegadoEsperaSenha, *this, &PassosTeclado::acessoNegadoEsperaSenha);
    m_colecao.DefinirPasso(
        estAcessoNegadoSenhaInvalida, *this, &PassosTeclado::acessoNegadoSenhaInvalida);
    m_colecao.DefinirPasso(estPreparaFuncao, *this, &PassosTeclado::preparaFuncao);
    m_colecao.DefinirPasso(estHabilitaTecladoFuncao, *this, &PassosTeclado::habilitaTecladoFuncao);
    m_colecao.DefinirPasso(estAguardaFuncao, *this, &PassosTeclado::aguardaFuncao);
    m_colecao.DefinirPasso(
        estEnviaMensagemFuncaoValida, *this, &PassosTeclado::enviaMensagemFuncaoValida);
    m_colecao.DefinirPasso(
        estHabilitaEntradasCartaoFuncao, *this, &PassosTeclado::habilitaEntradasCartaoFuncao);
    m_colecao.DefinirPasso(estEsperaCartaoFuncao, *this, &PassosTeclado::esperaCartaoFuncao);
    m_colecao.DefinirPasso(
        estEnviaMensagemFuncaoInvalida, *this, &PassosTeclado::enviaMensagemFuncaoInvalida);
}

void PassosTeclado::debug(const CZarvo &z, const char *tag, const QString &linha)
{
    m_colecao.Console().GravarDebug(PassosAcesso::Prefixo(tag, z) + linha);
}

qint64 PassosTeclado::tick() const
{
    return m_colecao.Contexto().Relogio().tick();
}

// `toma`: the entry types the wait takes. The terminal's own ticket is read
// first, as a key typed now must be seen; a key that came while another
// ticket waited to be read is queued, maybe behind an event the wait never
// takes (a card deferred earlier), so the oldest the wait takes goes to the
// head and the others keep their order. An event left in the queue is not
// this access's: it does not change the reader.
std::optional<qint32> PassosTeclado::esperar(
    CZarvo &z, const char *tag, std::initializer_list<qint32> toma)
{
    (void)z.AdiantarNaFila(toma);
    // The poll can overwrite Leitor with the reader of the event it finds, so the reader of the
    // access under way is kept to be put back below.
    const quint8 leitorAcesso = z.Leitura().Leitor;
    const qint32 entrada = z.VerificaEstado();
    // Door sensors are dealt with here for the three waits. The checks run in order and the first
    // that claims the event ends the visit: an opening due to the release is tried before a forced
    // door, so that a legitimate opening is not taken for a break-in.
    if (entrada >= kSensor1 && entrada <= kSensor3) {
        PassosAcesso &acesso = m_colecao.Acesso();
        if (acesso.AbriuPelaLiberacao(z, PassosAcesso::Prefixo(tag, z)))
            return std::nullopt;
        if (acesso.VerificarArrombamento(z)) {
            debug(z, tag, texto(kPortaArrombada));
            return std::nullopt;
        }
        if (acesso.VerificarPortaFechada(z))
            return std::nullopt;
        // A door event nobody takes ends the dialogue.
        tirarDaFila(z);
        // The dialogue is dropped for the entry configuration, and the enabled readers are
        // accepted again so that the next card can be read.
        z.setEstadoAtual(estEnviaConfigEntrada);
        aceitarHabilitados(z);
        return std::nullopt;
    }
    if (entrada == CZarvo::EstadoSemResposta) {
        tirarDaFila(z);
        // Without biometrics the first silent poll sends the terminal back to its configuration.
        // With biometrics, silence is tolerated until more than kSegundosBiometrico whole seconds
        // have passed since TimeOutLumo; the division drops the fraction, so the limit itself plus
        // 900 ms still waits.
        if (!z.Configuracao().UsaBiometria
            || (tick() - z.Linha().TimeOutLumo) / 1000 > kSegundosBiometrico) {
            debug(z, tag, texto(kFalhaComunicacaoTeclado));
            z.setEstadoAtual(estEnviaConfiguracao);
        }
        return std::nullopt;
    }
    if (std::find(toma.begin(), toma.end(), entrada) == toma.end())
        z.Leitura().Leitor = leitorAcesso;
    // This may be an entry outside `toma`, or the nothing-to-process code, so callers must compare
    // the value and not just test that there is one.
    return entrada;
}

// --- 56 to 60: the access password --------------------------------------------

void PassosTeclado::enviaMensagemSenhaAcesso(CZarvo &z)
{
    if (!EstadoSeguinte::Enviar(
            z, estHabilitaTecladoSenhaAcesso, [&] { return z.EnviaMensagem(kDialogoSenha); }))
        debug(z, "EnviaMensagemSenhaAcesso", texto(kFalhaTecladoSenha));
}

void PassosTeclado::habilitaTecladoSenhaAcesso(CZarvo &z)
{
    // The limit runs from before the keypad command, and a repeated visit to this step starts it
    // afresh.
    z.Portas().InicioAguardarSenha = tick();
    if (!EstadoSeguinte::Enviar(z, estAguardaSenha, [&] { return z.HabilitaTeclado(); }))
        debug(z, "HabilitaTecladoSenhaAcesso", texto(kFalhaTecladoSenha));
}

void PassosTeclado::aguardaSenha(CZarvo &z)
{
    // A password typed after the limit is not looked at.
    if (tick() - z.Portas().InicioAguardarSenha > kEsperaTeclaMs) {
        z.setEstadoAtual(estAcessoNegadoEsperaSenha);
        return;
    }
    const auto entrada = esperar(z, "AguardaSenha", { kTeclado, kLeitor1 });
    // With no value esperar has already handled the visit, including any change of state, so
    // nothing may be set here.
    if (!entrada || (*entrada != kTeclado && *entrada != kLeitor1))
        return;
    // Taken off the queue before the comparison, so a wrong password is used up as well and cannot
    // be read again by a later wait.
    tirarDaFila(z);
    // The bound keeps a reader number above 2 from indexing Pessoa. A missing person, or one that
    // is not an IPessoaOnline, ends as an invalid password.
    const auto p = z.Leitura().Leitor <= 2
        ? std::dynamic_pointer_cast<IPessoaOnline>(z.Leitura().Pessoa.at(z.Leitura().Leitor))
        : nullptr;
    // Text against text, letter for letter: 0123 is not 123.
    if (!p || z.Leitura().Senha != p->SenhaAcesso()) {
        z.setEstadoAtual(estAcessoNegadoSenhaInvalida);
        return;
    }
    // Stands as the next state unless the person has a message to show, in which case the send
    // below names estEnviaMensagemFuncionario.
    z.setEstadoAtual(estVerificaSeSolicitaSenhaOperador);
    // The person typed as asked: the wait for the answer starts now.
    z.Leitura().Prazo = PrazoCartao(
        m_colecao.Contexto().Relogio(), tick(), PrazoLeitura::kEsperaRespostaCartaoMs);
    // An entry by reader 2 counts for the message only when reader 1 is disabled.
    const bool mensagem = p->ExisteMsg()
        && (z.Leitura().tipoEntrada == kTeclado || z.Leitura().tipoEntrada == kLeitor1
            || (!z.Configuracao().Leitor1Habilitado && z.Leitura().tipoEntrada == kLeitor2));
    if (mensagem && !EstadoSeguinte::Enviar(z, estEnviaMensagemFuncionario, [&] {
            return z.DesligaBipInfinito();
        }))
        return;
    // Reached only when there was no message or its command went out; after a failed command both
    // readers keep their acceptance.
    z.setAceitaLeitor(1, false);
    z.setAceitaLeitor(2, false);
}

// Shared by the time-out and the wrong password, which differ only in the trace line: both give
// the console and NegaAcesso the same reason, kNegadoSenha.
void PassosTeclado::negarSenha(CZarvo &z, const char *tag, qint32 id)
{
    m_colecao.Console().AcessoNegado(kNegadoSenha, z);
    debug(z, tag, texto(id));
    m_colecao.Acesso().NegaAcesso(z, kNegadoSenha);
}

void PassosTeclado::acessoNegadoEsperaSenha(CZarvo &z)
{
    negarSenha(z, "AguardaSenha", kTempoSenha);
}

void PassosTeclado::acessoNegadoSenhaInvalida(CZarvo &z)
{
    negarSenha(z, "EnviaMensagemPadraoSenhaNegada", kSenhaInvalida);
}

// --- 61 to 67: the function keys ---------------------------------------------

void PassosTeclado::enviarComRetry(CZarvo &z, const char *tag, bool enviado, qint32 proximo)
{
    // Success clears the count, so the next step starts with its full number of tries.
    if (enviado) {
        z.Linha().NumTimeOuts = 0;
        EstadoSeguinte::Nomear(z, proximo);
        return;
    }
    // The state is left alone, so the loop comes back to the same step and sends again. With a
    // limit of 3, three failures count 1, 2, 3, and the fourth visit gives up without sending.
    ++z.Linha().NumTimeOuts;
    debug(z, tag, texto(kRetryFuncao) + QLatin1Char(' ') + QString::number(z.Linha().NumTimeOuts));
}

void PassosTeclado::preparaFuncao(CZarvo &z)
{
    // Tested before sending, as enviarComRetry only counts failures and does not stop at the
    // limit.
    if (z.Linha().NumTimeOuts >= m_colecao.LimiteTimeOuts()) {
        debug(z, "PreparaFuncao", texto(kFalhaFuncao));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    enviarComRetry(z, "PreparaFuncao", z.EnviaMensagem(kDialogoFuncao), estHabilitaTecladoFuncao);
}

void PassosTeclado::habilitaTecladoFuncao(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= m_colecao.LimiteTimeOuts()) {
        debug(z, "HabilitaTecladoFuncao", texto(kFalhaFuncao));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    const bool enviado = z.HabilitaTecladoFuncao();
    // The clock starts only once the keypad command went out, so failed tries do not use up the
    // typing time.
    if (enviado)
        z.Portas().InicioAguardarFuncao = tick();
    enviarComRetry(z, "HabilitaTecladoFuncao", enviado, estAguardaFuncao);
}

void PassosTeclado::aguardaFuncao(CZarvo &z)
{
    // Nobody has been identified yet, so running out of time denies nothing and just returns to
    // the readers.
    if (tick() - z.Portas().InicioAguardarFuncao > kEsperaTeclaMs) {
        z.setEstadoAtual(estHabilitaLeitores);
        return;
    }
    const auto entrada = esperar(z, "AguardaFuncao", { kTeclado });
    // An empty optional compares unequal to kTeclado, so this also covers the visits esperar
    // handled itself.
    if (entrada != kTeclado)
        return;
    tirarDaFila(z);
    const QString valor = z.Leitura().Cartao().texto();
    bool numero = false;
    const int funcao = valor.toInt(&numero);
    // Both the text and the key direction must fit: "7" is function 7, while "12", an empty text,
    // or a key whose direction is 42 (*) is refused.
    const bool digito = numero && funcao >= 0 && funcao <= 9
        && std::find(std::begin(kNaoDigitos), std::end(kNaoDigitos), z.Leitura().SentidoCartao)
            == std::end(kNaoDigitos);
    if (!digito) {
        debug(z, "AguardaFuncao",
            texto(kDadoDesconhecido) + QLatin1Char(' ') + texto(kTextoDado) + QStringLiteral(" [")
                + valor + QStringLiteral("] ") + texto(kTextoComplemento) + QLatin1Char('[')
                + QString::number(z.Leitura().SentidoCartao) + QLatin1Char(']'));
        z.setEstadoAtual(estHabilitaLeitores);
        return;
    }
    // Only 0 to 9 gets this far, so the cast to quint8 loses nothing.
    if (!z.Configuracao().FuncoesHabilitadas.at(quint8(funcao))) {
        z.setEstadoAtual(estEnviaMensagemFuncaoInvalida);
        return;
    }
    // Kept as the index into Funcoes for the message and for the card's time limit in the
    // following steps.
    z.Portas().FuncaoAtivaATM = quint8(funcao);
    z.Leitura().Leitor = 1;
    z.setEstadoAtual(estEnviaMensagemFuncaoValida);
}

void PassosTeclado::enviaMensagemFuncaoValida(CZarvo &z)
{
    const auto &funcoes = m_colecao.Contexto().Funcoes;
    // An enabled key may lie beyond the configured list: with five functions, 0 to 4, key 7 goes
    // back to the readers instead of indexing past the end.
    if (z.Portas().FuncaoAtivaATM >= funcoes.size()) {
        z.setEstadoAtual(estHabilitaLeitores);
        return;
    }
    const auto &funcao = funcoes.at(z.Portas().FuncaoAtivaATM);
    // The following state is named before the send; a failed send then overrides it with the full
    // configuration.
    EstadoSeguinte::Nomear(z, estHabilitaEntradasCartaoFuncao);
    prepararMensagem(z.Mensagem(), funcao.Linha1, funcao.Linha2, kTempoMensagemFixa);
    if (!z.EnviaMensagem(kMensagemSistema)) {
        debug(z, "EnviaMensagemFuncaoValida", texto(kFalhaMensagemSistema));
        z.setEstadoAtual(estEnviaConfiguracao);
    }
}

void PassosTeclado::habilitaEntradasCartaoFuncao(CZarvo &z)
{
    EstadoSeguinte::Nomear(z, estEsperaCartaoFuncao);
    z.setAceitaLeitor(1, true);
    // Reader 2 takes the function's card only on a bidirectional counter, and the entry
    // configuration sent next follows the same setting.
    z.setAceitaLeitor(2, z.Configuracao().BalcaoBidirecional);
    const bool enviado = z.EnviaCfgEntrada(z.Configuracao().BalcaoBidirecional ? 2 : 0);
    // The same start time now measures the wait for the card; the time spent choosing the key no
    // longer counts.
    z.Portas().InicioAguardarFuncao = tick();
    if (!enviado) {
        debug(z, "HabilitaEntradasCartaoFuncao", texto(kFalhaCfgEntrada));
        z.setEstadoAtual(estEnviaConfiguracao);
    }
}

void PassosTeclado::esperaCartaoFuncao(CZarvo &z)
{
    const auto &funcoes = m_colecao.Contexto().Funcoes;
    // Tempo is in seconds: 10 allows 10000 ms. A function number outside the list gets 0, which
    // ends the wait as soon as a millisecond has passed.
    const qint64 segundos = z.Portas().FuncaoAtivaATM < funcoes.size()
        ? funcoes.at(z.Portas().FuncaoAtivaATM).Tempo
        : 0;
    if (tick() - z.Portas().InicioAguardarFuncao > segundos * 1000) {
        debug(z, "EsperaCartaoFuncao", texto(kSemCartao));
        z.setEstadoAtual(estHabilitaLeitores);
        return;
    }
    const auto entrada = esperar(z, "EsperaCartaoFuncao", { kTeclado, kLeitor1, kLeitor2 });
    // An idle answer shows the terminal is alive, so the silence esperar measures for biometric
    // terminals starts again from here.
    if (entrada == CZarvo::EstadoNadaAProcessar)
        z.Linha().TimeOutLumo = tick();
    else if (entrada == kTeclado || entrada == kLeitor1 || entrada == kLeitor2)
        cartaoFuncao(z);
}

// The card of a chosen function. The terminal is not polled again here: a
// second poll would take its next event into the fields of this one.
void PassosTeclado::cartaoFuncao(CZarvo &z)
{
    tirarDaFila(z);
    // A number typed on a terminal whose keypad is not enabled for access is discarded, and the
    // terminal is configured again.
    if (z.Leitura().tipoEntrada == kTeclado && !z.Configuracao().TecladoHabilitado) {
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    // The direction has to be asked first, so this path leaves before the card event is raised.
    if (z.Leitura().SolicitaEntradaSaida) {
        EstadoSeguinte::Enviar(
            z, estConfiguraApenasTeclado, [&] { return z.EnviaMensagem(kPerguntaEntradaSaida); });
        return;
    }
    // Raised before the message is sent, so listeners hear of the card even when the send fails
    // and the terminal goes back to configuration.
    m_colecao.Emitir(EventosZarvo::PassouCartao, z);
    m_colecao.Console().GravarDebug(PassosAcesso::LinhaCartao(
        PassosAcesso::Prefixo("EsperaCartaoFuncao", z), z, kCartaoLeitor1));
    if (!z.EnviaMensagem(kMensagemSistema)) {
        debug(z, "EnviaMensagemPadraoCartaoFuncao", texto(kErroMensagemPadrao));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    EstadoSeguinte::Nomear(z, estPassouCartao);
    // The readers are closed only after the message went out, so that no second card comes in
    // while this one is processed.
    z.setAceitaLeitor(1, false);
    z.setAceitaLeitor(2, false);
}

void PassosTeclado::enviaMensagemFuncaoInvalida(CZarvo &z)
{
    prepararMensagem(
        z.Mensagem(), texto(kFuncaoLinha1), texto(kFuncaoLinha2), kTempoFuncaoInvalida);
    // Traced before sending, so the refused key is on record whether or not the display message
    // gets through.
    debug(z, "EnviaMensagemFuncaoInvalida",
        texto(kFuncaoNaoHabilitada) + QLatin1Char(' ') + texto(kTextoFuncao) + QLatin1Char('[')
            + z.Leitura().Cartao().texto() + QLatin1Char(']'));
    if (!z.EnviaMensagem(kMensagemSistema)) {
        debug(z, "EnviaMensagemFuncaoInvalida", texto(kFalhaMensagemSistema));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    EstadoSeguinte::Nomear(z, estHabilitaLeitores);
}
