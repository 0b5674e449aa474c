/*
 * Runs the bulk receive, send and delete operations on users ticked in the two lists. Receive,
 * send and terminal delete share one path: the click takes the confirmed indices, sets up log and
 * progress, queues each user on the worker and starts it, and the slots wired by ligarWorker then
 * store results, adjust lists and counts and close the operation. Deleting from the local base
 * skips that path and loops in the window's own thread against the database, letting events in
 * between users. Both kinds share the progress fields, and one cancel click reaches both.
 */
#include "manutencao/ManutencaoTemplatesBio.h"

#include "CSecurityPolicy.h"
#include "comum/modGlobalBiometria.h"
#include "manutencao/ContextoManutencaoBio.h"
#include "manutencao/ManutencaoTemplatesBioTextos.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"

#include <Transacao.h>

#include <QRegularExpression>

// The four bulk operations of the maintenance window and the worker's
// events that follow them.

using namespace TextosTemplatesBio;
using platform::database::Execucao;
using platform::database::Transacao;

// Needs m_worker to exist already. Giving this as context to the lambdas drops them when either
// object dies, so none runs on a destroyed window object.
void ManutencaoTemplatesBio::ligarWorker()
{
    CZarvoBioManutencao *w = m_worker.get();
    connect(w, &CZarvoBioManutencao::OnNumeroUsuariosRecebido, this,
        &ManutencaoTemplatesBio::aoNumeroUsuarios);
    connect(w, &CZarvoBioManutencao::OnListaUsuariosRecebida, this,
        &ManutencaoTemplatesBio::aoListaUsuarios);
    // The second argument is ignored because each click has already set the maximum from the
    // number of ticked items.
    connect(w, &CZarvoBioManutencao::OnProgresso, this,
        [this](qint32 atual, qint32) { setValorProgresso(atual); });
    connect(w, &CZarvoBioManutencao::OnUsuarioRecebido, this,
        &ManutencaoTemplatesBio::aoUsuarioRecebido);
    connect(w, &CZarvoBioManutencao::OnUsuariosRecebidos, this,
        &ManutencaoTemplatesBio::aoUsuariosRecebidos);
    connect(
        w, &CZarvoBioManutencao::OnUsuarioEnviado, this, &ManutencaoTemplatesBio::aoUsuarioEnviado);
    // A completed send and a full terminal base both end in aoFimEnvio; they differ only in
    // message and icon.
    connect(w, &CZarvoBioManutencao::OnUsuariosEnviados, this,
        [this] { aoFimEnvio(kRestaurados, modGlobal::vbInformation); });
    connect(w, &CZarvoBioManutencao::OnBaseCheia, this,
        [this] { aoFimEnvio(kBaseCheia, modGlobal::vbExclamation); });
    connect(w, &CZarvoBioManutencao::OnUsuarioExcluido, this,
        &ManutencaoTemplatesBio::aoUsuarioExcluido);
    connect(
        w, &CZarvoBioManutencao::OnUsuariosExcluidos, this, [this] { aoFimOperacao(kExcluidos); });
    // Cancel and failure arrive here for whichever worker operation was running, so aoFimOperacao
    // can't assume it was a delete.
    connect(w, &CZarvoBioManutencao::OnCancelado, this, [this] { aoFimOperacao(kCancelada); });
    connect(w, &CZarvoBioManutencao::OnOperacaoFalhou, this,
        [this] { aoFimOperacao(kErroComunicacao); });
}

// --- the bulk operations -------------------------------------------------------

std::vector<int> ManutencaoTemplatesBio::marcados(Lista lista) const
{
    // Positions come out ascending and hold only while the list keeps its order and size; callers
    // turn them into texts or cards before starting the worker.
    std::vector<int> r;
    const std::vector<Item> &itens = Itens(lista);
    for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].marcado)
            r.push_back(int(i));
    return r;
}

