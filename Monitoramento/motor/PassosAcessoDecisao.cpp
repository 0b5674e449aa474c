// The decision, the release, the confirmation beeps and the access record,
// and the denial with its display, long beep and wait.
#include "motor/PassosAcesso.h"

#include "CSecurityPolicy.h"
#include "comum/modGlobal.h"
#include "decisao/LeituraLimitada.h"
#include "motor/COLZarvo.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhasRastro.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"
#include <DadosFuncao.h>

#include <Conexao.h>
#include <modInternacional.h>

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcMotor)

namespace {

constexpr qint32 kErroReleUrna = 2849;
constexpr qint32 kPessoa = 2850;
constexpr qint32 kOrigem = 2851;
constexpr qint32 kDestino = 2852;
constexpr qint32 kAcessoLiberado = 2853;
constexpr qint32 kErroSensoresGiro = 2854;
constexpr qint32 kDadosControle = 2855;
constexpr qint32 kLeitorIncorreto = 2857;
constexpr qint32 kTipoEntrada = 2858;
constexpr qint32 kTipoPessoa = 2859;
constexpr qint32 kBloqueadoPeriodo = 2222;
constexpr qint32 kNegadoLinha1 = 1227;
// The display's refusal asking for the card again: a read that waited past
// its time.
constexpr qint32 kAcessoNegadoDisplay = 2602;
constexpr qint32 kPasseOCartaoDisplay = 2604;
constexpr qint32 kSemTempoParaDecidir = 2923;
constexpr qint32 kRazaoSemTempo = 2924;
constexpr qint32 kPrazoEsgotadoAntes = 2925;
constexpr qint32 kRazaoPrazoEsgotado = 2926;
constexpr qint32 kSemBancoParaDecidir = 2932;
constexpr qint32 kRazaoSemBanco = 2933;
constexpr qint32 kErroBancoParaDecidir = 2934;
constexpr qint32 kRazaoErroBanco = 2935;
constexpr qint32 kSenhaInvalidaLinha2 = 1228;

constexpr quint8 kTipoNegadoBloqueado = 13;
constexpr quint8 kTempoIndefinido = 255;
// Seconds the display asks for the card again.
constexpr quint8 kTempoPedidoDeNovo = 3;
constexpr quint8 kCaractereDataHora = 254;

// The release message's tries within one step.
constexpr int kTentativasMensagem = 3;
// How long the display shows a decision before the terminal goes on.
constexpr qint64 kEsperaMensagemMs = 2000;
// The confirmation beep is tried for this long; a failed try waits a little
// before the next, so that a dead link is not hammered.
constexpr qint64 kJanelaBipMs = 5000;
constexpr int kPausaBipMs = 30;
constexpr int kEsperaSedmaraMs = 500;
constexpr int kPausaSedmaraMs = 40;

QString marcaDataHora()
{
    return QString(QChar(char16_t(kCaractereDataHora)));
}

// The display line of a message line by its alignment; nothing for an
// alignment outside 1 to 3 (the line then stays as it was).
std::optional<QString> linhaAlinhada(const QString &linha, int alinhamento)
{
    return modGlobal::LinhaDisplay(linha, alinhamento);
}

} // namespace

// --- 37: the decision --------------------------------------------------------

