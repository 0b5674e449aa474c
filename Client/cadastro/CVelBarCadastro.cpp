/*
 * Drives the toolbar of a record window: it holds the loaded rows, works out which tools are
 * enabled and turns clicks into moves, searches, edits, saves and deletes. Clicks enter through
 * Clicar, and the window takes part through hooks called on m_janela, which must be set before
 * rows are loaded. For display, the current row of m_registros goes to the window's Read or Clear,
 * and AtualizaBotoes then recomputes the tools. For a save, the window fills the edit buffer, a
 * copy of it is written inside one transaction, and the row read back becomes the current one.
 * m_editando marks an open edit and blocks moves, searches and deletes until it ends.
 */
#include "CVelBarCadastro.h"

#include "EsquemaAtual.h"
#include "GravadorRegistro.h"
#include "Referencias.h"
#include "TextoErroBanco.h"
#include "TipoColuna.h"
#include "Transacao.h"

#include <TextoArquivosPerdidos.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QRegularExpression>

using platform::database::ErroBanco;
using platform::database::TipoErro;
using platform::database::Transacao;

namespace {

using modGlobal::vbCritical;
using modGlobal::vbInformation;
using modGlobal::vbNo;
using modGlobal::vbYes;
// Perguntar ORs a default-button flag into this value, so a caller can choose which answer Enter
// gives.
constexpr qint32 SimNaoCancelarPergunta = modGlobal::vbYesNoCancel | modGlobal::vbQuestion;

// The leading number of a text as the search reads it; 0 when it has none.
double NumeroInicial(const QString &texto)
{
    // Blanks and a sign may come first, and whatever follows the number is ignored: "12abc" gives
    // 12, "-2.5kg" gives -2.5 and "1,5" gives 1, since only a point is read as the decimal mark.
    static const QRegularExpression numero(QStringLiteral(R"(^\s*([-+]?\d*\.?\d+))"));
    const auto m = numero.match(texto);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

} // namespace

QString NomeFerramenta(Ferramenta f)
{
    switch (f) {
    case Ferramenta::Novo:
        return QStringLiteral("btnNovo");
    case Ferramenta::Excluir:
        return QStringLiteral("btnExcluir");
    case Ferramenta::Salvar:
        return QStringLiteral("btnSalvar");
    case Ferramenta::Cancelar:
        return QStringLiteral("btnCancelar");
    case Ferramenta::Editar:
        return QStringLiteral("btnEditar");
    case Ferramenta::Primeiro:
        return QStringLiteral("btnPrimeiro");
    case Ferramenta::Anterior:
        return QStringLiteral("btnAnterior");
    case Ferramenta::Proximo:
        return QStringLiteral("btnProximo");
    case Ferramenta::Ultimo:
        return QStringLiteral("btnUltimo");
    case Ferramenta::ModoProcura:
        return QStringLiteral("lblProcura");
    case Ferramenta::CampoProcura:
        return QStringLiteral("cmbProcura");
    case Ferramenta::TextoProcura:
        return QStringLiteral("txtProcura");
    case Ferramenta::Procurar:
        return QStringLiteral("btnProcurar");
    case Ferramenta::Sair:
        return QStringLiteral("btnSair");
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new tool is left without a name.
    return {};
}

// Starts from Sair alone and adds what the state allows. A read-only window on a middle row, not
// editing, gets Sair, the four search tools and the four moves, but not Novo, Excluir or Editar.
QSet<Ferramenta> FerramentasHabilitadas(const EstadoBarra &e)
{
    const QSet<Ferramenta> procura { Ferramenta::ModoProcura, Ferramenta::CampoProcura,
        Ferramenta::TextoProcura, Ferramenta::Procurar };
    QSet<Ferramenta> h { Ferramenta::Sair };
    // An open edit returns early, so moves and searches that would leave the row stay disabled
    // until it is saved or cancelled.
    if (e.editando) {
        h << Ferramenta::Cancelar;
        if (!e.somenteConsulta)
            h << Ferramenta::Salvar;
        return h;
    }
    h += procura;
    if (!e.somenteConsulta)
        h << Ferramenta::Novo;
    // Without a row there is nothing to delete, edit or move to; search and, unless read-only,
    // Novo stay enabled.
    if (e.vazio)
        return h;
    if (!e.somenteConsulta)
        h << Ferramenta::Excluir << Ferramenta::Editar;
    if (!e.noPrimeiro)
        h << Ferramenta::Primeiro << Ferramenta::Anterior;
    if (!e.noUltimo)
        h << Ferramenta::Proximo << Ferramenta::Ultimo;
    return h;
}

// Reduces a database error to one of two numbers, which travel in ErroCadastro to the window's
// error hooks and the message box.
qint32 NumeroErro(const ErroBanco &erro)
{
    return erro.violacaoDeIntegridade() ? ErroIntegridade : ErroNaoEspecificado;
}

// The three questions get their texts here. Emptying one of them later makes its operation go
// ahead without asking, because Salvar, Cancelar and Excluir test for an empty text.
CVelBarCadastro::CVelBarCadastro(
    platform::database::Conexao &conexao, DescricaoCadastro descricao, QObject *parent)
    : QObject(parent)
    , strOkMessage(modInternacional::CarregarTexto(7807))
    , strCancelMessage(modInternacional::CarregarTexto(7808))
    , strDeleteMessage(modInternacional::CarregarTexto(7809))
    , m_conexao(conexao)
    , m_descricao(std::move(descricao))
{ }

// A failed load goes back to the caller without a message, and the window is not told to redraw.
ErroBanco CVelBarCadastro::Tabela()
{
    const auto erro = m_registros.carregar(m_conexao, m_descricao);
    if (!erro.ok())
        return erro;
    MostrarAtual();
    return {};
}

// Takes rows the caller already has instead of querying for them; LeRegistro can still complete a
// row when it is shown.
void CVelBarCadastro::Tabela(QList<QVariantMap> linhas)
{
    m_registros.definir(std::move(linhas));
    MostrarAtual();
}

// Both branches end in AtualizaBotoes, so a caller need not refresh the toolbar after this.
void CVelBarCadastro::MostrarAtual()
{
    if (m_registros.temAtual())
        LeRegistro();
    else
        LimpaRegistro();
}

void CVelBarCadastro::LeRegistro()
{
    // Rows may be held with part of their columns; the full row is fetched by key when it is first
    // needed for display.
    if (m_registros.precisaCompletar()) {
        ErroBanco erro;
        const QVariantMap completa
            = GravadorRegistro(m_conexao, m_descricao)
                  .ler(ConjuntoRegistros::valor(m_registros.atual(), m_descricao.chave), &erro);
        // A failed read is reported, but the window is still filled below with the values already
        // held.
        if (!erro.ok())
            MostrarErro({ erro, {}, {}, NumeroErro(erro) });
        // A row another station deleted meanwhile shows what the set holds.
        else if (!completa.isEmpty())
            m_registros.completar(completa);
    }
    // Filling the controls can fire their change signals. While this flag is up, EditarRegistro
    // and OperarRegistroAtual return at once, so showing a row does not start an edit.
    m_carregando = true;
    m_janela->Read();
    m_carregando = false;
    AtualizaBotoes();
}

void CVelBarCadastro::LimpaRegistro()
{
    m_carregando = true;
    m_janela->Clear();
    m_carregando = false;
    AtualizaBotoes();
}

// Rebuilds the whole set from the state, which replaces adjustments made directly by
// HabilitaBotaoEditar or SomenteConsulta.
void CVelBarCadastro::AtualizaBotoes()
{
    EstadoBarra e;
    e.editando = m_editando;
    e.somenteConsulta = m_somenteConsulta;
    // Means that no row is current, which is what editing and deleting depend on.
    e.vazio = !m_registros.temAtual();
    e.noPrimeiro = m_registros.noPrimeiro();
    e.noUltimo = m_registros.noUltimo();
    m_habilitadas = FerramentasHabilitadas(e);
    emit ferramentasMudaram();
}

// Turning it on removes the three tools at once. Turning it off only lowers the flag; the tools
// come back at the next AtualizaBotoes.
void CVelBarCadastro::SomenteConsulta(bool valor)
{
    m_somenteConsulta = valor;
    if (valor) {
        m_habilitadas.remove(Ferramenta::Novo);
        m_habilitadas.remove(Ferramenta::Excluir);
        m_habilitadas.remove(Ferramenta::Editar);
        emit ferramentasMudaram();
    }
}

void CVelBarCadastro::DefinirNivelOperador(int nivel)
{
    m_nivel = nivel;
    // The level is kept in the session too, because the column group rights in GrupoRecusado are
    // judged from m_sessao.
    m_sessao.NivelDeAcesso = nivel;
    // This can only switch read-only on: a level outside the list leaves an earlier setting as it
    // was.
    if (m_descricao.politica.niveisSomenteConsulta.contains(nivel))
        SomenteConsulta(true);
}

void CVelBarCadastro::DefinirSessao(const SessaoOperador &sessao)
{
    // The session goes in first, since DefinirNivelOperador writes the level into it.
    m_sessao = sessao;
    DefinirNivelOperador(sessao.NivelDeAcesso);
}

// Tells the operator about a refusal itself, so callers simply return on false.
bool CVelBarCadastro::InclusaoPermitida() const
{
    const auto &p = m_descricao.politica;
    if (!p.niveisSemInclusao.contains(m_nivel))
        return true;
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(p.mensagemSemInclusao),
        modGlobal::vbExclamation, std::nullopt, QString(), -1);
    return false;
}

// Returns the first protected group in which this save changes a column the operator may not
// write, or null when there is none. An empty lida stands for a new record.
const PoliticaCadastro::GrupoColunas *CVelBarCadastro::GrupoRecusado(
    const QVariantMap &armazenada, const QVariantMap &lida, const QVariantMap &registro) const
{
    const bool novo = lida.isEmpty();
    const GravadorRegistro gravador(m_conexao, m_descricao);
    for (const auto &grupo : m_descricao.politica.gruposProtegidos) {
        bool muda = false;
        for (const auto &c : grupo.colunas) {
            const QVariant v = ConjuntoRegistros::valor(registro, c);
            // A column the window never held is not written.
            if (!v.isValid())
                continue;
            // A new record changes a column by giving it a value. An existing one is compared with
            // what the window loaded, not with what is stored now: loaded 10, stored 12, saved 10
            // is no change by this operator.
            muda = novo ? !v.isNull()
                        : !gravador.mesmoValor(c, v, ConjuntoRegistros::valor(lida, c));
            if (muda)
                break;
        }
        // A group without a gravavel function is closed to everyone. The function judges by the
        // stored row, which is empty for a new record.
        if (muda && (!grupo.gravavel || !grupo.gravavel(m_sessao, armazenada)))
            return &grupo;
    }
    return nullptr;
}

// Shows the refusal itself. Excluir calls it after the operator has confirmed, so the question
// comes before this message.
bool CVelBarCadastro::ExclusaoPermitida() const
{
    const auto &p = m_descricao.politica;
    if (!p.niveisSemExclusao.contains(m_nivel))
        return true;
    modGlobal::CaixaMensagem().Mostrar(
        PedidoMensagem { modInternacional::CarregarTexto(p.mensagemSemExclusao), vbCritical,
            strMessageBoxTitle, {}, -1 });
    return false;
}

// A function that compares both rows and returns a list takes precedence over the one that makes a
// single text. With neither, the empty list makes Auditar do nothing.
QStringList CVelBarCadastro::EntradasGravacao(
    const QVariantMap &antes, const QVariantMap &gravada) const
{
    const auto &a = m_descricao.auditoria;
    if (a.entradasGravacao)
        return a.entradasGravacao(antes, gravada);
    if (a.textoGravacao)
        return { a.textoGravacao(gravada) };
    return {};
}

// Success also covers auditing that is not configured or is switched off. Errors are returned, not
// shown, so the caller can leave its transaction unconfirmed.
ErroBanco CVelBarCadastro::Auditar(const QStringList &entradas) const
{
    const auto &a = m_descricao.auditoria;
    if (!a.ligada || !a.registrar || entradas.isEmpty())
        return {};
    // The answer has three cases: no value when the switch could not be read, which counts as an
    // error, then false for off and true for on.
    const auto ligada = a.ligada();
    if (!ligada)
        return ErroBanco::outro(QStringLiteral("the audit switch could not be read"));
    if (!*ligada)
        return {};
    for (const auto &texto : entradas) {
        if (!a.registrar(a.tipo, texto))
            return ErroBanco::outro(QStringLiteral("the audit entry could not be written"));
    }
    return {};
}

// Adjusts the enabled set until the next AtualizaBotoes. Disabling also removes Salvar and
// Cancelar, while enabling brings back Editar alone.
void CVelBarCadastro::HabilitaBotaoEditar(bool habilita)
{
    if (habilita) {
        m_habilitadas << Ferramenta::Editar;
    } else {
        m_habilitadas.remove(Ferramenta::Editar);
        m_habilitadas.remove(Ferramenta::Salvar);
        m_habilitadas.remove(Ferramenta::Cancelar);
    }
    emit ferramentasMudaram();
}

// An empty campo marks a search the window carries out itself, through CustomSearchProc or
// CustomFilterProc. The first entry added becomes the selected one.
void CVelBarCadastro::AdicionaProcura(const QString &campo, const QString &nome)
{
    m_procuras << EntradaProcura { nome, campo };
    if (m_procuraSelecionada < 0)
        m_procuraSelecionada = 0;
    emit procuraMudou();
}

void CVelBarCadastro::RemoveProcura(const QString &nome)
{
    for (int i = 0; i < m_procuras.size(); ++i) {
        if (m_procuras.at(i).nome == nome) {
            m_procuras.removeAt(i);
            // Keeps the index inside the list: with three entries and index 2 selected, removing
            // one gives index 1. Removing the sole entry gives -1, which Procura rejects.
            if (m_procuraSelecionada >= m_procuras.size())
                m_procuraSelecionada = static_cast<int>(m_procuras.size()) - 1;
            emit procuraMudou();
            return;
        }
    }
}

QStringList CVelBarCadastro::Procuras() const
{
    QStringList nomes;
    for (const auto &p : m_procuras)
        nomes << p.nome;
    return nomes;
}

// The index is stored as given and its range is checked in Procura. Another field makes the next
// search start from the top.
void CVelBarCadastro::SelecionarProcura(int indice)
{
    m_procuraSelecionada = indice;
    m_procurarProximo = false;
}

void CVelBarCadastro::DefinirTextoProcura(const QString &texto)
{
    // Repeating the same text keeps the search going to the next match; a different text starts
    // again from the first row.
    if (texto != m_textoProcura)
        m_procurarProximo = false;
    m_textoProcura = texto;
}

QVariant CVelBarCadastro::Campo(const QString &coluna) const
{
    // Both conditions are needed because m_editando goes up before the set opens its edit; in
    // between, the values still come from the current row.
    const auto &linha = m_editando && m_registros.modo() != ConjuntoRegistros::SemEdicao
        ? m_registros.buffer()
        : m_registros.atual();
    return ConjuntoRegistros::valor(linha, coluna);
}

// Writes to the edit buffer, not to the current row. Salvar copies that buffer right after the
// window's Update, so values set later miss the save.
void CVelBarCadastro::DefinirCampo(const QString &coluna, const QVariant &valor)
{
    ConjuntoRegistros::definirValor(m_registros.buffer(), coluna, valor);
}

// The single entry for toolbar clicks. Edit actions and moves also end a running search, so the
// next one starts from the first row.
void CVelBarCadastro::Clicar(Ferramenta f)
{
    switch (f) {
    case Ferramenta::Novo:
        m_procurarProximo = false;
        Novo();
        break;
    case Ferramenta::Excluir:
        m_procurarProximo = false;
        Excluir();
        break;
    case Ferramenta::Salvar:
        m_procurarProximo = false;
        Salvar();
        break;
    case Ferramenta::Cancelar:
        m_procurarProximo = false;
        if (m_editando)
            Cancelar(true);
        break;
    case Ferramenta::Editar:
        m_procurarProximo = false;
        Editar();
        break;
    case Ferramenta::Primeiro:
    case Ferramenta::Anterior:
    case Ferramenta::Proximo:
    case Ferramenta::Ultimo:
        Navegar(f);
        break;
    case Ferramenta::ModoProcura:
        TrocarModoProcura();
        break;
    // The search button and the text field trigger the same search, and neither does so during an
    // edit.
    case Ferramenta::Procurar:
    case Ferramenta::TextoProcura:
        if (!m_editando)
            Procura();
        break;
    case Ferramenta::CampoProcura:
        break;
    // The open edit is dropped before the window is asked to close, with no question to the
    // operator.
    case Ferramenta::Sair:
        Liberar();
        emit fechar();
        break;
    }
}

// Abandons an open edit without calling the window's cancel hook or redrawing it; does nothing
// harmful when no edit is open.
void CVelBarCadastro::Liberar()
{
    if (m_registros.modo() != ConjuntoRegistros::SemEdicao)
        m_registros.cancelar();
    m_editando = false;
}

void CVelBarCadastro::ClicarOutra(const QString &ferramenta)
{
    m_janela->OnCustomToolClick(ferramenta);
}

// Runs an operation on the current row in its own transaction, then refreshes that row. Returns
// false when the state forbids it or a step fails, and true only after the commit.
bool CVelBarCadastro::OperarRegistroAtual(
    const std::function<ErroBanco(ContextoOperacao &)> &operacao)
{
    if (m_somenteConsulta || m_editando || m_carregando || !m_registros.temAtual() || !operacao)
        return false;
    const QVariantMap linha = m_registros.atual();
    const QVariant chave = ConjuntoRegistros::valor(linha, m_descricao.chave);
    GravadorRegistro gravador(m_conexao, m_descricao);
    ErroBanco erro;
    QVariantMap relida;
    {
        // The block ends the transaction before an error box can open, so no transaction waits for
        // the operator.
        Transacao t(m_conexao);
        erro = t.erro();
        if (erro.ok()) {
            ContextoOperacao contexto { m_conexao, linha };
            erro = operacao(contexto);
        }
        // Read back before the commit, so a failed read also keeps the operation from being
        // confirmed. An empty row without an error means the row no longer exists.
        if (erro.ok())
            relida = gravador.ler(chave, &erro);
        if (erro.ok())
            erro = t.confirmar();
    }
    if (!erro.ok()) {
        MostrarErro({ erro, {}, {}, NumeroErro(erro) });
        return false;
    }
    if (relida.isEmpty()) {
        // The operation took the row itself away.
        m_registros.removerAtual();
    } else {
        // The row is opened for edit so that the values read back can be accepted in its place.
        m_registros.editar();
        m_registros.aceitar(relida);
    }
    MostrarAtual();
    return true;
}

void CVelBarCadastro::Novo()
{
    // The state guards every trigger, not only the toolbar's buttons.
    if (m_somenteConsulta || m_editando || !InclusaoPermitida())
        return;
    // The order matters: the edit is marked and opened first, then the window is cleared, and
    // OnAddNewClick comes last so that what it fills in is not wiped.
    m_editando = true;
    m_registros.novo();
    AtualizaBotoes();
    LimpaRegistro();
    m_janela->OnAddNewClick();
}

void CVelBarCadastro::Editar()
{
    if (m_editando)
        return;
    // For this level, when the policy allows it, the explicit command lifts read-only mode.
    // EditarRegistro called directly does not.
    if (m_nivel == 7 && m_descricao.politica.edicaoNivel7)
        m_somenteConsulta = false;
    EditarRegistro();
}

void CVelBarCadastro::EditarRegistro()
{
    if (m_somenteConsulta || m_editando || m_carregando)
        return;
    // An empty table turns the edit into a new record.
    if (!m_registros.temAtual() && m_registros.modo() != ConjuntoRegistros::NovoRegistro
        && !InclusaoPermitida())
        return;
    // Raised before the Editando hook, so a call back into EditarRegistro from the window returns
    // at the guard.
    m_editando = true;
    if (m_registros.temAtual())
        m_registros.editar();
    m_janela->Editando();
    if (!m_registros.temAtual() && m_registros.modo() != ConjuntoRegistros::NovoRegistro) {
        m_registros.novo();
        m_janela->OnAddNewClick();
    }
    AtualizaBotoes();
}

// Callers take any answer but vbYes as no consent; Salvar alone tells vbNo from the rest.
qint32 CVelBarCadastro::Perguntar(const QString &texto, qint32 padrao) const
{
    return modGlobal::CaixaMensagem().Mostrar(
        PedidoMensagem { texto, SimNaoCancelarPergunta | padrao, strMessageBoxTitle, {}, -1 });
}

void CVelBarCadastro::MostrarErro(const ErroCadastro &erro) const
{
    // A connection that lost its database says so alone, as every box does.
    if (platform::database::mensagemArquivosPerdidos(erro.erro.mensagem)) {
        modGlobal::ExibirMensagem(QString(), vbCritical,
            modGlobal::Erro { erro.numero, erro.erro.mensagem }, QString(), -1);
        return;
    }
    QString texto = TextoErroBanco(erro.erro);
    // Names the table that still refers to the record: text "T" and table "X" give "T (X)".
    // Passing both arguments in one call keeps a percent sign in the first from being taken as a
    // placeholder.
    if (!erro.tabelaReferente.isEmpty())
        texto = QStringLiteral("%1 (%2)").arg(texto, erro.tabelaReferente);
    modGlobal::ExibirMensagem(texto, vbCritical, std::nullopt, QString(), -1);
}

// On the question, Yes saves, No drops the edit without asking again, and another answer returns
// to editing. Later failures keep the edit open, except a conflict, which ends it.
void CVelBarCadastro::Salvar()
{
    if (m_somenteConsulta || !m_editando)
        return;
    bool cancelar = false;
    // The window can veto here, and then the question is not asked.
    m_janela->BeforeUpdate(cancelar);
    if (!cancelar && !strOkMessage.isEmpty()) {
        const qint32 r = Perguntar(strOkMessage);
        if (r != vbYes) {
            cancelar = true;
            if (r == vbNo) {
                Cancelar(false);
                return;
            }
        }
    }
    if (cancelar) {
        AtualizaBotoes();
        return;
    }
    // The window writes its values into the buffer now; the transaction below copies them from
    // there.
    m_janela->Update();

    // No transaction is open while a question waits: the questions came
    // before, and the window's messages come after the rollback.
    const bool novo = m_registros.modo() != ConjuntoRegistros::EmEdicao;
    // The row as the window loaded it, the base for finding changes. It is empty for a new record,
    // which also leaves chaveAtual without a value.
    const QVariantMap lida = novo ? QVariantMap {} : m_registros.atual();
    const QVariant chaveAtual = ConjuntoRegistros::valor(lida, m_descricao.chave);
    ErroCadastro falha;
    QVariantMap gravada;
    bool conflito = false;
    const PoliticaCadastro::GrupoColunas *recusado = nullptr;
    {
        // Each step runs only while falha.erro is ok, so the first error skips the rest, the
        // commit included, and is the one reported.
        Transacao t(m_conexao);
        falha.erro = t.erro();
        GravadorRegistro gravador(m_conexao, m_descricao);
        // The steps work on a copy: a save rolled back leaves the buffer as
        // the window wrote it, without a key of a parent row that is gone.
        QVariantMap registro = m_registros.buffer();
        QVariantMap antes;
        // The row as stored before this save; the column rights and the audit entries both use it.
        if (falha.erro.ok() && !novo)
            antes = gravador.ler(chaveAtual, &falha.erro, true);
        if (falha.erro.ok()) {
            // Rights by column group hold whatever the window let be typed.
            recusado = GrupoRecusado(antes, lida, registro);
            if (recusado)
                falha.erro
                    = ErroBanco::outro(QStringLiteral("columns this operator may not write"));
        }
        // Comes before the row itself is written, so that a parent row can exist and its key can
        // be put into the copy first.
        if (falha.erro.ok()) {
            ContextoAntesGravacao contexto { m_conexao, registro, novo };
            falha.erro = m_janela->GravarAntes(contexto);
        }
        QVariant chave;
        if (falha.erro.ok()) {
            // An update gets the old key, the loaded row and the new values. From here on the key
            // returned by the writer counts, since a new record has no earlier one.
            auto r = novo ? gravador.inserir(registro)
                          : gravador.atualizar(chaveAtual, lida, registro);
            falha.erro = r.erro;
            falha.colunaUnica = r.colunaUnica;
            chave = r.chave;
            conflito = r.conflito;
        }
        if (falha.erro.ok()) {
            // Dependent rows need the key of the main row, so they follow it. They can report a
            // conflict of their own through the context.
            ContextoGravacao contexto { m_conexao, chave };
            falha.erro = m_janela->GravarDependentes(contexto);
            conflito = contexto.conflito;
        }
        // The row is read back so that the set and the audit hold what was stored, not what was
        // typed.
        if (falha.erro.ok())
            gravada = gravador.ler(chave, &falha.erro);
        // Audited before the commit: if an entry cannot be written, the save is not confirmed.
        if (falha.erro.ok())
            falha.erro = Auditar(EntradasGravacao(antes, gravada));
        if (falha.erro.ok())
            falha.erro = t.confirmar();
    }
    // Refusal and conflict are tested before the general error, because a refusal also fills
    // falha.erro and would otherwise show the wrong message.
    if (recusado) {
        modGlobal::CaixaMensagem().Mostrar(
            PedidoMensagem { modInternacional::CarregarTexto(recusado->mensagem), vbCritical,
                strMessageBoxTitle, {}, -1 });
        AtualizaBotoes();
        return;
    }
    if (conflito) {
        RecusarPorConflito(chaveAtual);
        return;
    }
    // m_editando and the buffer stay as they are, so the operator can correct the values and save
    // again.
    if (!falha.erro.ok()) {
        MostrarFalhaGravacao(falha);
        return;
    }
    m_registros.aceitar(gravada);
    // Lowered before AfterUpdate, so the hook finds the edit finished and Campo reads the accepted
    // row.
    m_editando = false;
    m_janela->AfterUpdate();
    AtualizaBotoes();
}

// The window may handle the error first. Otherwise a message set for the violated unique column is
// preferred, and the general database text comes last.
void CVelBarCadastro::MostrarFalhaGravacao(const ErroCadastro &falha)
{
    ErroCadastro f = falha;
    f.numero = NumeroErro(f.erro);
    bool tratado = false;
    m_janela->OnUpdateError(f, tratado);
    if (tratado)
        return;
    const qint32 propria = m_descricao.mensagensUnicas.value(f.colunaUnica, 0);
    if (!f.colunaUnica.isEmpty() && propria != 0)
        modGlobal::CaixaMensagem().Mostrar(
            PedidoMensagem { modInternacional::CarregarTexto(propria), modGlobal::vbExclamation,
                strMessageBoxTitle, {}, -1 });
    else
        MostrarErro(f);
}

void CVelBarCadastro::RecusarPorConflito(const QVariant &chave)
{
    modGlobal::CaixaMensagem().Mostrar(
        PedidoMensagem { modInternacional::CarregarTexto(TextoAlteradoPorOutraEstacao),
            modGlobal::vbExclamation, strMessageBoxTitle, {}, -1 });
    // The operator starts again from what is stored now.
    ErroBanco erro;
    const QVariantMap armazenada = GravadorRegistro(m_conexao, m_descricao).ler(chave, &erro);
    m_janela->OnCancelEdit(m_registros.modo());
    m_editando = false;
    // The stored row replaces the edited one. If it was deleted or cannot be read, the edit is
    // cancelled and the set falls back on the values it held.
    if (erro.ok() && !armazenada.isEmpty()) {
        m_registros.aceitar(armazenada);
    } else {
        m_registros.cancelar();
        if (!erro.ok())
            MostrarErro({ erro, {}, {}, NumeroErro(erro) });
    }
    MostrarAtual();
}

// Salvar passes false because the operator has already answered No there; a second question would
// repeat it.
void CVelBarCadastro::Cancelar(bool perguntar)
{
    if (perguntar && !strCancelMessage.isEmpty() && Perguntar(strCancelMessage) != vbYes)
        return;
    CancelaEdicao();
}

void CVelBarCadastro::CancelaEdicao()
{
    // The hook receives the edit mode, so it must run before cancelar ends that mode.
    m_janela->OnCancelEdit(m_registros.modo());
    m_editando = false;
    m_registros.cancelar();
    MostrarAtual();
}

// Three checks can stop the delete, in this order: the operator's answer, the level's rights and
// the window's BeforeDelete. The rest runs in one transaction.
void CVelBarCadastro::Excluir()
{
    if (m_somenteConsulta || m_editando || !m_registros.temAtual())
        return;
    bool cancelar = false;
    // A delete cannot be undone: Enter alone must not confirm it.
    if (!strDeleteMessage.isEmpty()
        && Perguntar(strDeleteMessage, modGlobal::vbDefaultButton2) != vbYes)
        cancelar = true;
    // A copy, because the hooks and the audit text need the values until the delete is done.
    const QVariantMap linha = m_registros.atual();
    if (!cancelar && !ExclusaoPermitida())
        cancelar = true;
    if (!cancelar)
        m_janela->BeforeDelete(linha, cancelar);
    if (cancelar) {
        AtualizaBotoes();
        return;
    }

    const QVariant chave = ConjuntoRegistros::valor(linha, m_descricao.chave);
    ErroCadastro falha;
    {
        Transacao t(m_conexao);
        falha.erro = t.erro();
        ContextoExclusao contexto { m_conexao, linha };
        // Runs before the reference search, so dependent rows the window deletes here no longer
        // count as references.
        if (falha.erro.ok())
            falha.erro = m_janela->ExcluirAntes(contexto);
        if (falha.erro.ok()) {
            // Looks for rows that still use the key, after converting it to the column's type. One
            // found becomes a foreign key error with the table's name, and the delete is not
            // attempted.
            const auto ref = ProcurarReferencia(m_conexao, m_descricao.tabela, m_descricao.chave,
                GravadorRegistro(m_conexao, m_descricao).paraColuna(m_descricao.chave, chave));
            falha.erro = ref.erro;
            if (falha.erro.ok() && !ref.tabela.isEmpty()) {
                falha.tabelaReferente = ref.tabela;
                falha.tabelasReferentes = ref.tabelas;
                falha.erro = ErroBanco::outro(
                    QStringLiteral("rows of %1 still refer to this record").arg(ref.tabela),
                    TipoErro::ChaveEstrangeira);
            }
        }
        if (falha.erro.ok())
            falha.erro = GravadorRegistro(m_conexao, m_descricao).excluir(chave).erro;
        // Still inside the transaction, so a failure here keeps the delete from being confirmed.
        if (falha.erro.ok())
            falha.erro = m_janela->ExcluirDepois(contexto);
        const auto &a = m_descricao.auditoria;
        if (falha.erro.ok() && a.textoExclusao)
            falha.erro = Auditar({ a.textoExclusao(linha) });
        if (falha.erro.ok())
            falha.erro = t.confirmar();
    }
    if (!falha.erro.ok()) {
        falha.numero = NumeroErro(falha.erro);
        bool tratado = false;
        m_janela->OnDeleteError(falha, tratado);
        if (!tratado)
            MostrarErro(falha);
        return;
    }

    // Taken before the removal, to choose the neighbour: deleting position 3 shows position 2, and
    // deleting position 0 shows the row that moved up into 0.
    const int posicao = m_registros.posicao();
    m_registros.removerAtual();
    if (m_registros.vazio()) {
        LimpaRegistro();
    } else {
        m_registros.irPara(posicao > 0 ? posicao - 1 : 0);
        LeRegistro();
    }
    m_janela->AfterDelete();
    AtualizaBotoes();
}

void CVelBarCadastro::Navegar(Ferramenta f)
{
    if (m_editando)
        return;
    nOcorrenciaProcura = 0;
    // After a move, the next search starts from the first row again instead of continuing from the
    // last match.
    m_procurarProximo = false;
    switch (f) {
    case Ferramenta::Primeiro:
        m_registros.primeiro();
        break;
    case Ferramenta::Anterior:
        m_registros.anterior();
        break;
    case Ferramenta::Proximo:
        m_registros.proximo();
        break;
    // Stands for Ultimo, the one move left of the four that Clicar passes on.
    default:
        m_registros.ultimo();
        break;
    }
    MostrarAtual();
}

void CVelBarCadastro::TrocarModoProcura()
{
    if (m_editando)
        return;
    m_modoFiltro = !m_modoFiltro;
    // Leaving filter mode brings all rows back, which can change the position of the current row;
    // hence the toolbar refresh below.
    if (!m_modoFiltro)
        m_registros.removerFiltro();
    emit procuraMudou();
    AtualizaBotoes();
    if (m_registros.temAtual())
        LeRegistro();
}

// Builds the row test for a search field from the column's type in the schema. The returned
// functions capture their values by copy, so they can outlive this call.
ConjuntoRegistros::Criterio CVelBarCadastro::Criterio(
    const QString &campo, const QString &texto) const
{
    const auto *tabela = EsquemaAtual::esquema(m_conexao.motor()).tabela(m_descricao.tabela);
    const auto *coluna = tabela ? tabela->coluna(campo) : nullptr;
    if (!coluna)
        return [](const QVariantMap &) {
            return false;
        };
    const auto tipo = coluna->definicao.tipo;
    // Numbers must be equal, not merely contain the digits: "12" finds 12 but not 120. A text
    // without a number searches for 0, and null never matches.
    if (platform::database::numerico(tipo)) {
        const double numero = NumeroInicial(texto);
        return [campo, numero](const QVariantMap &linha) {
            const QVariant v = ConjuntoRegistros::valor(linha, campo);
            return !v.isNull() && v.isValid() && v.toDouble() == numero;
        };
    }
    // Text matches anywhere and in either case: "ana" finds "Mariana".
    if (tipo == platform::database::Tipo::Texto || tipo == platform::database::Tipo::Memo) {
        return [campo, texto](const QVariantMap &linha) {
            const QVariant v = ConjuntoRegistros::valor(linha, campo);
            return !v.isNull() && v.toString().contains(texto, Qt::CaseInsensitive);
        };
    }
    // Other kinds are not searchable: nothing matches.
    return [](const QVariantMap &) {
        return false;
    };
}

void CVelBarCadastro::Procura()
{
    if (m_procuraSelecionada < 0 || m_procuraSelecionada >= m_procuras.size())
        return;
    const auto entrada = m_procuras.at(m_procuraSelecionada);
    const QString texto = m_textoProcura;

    // In filter mode the rows are narrowed instead of the position moved. An empty text just
    // removes the filter and shows all rows.
    if (m_modoFiltro) {
        m_registros.removerFiltro();
        if (!texto.isEmpty()) {
            if (!entrada.campo.isEmpty()) {
                m_registros.filtrar(Criterio(entrada.campo, texto));
            } else {
                auto criterio = m_janela->CustomFilterProc(entrada.nome, texto);
                // An empty function from the window means there is nothing to filter by, so all
                // rows stay.
                if (criterio)
                    m_registros.filtrar(std::move(criterio));
                m_procurarProximo = true;
            }
        }
        MostrarAtual();
        return;
    }

    // Removed before the position is read, so that the position and the search count over the full
    // set.
    m_registros.removerFiltro();
    if (texto.isEmpty())
        return;
    const int lembrada = m_registros.posicao();
    bool achou = false;
    if (!entrada.campo.isEmpty()) {
        // A first search starts at 0. If it stops at row 4, repeating it starts at 5. Continuing
        // with no current row counts as not found.
        const int de = m_procurarProximo ? lembrada + 1 : 0;
        const int p = m_procurarProximo && lembrada < 0
            ? -1
            : m_registros.procurar(Criterio(entrada.campo, texto), de);
        m_procurarProximo = true;
        if (p >= 0) {
            m_registros.irPara(p);
            achou = true;
        }
    } else {
        // The window's own search moves the set itself; its success counts only if a row is
        // current afterwards.
        achou = m_janela->CustomSearchProc(entrada.nome, texto, m_procurarProximo)
            && m_registros.temAtual();
        m_procurarProximo = true;
    }
    if (achou) {
        LeRegistro();
        return;
    }
    // Nothing found: the set returns to the remembered row, which the window still shows, so it is
    // not read again. Without one, the first row is shown.
    if (lembrada != -1) {
        m_registros.irPara(lembrada);
    } else {
        m_registros.primeiro();
        if (m_registros.temAtual())
            LeRegistro();
    }
    AtualizaBotoes();
    // A window's own search has said it found nothing, in its own words.
    if (!entrada.campo.isEmpty())
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7810), vbInformation,
            modInternacional::CarregarTexto(1));
}