// An empty result is the single signal to stop, whatever the cause, and callers return before
// changing any state. The order matters: the busy check comes first, and the question is asked
// only when something is ticked.
std::vector<int> ManutencaoTemplatesBio::marcadosConfirmados(Lista lista, qint32 pergunta)
{
    if (ocupadoComAviso(true))
        return {};
    std::vector<int> itens = marcados(lista);
    if (itens.empty()) {
        mensagem(kSelecioneUsuario, modGlobal::vbCritical);
        return {};
    }
    if (mensagem(pergunta, modGlobal::vbYesNo | modGlobal::vbQuestion) != modGlobal::vbYes)
        return {};
    return itens;
}

// Callers set up progress, and for a send disable the controls, before coming here, so a refused
// start has to undo both. Only ErroZarvo is handled; another exception type passes through to the
// caller.
bool ManutencaoTemplatesBio::iniciarWorker(const std::function<void()> &inicio)
{
    if (!m_worker)
        return false;
    try {
        inicio();
        return true;
    } catch (const ErroZarvo &e) {
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: the operation did not start: %1")
                .arg(QString::fromStdString(e.what())));
        AdicionarLog(e.descricao());
        ExibirProgresso(false);
        // m_ok is passed back unchanged: this restores the other controls without deciding about
        // the OK button.
        habilitar(true, m_ok, true, true);
        return false;
    }
}

void ManutencaoTemplatesBio::cmdRecebeUsuarios_Click()
{
    if (!m_worker || m_worker->CheckmcolLista()) {
        mensagem(kAtualizarLista, modGlobal::vbCritical);
        return;
    }
    const std::vector<int> itens = marcadosConfirmados(ListaBio, kPerguntaReceber);
    if (itens.empty())
        return;
    // Received users are stored under the selected terminal, so the local list is switched to that
    // terminal's users before they arrive.
    if (m_indiceLocal != ZarvoAtual)
        cboBioLocal_Click(ZarvoAtual);
    AdicionarLog(texto(kRecebendoUsuarios));
    setTextoStatus(texto(kRecebendoUsuario));
    setMaximoProgresso(qint32(itens.size()));
    setValorProgresso(0);
    ExibirProgresso(true);
    for (int i : itens)
        m_worker->AdicionarUsuarioReceber(FormataNumeroGrid(m_bio[size_t(i)].texto));
    (void)iniciarWorker([this] { m_worker->StartReceberUsuarios(); });
}

void ManutencaoTemplatesBio::aoUsuarioRecebido(const QString &master, const QString &cartao,
    const QString &senha, const QString &template1, const QString &template2,
    const QString &dataHora, const QString &tabela)
{
    // Stored one by one as they arrive, under m_numeroSelecionado. A failed write is logged and
    // the remaining users still get their turn.
    const Execucao e
        = modGlobal::GravarUsuarioBioRecebido(m_contexto.seguranca.Conexao(), m_numeroSelecionado,
            master, cartao, senha, template1.toLatin1(), template2.toLatin1(), dataHora, tabela);
    if (!e.ok()) {
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: user %1 of terminal %2 "
                           "could not be stored: %3")
                .arg(cartao)
                .arg(m_numeroSelecionado)
                .arg(e.erro.mensagem));
        AdicionarLog(QStringLiteral("%1 - %2").arg(cartao, e.erro.mensagem));
    }
}

void ManutencaoTemplatesBio::aoUsuariosRecebidos()
{
    // Receiving wrote only to the database, so the local list and m_dados are read again here to
    // show the new users.
    PreencherLocal();
    logEMensagem(kRecebidos, modGlobal::vbInformation);
    ExibirProgresso(false);
}