void PassosAcesso::validaAcesso(CZarvo &z)
{
    const std::shared_ptr<IPessoaOnline> p = pessoa(z);
    if (!p)
        throw std::logic_error("no person at the reader of the access");
    const auto decisao = p->ValidaAcesso(z);
    if (!decisao.ok() && decisao.erro().tipo == platform::database::TipoErro::TempoEsgotado) {
        semTempoParaDecidir(z, "ValidaAcesso", decisao.erro());
    } else if (!decisao.ok() && decisao.erro().tipo == platform::database::TipoErro::ConexaoPerdida
        && m_colecao.ReabreConexao()) {
        // Refused with its reason while the connection is opened again.
        semBancoParaDecidir(z, "ValidaAcesso", decisao.erro().mensagem);
        (void)m_colecao.TratarErroBanco(decisao.erro());
    } else if (!decisao.ok()) {
        // The access cannot be decided: it is refused.
        errosBanco(z, "ValidaAcesso", decisao.erro().mensagem,
            decisao.erro().tipo == platform::database::TipoErro::ConexaoPerdida);
    }
    const bool listaBloqueada = z.Configuracao().VersaoSedmara && z.Modelo().IsListaBloqueadaZarvo;
    const QString detalhes = QStringLiteral(" [") + p->Nome() + QStringLiteral("] ")
        + texto(kOrigem) + QStringLiteral(" [") + QString::number(p->Origem())
        + QStringLiteral("] ") + texto(kDestino) + QStringLiteral(" [")
        + QString::number(p->Destino()) + QLatin1Char(']');
    if (decisao.ok() && *decisao && !listaBloqueada) {
        // A read the terminal kept, now too old or of the person it has
        // just let through: nobody waits for this release.
        if (m_colecao.GuardadaSemLiberacao(z, p->CodPessoa())) {
            aceitarHabilitados(z);
            z.setEstadoAtual(estEnviaConfigEntrada);
            return;
        }
        if (recusarForaDoPrazo(z, "ValidaAcesso"))
            return;
        const bool visitanteNaUrna = p->TipoPessoa() == IPessoaAcesso::Visitante
            && z.Leitura().tipoEntrada == kLeitor2
            && (z.Configuracao().CatracaUrna || z.Configuracao().ColetorUrna);
        if (visitanteNaUrna) {
            if (!z.AcionaRele(2)) {
                debug(z, "ValidaAcesso", texto(kErroReleUrna));
                z.setEstadoAtual(estEnviaConfiguracao);
                return;
            }
            z.Portas().UltimoEvento.at(z.Leitura().Leitor) = tick();
            EstadoSeguinte::Nomear(z, estAguardaConfirmacaoUrna);
            return;
        }
        m_colecao.Emitir(EventosZarvo::AcessoLiberado, z);
        debug(z, "ValidaAcesso",
            texto(kAcessoLiberado) + QLatin1Char(' ') + texto(kPessoa) + detalhes
                + LinhasRastro::IdentidadeDaLiberacao(
                    m_contexto.Gravador().AnunciarLiberacao(z.Configuracao().Numero)));
        const qint32 seguinte = z.Configuracao().IsTorniquete && z.Modelo().ZarvoAcesso2
            ? qint32(EstSinalizacaoSonoraTorniquete)
            : qint32(estLiberaAcesso);
        z.setEstadoAtual(seguinte);
        qint32 aposMensagem = seguinte;
        const bool portaComum = z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta
            && z.Configuracao().Leitor1Porta != 0;
        const bool mostra = z.Leitura().Leitor == 1 || z.Configuracao().Catraca
            || z.Configuracao().ColetorUrna
            || (z.Leitura().Leitor == 2 && (z.Configuracao().VersaoSedmara || !portaComum));
        if (mostra) {
            const MensagemDisplay m = z.Configuracao().MensagemLiberado;
            if (m.Linha1 == marcaDataHora())
                z.Mensagem().setMsgLinha1(m.Linha1);
            else if (const auto l1 = linhaAlinhada(m.Linha1, m.AlinhamentoL1))
                z.Mensagem().setMsgLinha1(*l1);
            if (const auto l2 = linhaAlinhada(m.Linha2, m.AlinhamentoL2))
                z.Mensagem().setMsgLinha2(*l2);
            z.Mensagem().MsgTempo = kTempoIndefinido;
        } else if (z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta
            && z.Leitura().Leitor == 2) {
            z.Mensagem().setMsgLinha1(QString(16, QLatin1Char(' ')));
            z.Mensagem().setMsgLinha2(QStringLiteral("Aguarde..."));
            z.Mensagem().MsgTempo = kTempoIndefinido;
            aposMensagem = estLiberaAcesso;
        } else {
            return;
        }
        EstadoSeguinte::Enviar(z, aposMensagem, [&] { return enviarMensagemSistema(z); });
        return;
    }
    if (listaBloqueada) {
        m_colecao.Console().GravarDebug(QStringLiteral("(ValidaAcesso ) (Zarvo: %1)  Identificação "
                                                       "Bloqueada Lista Zarvo ")
                                            .arg(z.Configuracao().Numero)
            + texto(kPessoa) + detalhes);
        m_colecao.Console().AcessoNegado(kNegadoBloqueado, z);
        m_colecao.Console().GravaBilheteNegadoBloqueado(z, kTipoNegadoBloqueado);
    } else {
        m_colecao.Console().AcessoNegado(p->Bloqueado() ? kNegadoBloqueado : kNegado, z);
        if (p->Bloqueado()) {
            CSecurityPolicy &politica = m_contexto.Politica();
            const std::optional<bool> auditando = politica.IsAuditing_AcessoNegado();
            if (!auditando)
                errosBanco(z, "ValidaAcesso", politica.UltimoErro().mensagem,
                    politica.UltimoErro().tipo == platform::database::TipoErro::ConexaoPerdida);
            // A row that could not be written is in the failure record; the
            // denial goes on.
            else if (*auditando)
                (void)politica.AddAuditEntryAcessoNegado(QStringLiteral("ZARVOS"),
                    QStringLiteral("ACESSO_NEG: Usuário Bloqueado (%1)").arg(p->CodPessoa()),
                    p->Nome(), qint16(z.Configuracao().Numero));
        }
        const bool funcionario = p->TipoPessoa() == IPessoaAcesso::Funcionario;
        const auto linhaD4 = [&](qint32 id) {
            debug(z, "ValidaAcesso",
                texto(id) + QLatin1Char(' ') + texto(kTipoEntrada) + QLatin1Char('[')
                    + QString::number(z.Leitura().TipoEntradaUrna) + QStringLiteral("] ")
                    + texto(kTipoPessoa) + QLatin1Char('[') + QString::number(p->TipoPessoa())
                    + QLatin1Char(']'));
        };
        if (funcionario && p->isAcessoNegadoPeriodo())
            linhaD4(kBloqueadoPeriodo);
        else if (funcionario && (z.Configuracao().CatracaUrna || z.Configuracao().ColetorUrna))
            linhaD4(kLeitorIncorreto);
    }
    NegaAcesso(z, p->Bloqueado() ? kNegadoBloqueado : kNegado);
}

bool PassosAcesso::recusarForaDoPrazo(CZarvo &z, const char *tag)
{
    const PrazoCartao &prazo = z.Leitura().Prazo;
    if (!prazo.temPrazo() || !prazo.vencido())
        return false;
    // The database is named only where its reads took the most of the
    // card's time; otherwise the time went on the queue, the link or the
    // greeting, and the card's time is the reason.
    const bool doCartao = prazo.esgotadoForaDoBanco();
    semDadosParaDecidir(z, tag,
        QStringLiteral("the card read %1 ms ago had %2 ms for its answer (%3 ms of it in its "
                       "reads): not released")
            .arg(prazo.idade())
            .arg(prazo.fim() - prazo.leitura())
            .arg(prazo.leiturasMs()),
        doCartao ? kPrazoEsgotadoAntes : kSemTempoParaDecidir,
        doCartao ? kRazaoPrazoEsgotado : kRazaoSemTempo);
    m_colecao.Console().AcessoNegado(kNegado, z);
    NegaAcesso(z, kNegado);
    return true;
}

void PassosAcesso::pedirCartaoDeNovo(CZarvo &z)
{
    z.Mensagem().setMsgLinha1(texto(kAcessoNegadoDisplay));
    z.Mensagem().setMsgLinha2(texto(kPasseOCartaoDisplay));
    z.Mensagem().MsgTempo = kTempoPedidoDeNovo;
    (void)EstadoSeguinte::Enviar(z, estEsperaCartao, [&] { return z.EnviaMensagem(1); });
}

void PassosAcesso::semTempoParaDecidir(
    CZarvo &z, const char *tag, const platform::database::ErroBanco &erro)
{
    // A card that waited out its time before any read was refused by its own
    // clock: the database was never asked, and the operator is not sent to it.
    if (LeituraLimitada::PrazoEsgotadoAntes(erro))
        semDadosParaDecidir(z, tag, erro.mensagem, kPrazoEsgotadoAntes, kRazaoPrazoEsgotado);
    else
        semDadosParaDecidir(z, tag, erro.mensagem, kSemTempoParaDecidir, kRazaoSemTempo);
}

void PassosAcesso::semBancoParaDecidir(CZarvo &z, const char *tag, const QString &erro)
{
    semDadosParaDecidir(z, tag, erro, kSemBancoParaDecidir, kRazaoSemBanco);
}

void PassosAcesso::RecusarSemDecisao(
    CZarvo &z, const char *tag, const platform::database::ErroBanco &erro)
{
    using platform::database::TipoErro;
    if (erro.tipo == TipoErro::TempoEsgotado)
        semTempoParaDecidir(z, tag, erro);
    else if (erro.tipo == TipoErro::ConexaoPerdida)
        semBancoParaDecidir(z, tag, erro.mensagem);
    else
        semDadosParaDecidir(z, tag, erro.mensagem, kErroBancoParaDecidir, kRazaoErroBanco);
    m_colecao.Console().AcessoNegado(kNegado, z);
    NegaAcesso(z, kNegado);
}

void PassosAcesso::semDadosParaDecidir(
    CZarvo &z, const char *tag, const QString &erro, qint32 idMotivo, qint32 idRazao)
{
    debug(z, tag, QStringLiteral("ERRO: ") + erro);
    const QString motivo = texto(idMotivo);
    debug(z, tag,
        motivo + QLatin1Char(' ') + texto(kTextoCartao) + QLatin1Char('[')
            + z.Leitura().Cartao().texto() + QLatin1Char(']'));
    // The station's operators read the service's journal; the trace is off
    // at a station by default.
    qCWarning(lcMotor).noquote() << QStringLiteral("terminal %1, card %2:")
                                        .arg(z.Configuracao().Numero)
                                        .arg(z.Leitura().Cartao().texto())
                                 << motivo << QStringLiteral("(%1)").arg(erro);
    z.Leitura().RazaoRecusa = texto(idRazao);
}

bool PassosAcesso::enviarMensagemSistema(CZarvo &z)
{
    for (int tentativa = 0; tentativa < kTentativasMensagem; ++tentativa)
        if (z.EnviaMensagem(1))
            return true;
    return false;
}