void ManutencaoTemplatesBio::cmdRestauraUsuarios_Click()
{
    const std::vector<int> itens = marcadosConfirmados(ListaLocal, kPerguntaEnviar);
    if (itens.empty())
        return;
    AdicionarLog(texto(kEnviandoUsuarios));
    // Without a manager the type is 0, which CartaoParaEnvio treats as the 10-digit case.
    const qint32 tipo = m_gerenciador ? m_gerenciador->Tipo : 0;
    // Controls stay off for the whole send. They come back through aoFimEnvio, through
    // aoFimOperacao on cancel or failure, through a refused start, or through cmdCancelar_Click.
    habilitar(false, m_ok, false, false);
    for (int i : itens) {
        // The list shows text while m_dados is keyed by card without leading zeros, so "000123 -
        // Ana" is looked up as "123".
        const QString chave
            = modGlobal::RemoverZerosEsquerda(FormataNumeroGrid(m_local[size_t(i)].texto));
        const auto d = m_dados.find(chave);
        if (d == m_dados.end())
            continue; // every listed user has its record
        const CZarvoBioDadosUsuario &u = d->second;
        m_worker->AdicionarUsuarioEnviar(u.Master, CartaoParaEnvio(u.Cartao, tipo), u.SenhaUsuario,
            u.Template1, u.Template2, u.DataHoraCadastramento);
    }
    setTextoStatus(texto(kEnviandoUsuario));
    setMaximoProgresso(qint32(itens.size()));
    setValorProgresso(1);
    ExibirProgresso(true);
    // The window may have set no callback, and calling an empty std::function throws.
    if (m_listaErro.limpar)
        m_listaErro.limpar();
    (void)iniciarWorker([this] { m_worker->StartEnviarUsuarios(); });
}

void ManutencaoTemplatesBio::aoUsuarioEnviado(const QString &numero)
{
    const QString t = textoItem(numero);
    // Sending a user the terminal already lists adds no second line and leaves the count alone.
    if (ListBoxFindStringExact(m_bio, t) >= 0)
        return;
    inserirOrdenado(m_bio, t);
    emit listaMudou(ListaBio);
    setNumUsuariosZarvo(m_numUsuariosZarvo + 1);
}

void ManutencaoTemplatesBio::aoFimEnvio(qint32 id, qint32 icone)
{
    logEMensagem(id, icone);
    ExibirProgresso(false);
    habilitar(true, m_ok, true, true);
}

void ManutencaoTemplatesBio::cmdExcluiUsuariosLumo_Click()
{
    const std::vector<int> itens = marcadosConfirmados(ListaBio, kPerguntaExcluirZarvo);
    if (itens.empty())
        return;
    AdicionarLog(texto(kExcluindoUsuarios));
    setTextoStatus(texto(kExcluindoUsuario));
    setMaximoProgresso(qint32(itens.size()));
    setValorProgresso(0);
    ExibirProgresso(true);
    // The whole item text is queued here, not just its first word as in a receive;
    // aoUsuarioExcluido finds the line to remove by exact text.
    for (int i : itens)
        m_worker->AdicionarUsuarioExcluir(m_bio[size_t(i)].texto);
    (void)iniciarWorker([this] { m_worker->StartExcluirUsuarios(); });
}

void ManutencaoTemplatesBio::aoUsuarioExcluido(const QString &t)
{
    // The count follows the worker's event and not the list, so it drops even when no line
    // matches.
    setNumUsuariosZarvo(m_numUsuariosZarvo - 1);
    const auto it
        = std::find_if(m_bio.begin(), m_bio.end(), [&t](const Item &i) { return i.texto == t; });
    if (it == m_bio.end())
        return;
    m_bio.erase(it);
    emit listaMudou(ListaBio);
}

void ManutencaoTemplatesBio::aoFimOperacao(qint32 id)
{
    logEMensagem(id, modGlobal::vbInformation);
    ExibirProgresso(false);
    // A send that failed or was cancelled gives the operator his controls
    // back, as the other ends of a send do.
    if (id != kExcluidos)
        habilitar(true, m_ok, true, true);
}