// --- 38: the release ---------------------------------------------------------

namespace {

// The used reader's door has no sensor.
bool portaSemSensor(const CZarvo &z)
{
    if (z.Leitura().Leitor != 1 && z.Leitura().Leitor != 2)
        return false;
    const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
    return (porta == 1 && z.Configuracao().Porta1Sensor == 0)
        || (porta == 2 && z.Configuracao().Porta2Sensor == 0);
}

// The used reader's door as the monitor has heard it by now: its state as
// the steps last read it, then the door's reports still waiting in the
// queue, in the order they were heard. A busy terminal's steps read its
// door seconds late, and a release judged on the state last read goes to
// a door standing open while taken for shut (no opening follows: its
// passage is lost), or the reverse. A closing heard before the opening the
// door is open by closes nothing.
bool portaAbertaOuvida(const CZarvo &z)
{
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    const qint32 estado = z.Portas().EstadoPorta.at(leitor);
    const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
    if (estado == 2 || (porta != 1 && porta != 2))
        return estado != 0;
    const qint32 sensor
        = porta == 1 ? z.Configuracao().Porta1Sensor : z.Configuracao().Porta2Sensor;
    bool aberta = estado != 0;
    std::optional<qint64> abertura = z.Portas().AberturaOuvida.at(porta);
    for (const std::shared_ptr<CEvento> &e : z.Fila()) {
        if (sensor == 0 || e->TipoEvento != sensor)
            continue;
        if (e->SentidoCartao == z.Configuracao().NivelSensorAberto()) {
            aberta = true;
            abertura = e->Ouvido;
        } else if (e->SentidoCartao == z.Configuracao().NivelSensorFechado()
            && !(abertura && e->Ouvido && *e->Ouvido < *abertura)) {
            aberta = false;
        }
    }
    return aberta;
}

} // namespace

void PassosAcesso::registrarLiberacao(CZarvo &z)
{
    using Tipo = GravadorRegistros::Liberacao::Tipo;
    if (z.Configuracao().Catraca || z.Configuracao().IsTorniquete) {
        m_contexto.Gravador().RegistrarLiberacao(
            z, Tipo::Catraca, 0, LimiteAberturaMs(z.Configuracao().TempoAcionamento()));
        return;
    }
    const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
    const quint8 tempoRele
        = porta == 2 ? z.Configuracao().Porta2TempoRele : z.Configuracao().Porta1TempoRele;
    m_contexto.Gravador().RegistrarLiberacao(z, Tipo::Porta,
        porta == 1 || porta == 2 ? quint8(porta) : quint8(0), LimiteAberturaMs(tempoRele));
}

void PassosAcesso::liberaAcesso(CZarvo &z)
{
    // The greeting took the card's last seconds: no door opens after them.
    if (!z.Configuracao().Catraca && !z.Configuracao().IsTorniquete
        && recusarForaDoPrazo(z, "LiberaAcesso")) {
        (void)m_contexto.Gravador().DesistirDaAnunciada(z.Configuracao().Numero);
        return;
    }
    z.Portas().Bipando = false;
    z.Portas().UltimoEvento.at(z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0) = tick();
    // The terminal's clock as this run set it tells the release's moment on
    // that clock only while the terminal keeps the setting: a card whose
    // read found its clock off (the read took the computer's time) shows
    // one that did not, whatever the count of settings says.
    // A card heard before the clock was set again was stamped on the clock
    // as it ran then: the release's moment on the new setting does not
    // compare with that stamp.
    const bool relogioComoAcertado
        = (!z.Leitura().DataHoraTerminal.isValid()
              || z.Leitura().DataHoraTerminal == z.Leitura().DataHoraEvento)
        && z.Leitura().AcertosCarimbo == z.AcertosRelogio();
    // This release replaces the one before: that one no longer lets its
    // door open again.
    PortasZarvo::LiberacaoEmCurso l;
    l.tick = tick();
    l.cartao = z.Leitura().DataHoraTerminal;
    l.liberacao = relogioComoAcertado ? z.RelogioTerminalNoMinimo(*l.tick) : QDateTime();
    l.acertos = z.Leitura().AcertosCarimbo;
    l.momento = m_contexto.Relogio().agora();
    if (!z.Configuracao().Catraca && !z.Configuracao().IsTorniquete) {
        const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
        if (porta == 1 || porta == 2) {
            l.porta = quint8(porta);
            l.janelaMs = LimiteAberturaMs(
                porta == 2 ? z.Configuracao().Porta2TempoRele : z.Configuracao().Porta1TempoRele);
        }
        l.portaAberta = !portaSemSensor(z) && portaAbertaOuvida(z);
        l.reaberturaPendente = l.portaAberta && l.porta != 0;
    }
    z.Portas().Liberacao = l;
    z.Linha().UltimoComandoEnviado = 0;
    if (z.Configuracao().VersaoSedmara && !z.Modelo().IsListaLiberadaZarvo
        && !z.Configuracao().Catraca) {
        EstadoSeguinte::Enviar(
            z, estBipCurtoAcessoLiberadoValidaAcesso, [&] { return z.AcionaRele(1); });
    }
    // On the journal before it goes out: the door may open after this run
    // ended or the terminal's link dropped, and the next to hear of it must
    // know whose passage it is.
    registrarLiberacao(z);
    bool falha = false;
    ResultadoZarvo erro;
    const bool liberado = z.LiberaAcesso(z.Leitura().Leitor, falha, &erro);
    if (liberado)
        if (const std::shared_ptr<IPessoaOnline> liberada = pessoa(z))
            z.Portas().Liberacao.codPessoa = liberada->CodPessoa();
    const QString identidade = m_contexto.Gravador().IdentidadeDoAcesso(z.Configuracao().Numero);
    if (!liberado)
        m_contexto.Gravador().ConcluirLiberacao(z.Configuracao().Numero);
    else if (z.Linha().UltimoComandoEnviado != 0)
        m_contexto.Gravador().LiberacaoEnviada(z.Configuracao().Numero,
            z.Linha().UltimoComandoEnviado,
            m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib);
    if (!liberado && !erro.ok) {
        // The checks of the release could not be read: nothing was opened,
        // the terminal is configured again as after a failed send.
        debug(z, "ValidaAcesso", QStringLiteral("ERRO: ") + erro.descricao);
        falha = true;
    }
    if (!liberado) {
        if (falha) {
            m_colecao.LiberacaoNaoSaiu(z, identidade);
            aceitarHabilitados(z);
            z.setEstadoAtual(estEnviaConfiguracao);
        } else {
            z.Portas().Bipando = false;
            z.setEstadoAtual(estBipCurtoNegadoValidaAcesso);
        }
        return;
    }
    const std::shared_ptr<IPessoaOnline> p = pessoa(z);
    if (p && z.Configuracao().ColetorUrna && p->TipoPessoa() == IPessoaAcesso::Visitante) {
        std::optional<int> passou;
        if (z.Leitura().TipoEntradaUrna == 2)
            passou = 1;
        else if (z.Leitura().TipoEntradaUrna == kLeitor2 && p->Destino() == -1)
            passou = 0;
        if (passou) {
            // The door already opened: a failed mark is reported, the
            // passage still recorded.
            const auto r = m_contexto.Gravador().ExecutarNaPassagem(
                QStringLiteral("UPDATE Visitas SET PassouCartao = ? WHERE COD_VISITANTE = ? AND ? "
                               "BETWEEN VALIDADE_INICIO AND VALIDADE_FIM"),
                { *passou, p->CodPessoa(), m_contexto.Relogio().agora() });
            if (!r.ok())
                errosBanco(z, "ValidaAcesso", r.erro.mensagem,
                    r.erro.tipo == platform::database::TipoErro::ConexaoPerdida);
        }
    }
    if (p && (z.Configuracao().Catraca || z.Configuracao().IsTorniquete)) {
        const std::optional<bool> giro = m_contexto.Politica().MonitoraGiroCatraca();
        const platform::database::ErroBanco erroGiro = m_contexto.Politica().UltimoErro();
        if (!giro)
            errosBanco(z, "ValidaAcesso", erroGiro.mensagem,
                erroGiro.tipo == platform::database::TipoErro::ConexaoPerdida);
        if (giro && *giro) {
            // Never taken for one the last run left, whenever the start's
            // clean-up reads them.
            m_contexto.Gravador().Limpeza().GiroDestaExecucao(
                p->CodPessoa(), z.Configuracao().Numero, p->DataHoraBilhete());
            const auto r = m_contexto.Gravador().ExecutarNaPassagem(
                QStringLiteral("INSERT INTO BilhetesTemp (COD_PESSOA, COD_LOCAL, NumZarvo, "
                               "DataHora) VALUES (?, ?, ?, ?)"),
                { p->CodPessoa(), p->Destino() == -1 ? QVariant() : QVariant(p->Destino()),
                    z.Configuracao().Numero, p->DataHoraBilhete() });
            if (!r.ok())
                errosBanco(z, "ValidaAcesso", r.erro.mensagem,
                    r.erro.tipo == platform::database::TipoErro::ConexaoPerdida);
        }
    }
    z.Linha().DataHoraEspera = tick();
    // Without the event library the release needs no acknowledgement: the
    // confirmation beep follows at once.
    z.setEstadoAtual(EstEsperaAposLiberacao);
    z.setProximoEstadoTCPOK(estBipCurtoAcessoLiberadoValidaAcesso);
    if (z.Configuracao().Catraca || z.Configuracao().IsTorniquete) {
        z.Linha().AguardaTicketGiroTCP = true;
        if (z.Modelo().ZarvoAcesso2) {
            EstadoSeguinte::Nomear(z, estEsperaGiroCatraca);
        } else {
            z.setProximoEstadoTCPOK(estBipCurtoAcessoLiberadoValidaAcesso);
        }
    }
}