void ManutencaoTemplatesBio::cmdExcluiUsuariosLocal_Click()
{
    // A copy of the shared flag taken up front outlives this object, so it can still be read after
    // events have destroyed the window.
    const auto vivo = m_vivo;
    const std::vector<int> itens = marcadosConfirmados(ListaLocal, kPerguntaExcluirLocal);
    if (itens.empty())
        return;
    setTextoStatus(texto(kExcluindoUsuario));
    setMaximoProgresso(qint32(itens.size()));
    ExibirProgresso(true);
    setValorProgresso(1);
    m_cancelar = false;
    // Keeps the terminal from being switched while the loop runs, since each deletion uses
    // m_numeroSelecionado.
    m_comboZarvo = false;
    mudou();
    // Walks backwards because each success erases its line. With items 1 and 3 ticked, erasing 3
    // leaves 1 in place, while erasing 1 first would move 3 to position 2.
    for (int i = int(m_local.size()) - 1; i >= 0; --i) {
        // Events handled between users can change the list, so both the size and the tick are read
        // again instead of trusting itens.
        if (i >= int(m_local.size()) || !m_local[size_t(i)].marcado)
            continue;
        (void)ExcluirUsuarioLocal(i);
        if (m_cancelar) {
            if (m_worker)
                m_worker->CancelarExcluirLocal();
            break;
        }
        // Lets the window repaint and a cancel click get in during the loop.
        m_contexto.transporte.Relogio().processarEventos();
        if (!*vivo)
            return;
    }
    ExibirProgresso(false);
    m_comboZarvo = true;
    mudou();
}

// Removes one user from the database and, only after the commit, from the list; a failure leaves
// the line in place and returns false. The local choice sets the reach: all users deletes the user
// and its assignments everywhere, the current terminal deletes only the assignment to that
// terminal.
bool ManutencaoTemplatesBio::ExcluirUsuarioLocal(int indice)
{
    const QString item = m_local[size_t(indice)].texto;
    QString digitos = item.section(QLatin1Char('-'), 0, 0);
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QString chave = modGlobal::RemoverZerosEsquerda(digitos);
    const auto d = m_dados.find(chave);
    // Before any local choice m_indiceLocal is -1, and nothing is deleted then.
    if (d == m_dados.end() || (m_indiceLocal != ZarvoAtual && m_indiceLocal != TodosUsuarios))
        return false;
    bool ok = false;
    const qlonglong usuario = d->second.NumeroUsuario.toLongLong(&ok);
    if (!ok)
        return false;
    platform::database::Conexao &c = m_contexto.seguranca.Conexao();
    // The stored user and its assignments go together, or nothing does.
    Transacao t(c);
    // Starts from the transaction's own opening error, so if it did not open, no DELETE runs and
    // the failure is reported below.
    Execucao e { t.erro(), 0 };
    if (e.ok() && m_indiceLocal == TodosUsuarios) {
        // Table names can't be bound as SQL parameters, so they are put into the text, while the
        // values are bound.
        e = c.executar(
            QStringLiteral("DELETE FROM %1 WHERE CodigoUsuario = ?").arg(m_tabelaEspecificos),
            { usuario });
        if (e.ok())
            e = c.executar(QStringLiteral("DELETE FROM %1 WHERE Codigo = ?").arg(m_tabelaUsuarios),
                { usuario });
    } else if (e.ok()) {
        e = c.executar(QStringLiteral("DELETE FROM %1 WHERE CodigoUsuario = ? AND NumeroZarvo = ?")
                           .arg(m_tabelaEspecificos),
            { usuario, m_numeroSelecionado });
    }
    if (e.ok())
        e.erro = t.confirmar();
    if (!e.ok()) {
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: user %1 could not be deleted "
                           "from the local base: %2")
                .arg(chave, e.erro.mensagem));
        AdicionarLog(QStringLiteral("%1 - %2").arg(FormataNumeroGrid(item), e.erro.mensagem));
        return false;
    }
    // Only what was deleted goes to the audit trail.
    if (m_contexto.seguranca.Politica().IsAuditing_DigHamster().value_or(false))
        (void)m_contexto.seguranca.Politica().AddAuditEntry(
            QStringLiteral("TEMPLATES_BIO"), QStringLiteral("Excluiu Template:") + chave);
    m_local.erase(m_local.begin() + indice);
    emit listaMudou(ListaLocal);
    setNumUsuariosLocal(m_numUsuariosLocal - 1);
    // Advances only on success, so a user that could not be deleted leaves the bar where it was.
    setValorProgresso(m_valor + 1);
    return true;
}

void ManutencaoTemplatesBio::cmdCancelar_Click()
{
    // The worker has its own cancel flag; m_cancelar stops the local delete loop, which clears it
    // at each start.
    if (m_worker)
        m_worker->setCancelar(true);
    m_cancelar = true;
    habilitar(true, m_ok, true, true);
}