// --- 39 to 42, 73, 74: beeps, record, hand-over ------------------------------

void PassosAcesso::bipCurtoLiberado(CZarvo &z)
{
    qint32 seguinte = estEsperaParaMsgLiberadoValidaAcesso;
    if (z.Configuracao().Catraca
        || (z.Configuracao().TempoPorta1Aberta == 0 && z.Configuracao().TempoPorta2Aberta != 0))
        seguinte = estDefineEstadosValidaAcesso;
    else if (z.Configuracao().VersaoSedmara || z.Configuracao().Zarvo2
        || z.Configuracao().IsTorniquete)
        seguinte = EstadoLigaLedVerdeZarvo2;
    EstadoSeguinte::Nomear(z, seguinte);
    if (z.Configuracao().VersaoSedmara && !z.Configuracao().Catraca) {
        z.Portas().TimeOutMsgAcesso = tick();
        return;
    }
    const qint64 inicio = tick();
    while (tick() - inicio < kJanelaBipMs) {
        if (z.BipCurto()) {
            z.Portas().TimeOutMsgAcesso = tick();
            return;
        }
        m_contexto.Relogio().aguardar(kPausaBipMs);
    }
    z.setEstadoAtual(estEnviaConfiguracao);
}

void PassosAcesso::esperaMsgLiberado(CZarvo &z)
{
    if (z.Configuracao().VersaoSedmara) {
        m_contexto.Relogio().aguardar(kEsperaSedmaraMs);
        z.setEstadoAtual(estDefineEstadosValidaAcesso);
        return;
    }
    if (tick() - z.Portas().TimeOutMsgAcesso > kEsperaMensagemMs)
        z.setEstadoAtual(estDefineEstadosValidaAcesso);
}

namespace {

// The door wait measures from the reader 1 stamp when both readers share
// the door.
void marcarEsperaPorta(CZarvo &z, qint64 agora)
{
    const quint8 i = z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta
        ? 1
        : (z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0);
    z.Portas().UltimoEvento.at(i) = agora;
}

} // namespace

void PassosAcesso::defineEstadosLiberado(CZarvo &z)
{
    if (z.Configuracao().Catraca || z.Configuracao().IsTorniquete) {
        if (z.EnviaConfigSensores()) {
            const bool giro = z.LiberarDiretoAtivo() || z.Linha().AguardaTicketGiroTCP;
            const qint32 seguinte = giro ? estEsperaGiroCatraca : estEnviaConfigEntrada;
            EstadoSeguinte::Nomear(z, seguinte);
        } else {
            debug(z, "ValidaAcesso", texto(kErroSensoresGiro));
            aceitarHabilitados(z);
            z.setEstadoAtual(estEnviaConfigEntrada);
        }
        return;
    }
    if (portaSemSensor(z)) {
        gravarBilhete(z, true);
        aceitarHabilitados(z);
        z.Portas().PortaAcionadaATM = 0;
        z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    // The door as it stood when the release went out, never as the steps
    // have read it since: its reports heard meanwhile wait in the queue.
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    if (!z.Portas().Liberacao.portaAberta) {
        z.setAceitaLeitor(1, false);
        z.setAceitaLeitor(2, false);
        z.setEstadoAtual(estEsperaAbrirPorta);
        const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
        if (porta == 1 || porta == 2)
            z.Portas().PortaAcionadaATM = quint8(porta);
        marcarEsperaPorta(z, tick());
        return;
    }
    // The door is open already (or the reader has none): the passage is on
    // record at once, with no opening of its own. The trace says so for an
    // open door, with the person the row is for and where the row went
    // (stored, or kept at this station): no door event tells this row from
    // one stored for an opening. Said before the export, whose lost
    // database ends the step.
    const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
    m_contexto.Gravador().GuardarReabertura(z);
    m_colecao.Emitir(EventosZarvo::GravaBilhete, z);
    const std::optional<LinhasRastro::DestinoPassagem> destino
        = m_contexto.Gravador().DestinoDaPassagem(z.Configuracao().Numero);
    if (z.Portas().EstadoPorta.at(leitor) != 2 && destino) {
        const std::shared_ptr<IPessoaOnline> p = pessoa(z);
        debug(z, "ValidaAcesso",
            LinhasRastro::PortaAbertaJa(porta, p ? p->Nome() : QString(), *destino));
    }
    concluirBilhete(z, true);
    z.Portas().Bipando = false;
    const quint8 codigo = aceitarQualificados(z);
    if (z.Portas().EstadoPorta.at(leitor) == 2) {
        z.setEstadoAtual(estEnviaConfigEntrada);
        return;
    }
    // The door may close before this card's holder is through and open
    // again for the release while its relay holds
    // (`LiberacaoEmCurso::reaberturaPendente`, set as it went out).
    EstadoSeguinte::Enviar(z, estEsperaFecharPorta, [&] { return z.EnviaCfgEntrada(codigo); });
}

void PassosAcesso::bipCurtoNegado(CZarvo &z)
{
    qint32 seguinte = estEsperaParaMsgNegadoValidaAcesso;
    if (z.Configuracao().Catraca
        || (z.Configuracao().TempoPorta1Aberta == 0 && z.Configuracao().TempoPorta2Aberta != 0))
        seguinte = estDefineEstadosNegadoValidaAcesso;
    else if (z.Configuracao().Zarvo2)
        seguinte = EstadoLigaLedVerdeZarvo2;
    EstadoSeguinte::Nomear(z, seguinte);
    if (z.Configuracao().VersaoSedmara)
        m_contexto.Relogio().aguardar(kPausaSedmaraMs);
    if (z.BipCurto())
        z.Portas().TimeOutMsgAcesso = tick();
    else
        z.setEstadoAtual(estEnviaConfiguracao);
}

void PassosAcesso::esperaMsgNegado(CZarvo &z)
{
    if (tick() - z.Portas().TimeOutMsgAcesso > kEsperaMensagemMs)
        z.setEstadoAtual(estDefineEstadosNegadoValidaAcesso);
}

void PassosAcesso::defineEstadosNegado(CZarvo &z)
{
    const auto gravarEAceitar = [&] {
        gravarBilhete(z, false);
        aceitarHabilitados(z);
        z.setEstadoAtual(estEnviaConfigEntrada);
    };
    if (z.Configuracao().Catraca) {
        if (z.Portas().FuncaoAtivaATM != kSemFuncao) {
            gravarEAceitar();
            return;
        }
        const std::shared_ptr<IPessoaOnline> p = pessoa(z);
        m_colecao.Console().AcessoNegado(kNegado, z);
        debug(z, "ValidaAcesso",
            texto(kDadosControle) + QStringLiteral(" [") + (p ? p->Nome() : QString())
                + QStringLiteral("] ") + texto(kOrigem) + QStringLiteral(" [")
                + QString::number(p ? p->Origem() : 0) + QStringLiteral("] ") + texto(kDestino)
                + QStringLiteral(" [") + QString::number(p ? p->Destino() : 0) + QLatin1Char(']'));
        NegaAcesso(z, kNegado);
        return;
    }
    const quint8 leitor = z.Leitura().Leitor <= 2 ? z.Leitura().Leitor : 0;
    if (!z.PodeAcionarPorta1(z.Leitura().Leitor) || z.Portas().EstadoPorta.at(leitor) == 2) {
        gravarEAceitar();
        return;
    }
    const qint32 porta = z.Configuracao().PortaDoLeitor(z.Leitura().Leitor);
    if (porta == 1 || porta == 2)
        z.Portas().PortaAcionadaATM = quint8(porta);
    z.Portas().Bipando = false;
    const quint8 codigo = aceitarQualificados(z);
    marcarEsperaPorta(z, tick());
    if (z.Portas().PortaAcionadaATM == 0) {
        z.setEstadoAtual(estEnviaConfigEntrada);
    } else if (z.Portas().EstadoPorta.at(z.Portas().PortaAcionadaATM) == 1) {
        EstadoSeguinte::Enviar(z, estEsperaFecharPorta, [&] { return z.EnviaCfgEntrada(codigo); });
    } else {
        z.setEstadoAtual(estEsperaAbrirPorta);
    }
}

// --- recording -----------------------------------------------------------------

void PassosAcesso::gravarBilhete(CZarvo &z, bool comEmail)
{
    m_colecao.Emitir(EventosZarvo::GravaBilhete, z);
    concluirBilhete(z, comEmail);
}

void PassosAcesso::concluirBilhete(CZarvo &z, bool comEmail)
{
    const platform::database::ErroBanco exportacao = m_colecao.ExportarBilhete(z);
    if (!exportacao.ok())
        errosBanco(z, "ExportaBilheteAutomatico", exportacao.mensagem,
            exportacao.tipo == platform::database::TipoErro::ConexaoPerdida);
    baixaAutomatica(z);
    if (comEmail)
        m_colecao.Emitir(EventosZarvo::EnviarEmail, z);
}

void PassosAcesso::baixaAutomatica(CZarvo &z)
{
    const platform::database::ErroBanco erro = z.AnalisaBaixaAutomatica(-1, 0, 0);
    if (!erro.ok())
        errosBanco(z, "AnalisaBaixaAutomatica", erro.mensagem,
            erro.tipo == platform::database::TipoErro::ConexaoPerdida);
}

// --- the denial: NegaAcesso, 68, 75, 69, 81, 82 ------------------------------

void PassosAcesso::NegaAcesso(CZarvo &z, qint32 codigo)
{
    // The refusal's event is written: its reason goes with it, never with
    // a later one.
    z.Leitura().RazaoRecusa.clear();
    z.setEstadoAtual(estEnviaBipLongoAcessoNegado);
    z.Portas().MotivoNegado = z.Configuracao().VersaoSedmara && codigo == kNegadoBloqueado ? 0 : 1;
    const bool mostra = z.Leitura().Leitor == 1 || z.Configuracao().Catraca
        || z.Configuracao().ColetorUrna
        || (z.Leitura().Leitor == 2
            && (z.Configuracao().VersaoSedmara || !z.Configuracao().Leitor1Habilitado));
    if (!mostra)
        return;
    if (codigo == kNegadoSenha) {
        z.Mensagem().setMsgLinha1(texto(kNegadoLinha1));
        z.Mensagem().setMsgLinha2(texto(kSenhaInvalidaLinha2));
    } else {
        const MensagemDisplay m = z.Configuracao().MensagemNegado;
        const bool bloqueada = z.Configuracao().VersaoSedmara
            && (z.Modelo().IsListaBloqueadaZarvo || codigo == kNegadoBloqueado);
        const auto linha = [&](const QString &propria, const QString &bloqueio, int alinhamento,
                               const QString &bloqueioEsquerda) -> std::optional<QString> {
            if (alinhamento == 1)
                return bloqueada ? bloqueioEsquerda : propria;
            return linhaAlinhada(bloqueada ? bloqueio : propria, alinhamento);
        };
        if (m.Linha1 == marcaDataHora()) {
            z.Mensagem().setMsgLinha1(bloqueada ? QStringLiteral(" Identificacao  ") : m.Linha1);
        } else if (const auto l1 = linha(m.Linha1, QStringLiteral("Identificacao"), m.AlinhamentoL1,
                       QStringLiteral(" Identificacao  "))) {
            z.Mensagem().setMsgLinha1(*l1);
        }
        if (const auto l2 = linha(m.Linha2, QStringLiteral("Bloqueada"), m.AlinhamentoL2,
                QStringLiteral(" Bloqueada  ")))
            z.Mensagem().setMsgLinha2(*l2);
    }
    z.Mensagem().MsgTempo = kTempoIndefinido;
    EstadoSeguinte::Enviar(z, estEnviaBipLongoAcessoNegado, [&] { return z.EnviaMensagem(1); });
}

void PassosAcesso::bipLongoNegado(CZarvo &z)
{
    qint32 seguinte = estEsperaParaMsgNegaAcesso;
    if (z.Configuracao().VersaoSedmara)
        seguinte = estPulsoRele2NegadoSedmara;
    else if (z.Modelo().ZarvoNet3)
        seguinte = estLigaLedVermelhoNegadoZarvoNet3;
    if (EstadoSeguinte::Enviar(z, seguinte, [&] { return z.BipLongo(); }))
        z.Portas().TimeOutMsgAcesso = tick();
}

void PassosAcesso::esperaMsgNegaAcesso(CZarvo &z)
{
    if (tick() - z.Portas().TimeOutMsgAcesso > kEsperaMensagemMs)
        z.setEstadoAtual(
            z.Modelo().ZarvoNet3 ? estDesligaLedVermelhoNegadoZarvoNet3 : estHabilitaLeitores);
}

void PassosAcesso::habilitaLeitores(CZarvo &z)
{
    aceitarHabilitados(z);
    z.setEstadoAtual(estEnviaConfigEntrada);
}

void PassosAcesso::pulsoRele2Negado(CZarvo &z)
{
    z.setEstadoAtual(estEsperaParaMsgNegaAcesso);
    if (z.Configuracao().Catraca || z.Portas().MotivoNegado != 0)
        return;
    EstadoSeguinte::Enviar(z, estEsperaParaMsgNegaAcesso, [&] { return z.AcionaRele(2); });
}

void PassosAcesso::ledVermelhoNegado(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= m_colecao.LimiteTimeOuts()) {
        debug(z, "ConfigZarvoNet3", texto(kErroRelogio));
        // The LED is given up; the denial goes on.
        z.Portas().TimeOutMsgAcesso = tick();
        z.setEstadoAtual(estEsperaParaMsgNegaAcesso);
        return;
    }
    if (z.LigaLedVermelhoZarvoNet3()) {
        z.Linha().NumTimeOuts = 0;
        z.Portas().TimeOutMsgAcesso = tick();
        EstadoSeguinte::Nomear(z, estEsperaParaMsgNegaAcesso);
        return;
    }
    ++z.Linha().NumTimeOuts;
    debug(z, "EnviaConfigZarvoNet3",
        texto(kRetryRelogio) + QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}
