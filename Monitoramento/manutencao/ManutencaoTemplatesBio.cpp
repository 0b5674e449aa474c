/*
 * Keeps the state behind the template maintenance window: the terminals on offer, their links, the
 * board's users beside those of the local base, and the marks, log and progress shown. Iniciar()
 * must run first: it builds the worker, the sorted choices and the links, whose status signals set
 * the Conectado flag that a later terminal choice depends on. Choosing a connected terminal builds
 * its two user queries, hands its manager to the worker and starts the count, then fills the local
 * list. Changes are reported through mudou() and listaMudou(). Some steps let events run, so a
 * copy of m_vivo tells them whether the object still exists. FinalizarConexoes() stops the worker
 * before the links.
 */
#include "manutencao/ManutencaoTemplatesBio.h"

#include "TabelasTemplatesZarvo.h"
#include "comum/modGlobal.h"
#include "manutencao/ContextoManutencaoBio.h"
#include "manutencao/ManutencaoTemplatesBioTextos.h"
#include "terminal/CZarvo.h"
#include "transport/CGerenteConexao.h"
#include "transport/CZarvoGerenciador.h"
#include "transport/CZarvos.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"

#include <ZarvoBibliotecas.h>

#include <algorithm>

using namespace TextosTemplatesBio;
using platform::database::Registros;

namespace {

// The terminal's template of the 404-byte form (Nitgen data type 7): the
// only one a 10-digit terminal takes.
constexpr int kTamanhoTemplate404 = 404;
// Counted in characters; AdicionarLog() cuts at a line break at or before this position.
constexpr int kLimiteLog = 32000;
constexpr int kCandidatos = 255; // terminal numbers 0 to 254

// An empty text counts as no number, so formatar() does not turn it into a row of zeros.
bool soDigitos(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// A card with at least n digits, as the list and the terminals show it; a
// text that is no number stays as it is.
QString formatar(const QString &cartao, int digitos)
{
    // Pads only, never cuts: with 8 digits "123" becomes "00000123", while a 12-digit card stays
    // at 12. Callers with a maximum length must test it themselves.
    return soDigitos(cartao) ? cartao.rightJustified(digitos, QLatin1Char('0')) : cartao;
}

// All three conditions must hold: a board model other than "2", biometrics in use and a technology
// in the list below. Technologies 2 and 4, for example, are not offered.
bool oferecido(const CZarvo &z)
{
    static constexpr qint32 tecnologias[] = { 1, 3, 5, 6, 7, 8 };
    return z.Biometria().ModeloBio != QLatin1String("2") && z.Configuracao().UsaBiometria
        && std::find(std::begin(tecnologias), std::end(tecnologias),
               z.Configuracao().EquipamentoBiometria)
        != std::end(tecnologias);
}

// The maintenance link of the program's communication mode: the serial
// line, the TCP library or the event library; the modem is never used here.
qint32 meioComunicacao(qint32 modo)
{
    // The 0 of the default case also matters later: adicionarLocal() asks for the configuration
    // byte only when the link is not 0.
    switch (modo) {
    case ContextoTransporte::ComunicacaoTCP:
        return 2;
    case ContextoTransporte::ComunicacaoTCPLib:
        return 3;
    default:
        return 0;
    }
}

} // namespace

ManutencaoTemplatesBio::ManutencaoTemplatesBio(ContextoManutencaoBio contexto, QObject *parent)
    : QObject(parent)
    , m_contexto(contexto)
{ }

// The flag falls before the links are closed, so that a method of this object still waiting
// further up the stack sees it in its own copy and leaves without touching a member.
ManutencaoTemplatesBio::~ManutencaoTemplatesBio()
{
    *m_vivo = false;
    FinalizarConexoes();
}

// --- start-up -----------------------------------------------------------------

bool ManutencaoTemplatesBio::Iniciar()
{
    // A copy of the pointer, not of the flag: it outlives the object, so it can still be read
    // after a call during which the window was closed.
    const auto vivo = m_vivo;
    m_worker = std::make_unique<CZarvoBioManutencao>(m_contexto.transporte, this);
    m_worker->setPolitica(&m_contexto.seguranca.Politica());
    ligarWorker();
    ExibirProgresso(false);
    habilitar(false, true, true, true);

    m_zarvos = std::make_shared<CZarvos>(m_contexto.transporte);
    m_opcoes.clear();
    // Indexed by terminal number, hence the limit test before a number is used below.
    m_candidatos.assign(kCandidatos, false);
    bool falhou = false;
    for (CZarvo *z : m_liberados) {
        if (!z || !oferecido(*z))
            continue;
        // One such terminal refuses the whole start, not just itself: falhou empties the choices
        // after the loop. Number 254 is the last that fits.
        if (z->Configuracao().Numero >= kCandidatos) {
            falhou = true; // no candidate flag for it
            break;
        }
        try {
            m_zarvos->Add(z->Configuracao().Numero)->MeioComunicacao
                = meioComunicacao(m_contexto.transporte.Comunicacao());
        } catch (const ErroZarvo &e) {
            m_contexto.seguranca.GravarFalha(QStringLiteral("Template maintenance: terminal %1: %2")
                                                 .arg(z->Configuracao().Numero)
                                                 .arg(QString::fromStdString(e.what())));
            falhou = true;
            break;
        }
        const OpcaoZarvo opcao { z->Configuracao().Nome, z->Configuracao().Numero };
        // The insertion point after equal names keeps the choices sorted without regard to case,
        // with equal names in order of arrival. The combo index is a position in this vector, so
        // it must not be reordered once shown.
        const auto onde = std::upper_bound(
            m_opcoes.begin(), m_opcoes.end(), opcao, [](const OpcaoZarvo &a, const OpcaoZarvo &b) {
                return QString::compare(a.nome, b.nome, Qt::CaseInsensitive) < 0;
            });
        m_opcoes.insert(onde, opcao);
        m_candidatos[z->Configuracao().Numero] = true;
    }
    // Nothing half built is kept: without m_zarvos, gerenciador() returns null for any number.
    // False tells the caller that there is no terminal to maintain.
    if (falhou || m_opcoes.empty()) {
        m_opcoes.clear();
        m_zarvos.reset();
        mudou();
        mensagem(kSemZarvoBio, modGlobal::vbInformation, texto(kTitulo));
        return false;
    }
    mudou();
    cboBioLocal_Click(ZarvoAtual);

    m_conexao = std::make_unique<CGerenteConexao>(m_contexto.transporte);
    // Connected before Iniciar() of the links, since status changes arrive while they come up and
    // would otherwise leave Conectado unset.
    connect(m_conexao.get(), &CGerenteConexao::StatusChanged, this,
        [this](qint32 numero, qint32 status, const QString &) { aoStatusConexao(numero, status); });
    m_conexao->setZarvosSelecionados(m_candidatos);
    m_conexao->setZarvosCadastrados(m_zarvos);
    try {
        // The links come up one after another; the operator may choose a
        // terminal (or close the window) meanwhile.
        (void)m_conexao->Iniciar();
    } catch (const std::exception &e) {
        // The object may be gone by now, so not even the failure can be recorded through its
        // members.
        if (!*vivo)
            return true;
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: the links could not be "
                           "opened: %1")
                .arg(QString::fromStdString(e.what())));
        AdicionarLog(texto(kErroComunicacao));
    }
    // Also reached when the links failed to open: the failure is logged and the window stays
    // usable, while choosing a terminal that is not connected is refused in
    // cboZarvoSelecionado_Click().
    return true;
}

void ManutencaoTemplatesBio::aoStatusConexao(qint32 numero, qint32 status)
{
    // A status for a number without a manager changes no flag, but its log line is still written.
    const auto marcar = [this, numero](bool conectado) {
        if (auto g = gerenciador(numero))
            g->Conectado = conectado;
    };
    switch (status) {
    case CGerenteConexao::StatusConectado:
        marcar(true);
        AdicionarLog(QStringLiteral("Zarvo %1 %2").arg(numero).arg(texto(kConectado)));
        break;
    case CGerenteConexao::StatusFalha:
    case CGerenteConexao::StatusSemResposta:
        marcar(false);
        AdicionarLog(QStringLiteral("Zarvo %1 %2").arg(numero).arg(texto(kErroComunicacao)));
        break;
    // Waiting is only logged; the flag keeps its last value until a connection or a failure is
    // reported.
    case CGerenteConexao::StatusAguardandoZarvo:
        AdicionarLog(QStringLiteral("%1 %2").arg(texto(kConectando)).arg(numero));
        break;
    default:
        break;
    }
}

// Null when the set does not exist or lacks the number. Callers must test the result before using
// it.
std::shared_ptr<CZarvoGerenciador> ManutencaoTemplatesBio::gerenciador(qint32 numero) const
{
    if (!m_zarvos || !m_zarvos->Exists(numero))
        return nullptr;
    return m_zarvos->Item(numero);
}

void ManutencaoTemplatesBio::FinalizarConexoes()
{
    if (m_finalizado)
        return;
    // Set before any of the waits below, so a second call, such as the destructor's after an
    // explicit one, returns at once even if it comes in the middle of the first.
    m_finalizado = true;
    // The worker goes first because it works over a link that is closed next. It is told to cancel
    // before it is destroyed.
    if (m_worker) {
        m_worker->setCancelar(true);
        m_worker.reset();
    }
    if (m_conexao) {
        m_conexao->setCancelar(true);
        m_contexto.transporte.Relogio().aguardar(30);
        // Tested again because the wait may have let other code run.
        if (m_conexao) {
            // The port goes back to the polling engine.
            m_conexao->FecharConexoes();
            m_contexto.transporte.Relogio().aguardar(300);
        }
        m_conexao.reset();
    }
    m_gerenciador.reset();
    m_liberados.clear();
}

QStringList ManutencaoTemplatesBio::OpcoesLocal() const
{
    return { texto(kZarvoAtual), texto(kTodosUsuarios) };
}

// --- the terminal choice and the local base ----------------------------------

void ManutencaoTemplatesBio::cboZarvoSelecionado_Click(int indice)
{
    // Set while voltarCombo() restores the old choice; a click raised by that restoration must not
    // count as a new choice.
    if (m_reentrada)
        return;
    // Stored before the tests; a refusal puts m_indiceAnterior back through voltarCombo().
    m_indiceZarvo = indice;
    if (ocupadoComAviso(true)) {
        voltarCombo();
        return;
    }
    if (indice < 0 || indice >= int(m_opcoes.size()))
        return;
    const std::shared_ptr<CZarvoGerenciador> g = gerenciador(m_opcoes[size_t(indice)].numero);
    // The lists and both counts are emptied, and of the controls only the terminal combo stays
    // enabled, so another terminal can be chosen.
    if (!g || !g->Conectado) {
        mensagem(kNaoConectado, modGlobal::vbInformation, texto(kTitulo));
        habilitar(false, false, false, true);
        setNumUsuariosZarvo(0);
        m_bio.clear();
        setNumUsuariosLocal(0);
        m_local.clear();
        emit listaMudou(ListaBio);
        emit listaMudou(ListaLocal);
        voltarCombo();
        return;
    }
    if (!escolherZarvo(indice))
        voltarCombo();
}

void ManutencaoTemplatesBio::voltarCombo()
{
    m_reentrada = true;
    m_indiceZarvo = m_indiceAnterior;
    mudou();
    m_reentrada = false;
}

// The index must be valid and its manager must exist, as cboZarvoSelecionado_Click() has checked;
// neither is tested again here. False means that the technology could not be read and the worker
// was not started.
bool ManutencaoTemplatesBio::escolherZarvo(int indice)
{
    const std::shared_ptr<CZarvoGerenciador> g = gerenciador(m_opcoes[size_t(indice)].numero);
    m_gerenciador = g;
    m_numeroSelecionado = g->Numero;
    Registros r = m_contexto.seguranca.Conexao().consultar(
        QStringLiteral("SELECT EquipamentoBiometria FROM Zarvos WHERE Numero = ?"),
        { m_numeroSelecionado });
    if (!r.ok()) {
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: the technology of terminal "
                           "%1 could not be read: %2")
                .arg(m_numeroSelecionado)
                .arg(r.erro().mensagem));
        AdicionarLog(r.erro().mensagem);
        return false;
    }
    r.primeiro();
    // The technology is read afresh from the base, and a terminal without a row gets 0. It decides
    // the tables below and, later, the card length in adicionarLocal().
    g->Tipo = r.eof() ? 0 : quint8(r.inteiro(QStringLiteral("EquipamentoBiometria")));
    const qint32 tipo = g->Tipo;
    const QString u = modTemplatesZarvo::NomeTabelaUsuariosBio(tipo);
    const QString e = modTemplatesZarvo::NomeTabelaUsuariosEspecificosBio(tipo);
    m_tabelaUsuarios = u;
    m_tabelaEspecificos = e;
    // Table names come from the technology, never from outside.
    const QString colunas = QStringLiteral("SELECT %1.Cartao, %1.Master, %1.Senha, %1.Template1, "
                                           "%1.Template2, %1.DataHoraCadastro, %2.CodigoUsuario ")
                                .arg(u, e);
    // Ordered by card because PreencherLocal() recognises a repeated card only by comparing it
    // with the row before.
    m_usuariosZarvo = Consulta { colunas
            + QStringLiteral("FROM %2 INNER JOIN %1 ON %2.CodigoUsuario = %1.Codigo "
                             "WHERE %2.NumeroZarvo = ? ORDER BY %1.Cartao")
                  .arg(u, e),
        { m_numeroSelecionado } };
    // Every terminal of the same technology; type 5 any terminal at all.
    Consulta familia { colunas
            + QStringLiteral("FROM %1, %2, Zarvos WHERE %1.Codigo = %2.CodigoUsuario "
                             "AND %2.NumeroZarvo = Zarvos.Numero")
                  .arg(u, e),
        {} };
    // The condition and its value must be added together, to match the placeholder: type 3 adds
    // one of each, type 5 adds neither. This has to come before the ORDER BY is appended.
    if (tipo != 5) {
        familia.sql += QStringLiteral(" AND Zarvos.EquipamentoBiometria = ?");
        familia.valores << tipo;
    }
    familia.sql += QStringLiteral(" ORDER BY %1.Cartao").arg(u);
    m_usuariosFamilia = familia;

    m_worker->setZarvo(g);
    // Connected by the window's own manager: idle counts as connected.
    m_worker->setEstadoOperacao(CZarvoBioManutencao::estOcioso);
    (void)iniciarWorker([this] { m_worker->StartReceberNumUsuarios(); });
    // Advanced only after the terminal was accepted, so voltarCombo() returns to the last choice
    // that went through.
    m_indiceAnterior = indice;
    m_indiceZarvo = indice;
    m_bio.clear();
    emit listaMudou(ListaBio);
    PreencherLocal();
    return true;
}

void ManutencaoTemplatesBio::cboBioLocal_Click(int indice)
{
    m_indiceLocal = indice;
    mudou();
    PreencherLocal();
}

// Any other index gives no query, and PreencherLocal() then leaves the list empty.
std::optional<ManutencaoTemplatesBio::Consulta> ManutencaoTemplatesBio::RecordsetAtual() const
{
    if (m_indiceLocal == ZarvoAtual)
        return m_usuariosZarvo;
    if (m_indiceLocal == TodosUsuarios)
        return m_usuariosFamilia;
    return std::nullopt;
}

void ManutencaoTemplatesBio::PreencherLocal()
{
    // The loop lets events run at each row, and the window may be closed in one of them.
    const auto vivo = m_vivo;
    emit ocupado(true);
    m_local.clear();
    emit listaMudou(ListaLocal);
    setNumUsuariosLocal(0);
    m_dados.clear();
    const std::optional<Consulta> consulta = RecordsetAtual();
    Registros r = consulta
        ? m_contexto.seguranca.Conexao().consultar(consulta->sql, consulta->valores)
        : Registros();
    // A failed read leaves the list empty but still reaches the closing signals, so that
    // ocupado(true) is matched by ocupado(false).
    if (consulta && !r.ok()) {
        m_contexto.seguranca.GravarFalha(
            QStringLiteral("Template maintenance: the local users could not "
                           "be read: %1")
                .arg(r.erro().mensagem));
        AdicionarLog(r.erro().mensagem);
    }
    if (consulta && r.ok()) {
        if (!r.vazio())
            habilitar(false, false, false, false);
        // The card text of the previous row, carried from row to row by adicionarLocal().
        QString anterior;
        qint32 contador = 0;
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const QString cartao = r.texto(QStringLiteral("Cartao")).trimmed();
            // Must precede adicionarLocal(), which takes the name from this member.
            m_nomeUsuario = ConsultaNomeUsuario(cartao);
            adicionarLocal(r, anterior);
            if (!*vivo)
                return;
            // Kept for any row with a card, even one that adicionarLocal() left out of the list.
            CZarvoBioDadosUsuario d;
            d.Cartao = FormataNumeroGrid(cartao);
            d.Master = r.texto(QStringLiteral("Master"));
            d.SenhaUsuario = r.texto(QStringLiteral("Senha"));
            // Latin-1 gives one character of the same value per byte, so the binary template fits
            // in a QString and toLatin1() gives the bytes back.
            d.Template1 = QString::fromLatin1(r.bytes(QStringLiteral("Template1")));
            d.Template2 = QString::fromLatin1(r.bytes(QStringLiteral("Template2")));
            d.DataHoraCadastramento = r.texto(QStringLiteral("DataHoraCadastro"));
            d.NumeroUsuario = r.texto(QStringLiteral("CodigoUsuario"));
            // The first record of a card stays.
            if (!cartao.isEmpty())
                m_dados.emplace(modGlobal::RemoverZerosEsquerda(d.Cartao), d);
            // During the loop the label shows the rows read before this one; afterwards it is set
            // to the number of items listed, which is lower when rows repeat a card or do not suit
            // the terminal.
            setNumUsuariosLocal(contador);
            ++contador;
            m_contexto.transporte.Relogio().processarEventos();
            if (!*vivo)
                return;
        }
        setNumUsuariosLocal(qint32(m_local.size()));
        habilitar(true, true, true, true);
    }
    emit listaMudou(ListaLocal);
    emit ocupado(false);
}

void ManutencaoTemplatesBio::adicionarLocal(const Registros &r, QString &anterior)
{
    CZarvoGerenciador *g = m_gerenciador.get();
    // Version 0 stands for not yet known. The version and Byte49 must be there before the digit
    // test below, which depends on both.
    if (g && g->VersaoSuperior == 0) {
        // Asked again at every row while the terminal does not answer.
        (void)g->ReceberVersaoFW();
        if (g->MeioComunicacao != 0)
            g->receberConfiguracaoByte49();
    }
    const QString cartao = r.texto(QStringLiteral("Cartao")).trimmed();
    if (cartao.isEmpty() || !g)
        return; // a user bound to no card has nothing to list
    QString t;
    bool listar = true;
    if (CZarvoGerenciador::verificarHabilita16Digitos(
            g->Numero, g->VersaoSuperior, g->Byte49, g->Tipo)) {
        // The terminal decides the form: 16 digits where enabled, 8 for type 3, otherwise 10. For
        // the last two a longer card is skipped, because padding would not shorten it.
        t = formatar(cartao, 16);
    } else if (g->Tipo == 3) {
        if (cartao.size() > 8)
            return;
        t = formatar(cartao, 8);
    } else {
        if (cartao.size() > 10)
            return;
        t = formatar(cartao, 10);
        listar = r.bytes(QStringLiteral("Template1")).size() == kTamanhoTemplate404;
    }
    // A user bound to several terminals comes once per terminal in the wider query. With type 3,
    // rows 123, 123 and 456 give 00000123 once and then 00000456.
    if (listar && t != anterior)
        inserirOrdenado(
            m_local, m_nomeUsuario.isEmpty() ? t : t + QStringLiteral(" - ") + m_nomeUsuario);
    anterior = t;
}

// Looks among the employees first and then among the visitors; the first row found wins. An empty
// result means no number, no holder or a failed query, and callers then show the number alone.
QString ManutencaoTemplatesBio::ConsultaNomeUsuario(const QString &cartao)
{
    const QString numero = cartao.trimmed();
    if (!soDigitos(numero))
        return {};
    // The card is looked up in the same form that keys m_dados, whatever padding the list gave it.
    const QString codigo = modGlobal::RemoverZerosEsquerda(numero);
    for (const char *sql :
        { "SELECT f.Nome FROM Funcionarios f INNER JOIN Cartoes c ON f.COD_PESSOA = c.COD_PESSOA "
          "WHERE c.CodigoDeBarras = ?",
            "SELECT v.Nome FROM Visitantes v INNER JOIN Cartoes c ON v.COD_PESSOA = c.COD_PESSOA "
            "WHERE c.CodigoDeBarras = ?" }) {
        Registros r
            = m_contexto.seguranca.Conexao().consultar(QString::fromLatin1(sql), { codigo });
        // A failure ends the search; the visitors are not tried after a failed employee query.
        if (!r.ok()) {
            m_contexto.seguranca.GravarFalha(
                QStringLiteral("Template maintenance: the name of card %1 could not be read: %2")
                    .arg(codigo, r.erro().mensagem));
            return {};
        }
        r.primeiro();
        if (!r.eof())
            return r.texto(QStringLiteral("Nome"));
    }
    return {};
}

// Undoes textoItem(): "00000123 - NAME" gives back "00000123". A text without a space passes
// whole.
QString ManutencaoTemplatesBio::FormataNumeroGrid(const QString &texto)
{
    const qsizetype branco = texto.indexOf(QLatin1Char(' '));
    return branco < 0 ? texto : texto.left(branco);
}

// Gives the position from 0, or -1 when no item has the text; case is ignored.
int ManutencaoTemplatesBio::ListBoxFindStringExact(
    const std::vector<Item> &itens, const QString &texto)
{
    for (size_t i = 0; i < itens.size(); ++i)
        if (QString::compare(itens[i].texto, texto, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Card 123 goes out as 0000000000000123 for types 5 to 8, as 00000123 for type 3 and as 0000000123
// for the others. A longer card is not cut.
QString ManutencaoTemplatesBio::CartaoParaEnvio(const QString &cartao, qint32 tipo)
{
    if (tipo >= 5 && tipo <= 8)
        return formatar(cartao, 16);
    return formatar(cartao, tipo == 3 ? 8 : 10);
}

void ManutencaoTemplatesBio::inserirOrdenado(std::vector<Item> &itens, const QString &texto)
{
    // The binary search needs the list already sorted by this same comparison, so items should
    // enter only through here.
    const auto onde
        = std::upper_bound(itens.begin(), itens.end(), texto, [](const QString &t, const Item &i) {
              return QString::compare(t, i.texto, Qt::CaseInsensitive) < 0;
          });
    itens.insert(onde, Item { texto, false });
}

// Must build the same text as adicionarLocal(), because SelecionarDiferentes() compares whole
// items, name included. It also overwrites m_nomeUsuario.
QString ManutencaoTemplatesBio::textoItem(const QString &numero)
{
    m_nomeUsuario = ConsultaNomeUsuario(numero);
    return m_nomeUsuario.isEmpty() ? numero : numero + QStringLiteral(" - ") + m_nomeUsuario;
}

// --- the terminal's count and list --------------------------------------------

void ManutencaoTemplatesBio::aoNumeroUsuarios()
{
    setNumUsuariosZarvo(m_worker->NumUsuarios());
}

void ManutencaoTemplatesBio::cmdAtualiza_Click()
{
    if (ocupadoComAviso(true))
        return;
    if (m_numUsuariosZarvo > 0) {
        setTextoStatus(texto(kAtualizandoLista));
        // The maximum goes in before the value, which is checked against it. A count of 0 shows no
        // bar, as setMaximoProgresso() would ignore it.
        setMaximoProgresso(m_numUsuariosZarvo);
        setValorProgresso(0);
        ExibirProgresso(true);
    }
    m_bio.clear();
    emit listaMudou(ListaBio);
    AdicionarLog(texto(kAtualizandoLista));
    (void)iniciarWorker([this] { m_worker->StartReceberListaUsuarios(); });
}

void ManutencaoTemplatesBio::aoListaUsuarios()
{
    const qint32 n = m_worker->NumUsuarios();
    // The worker numbers its items from 1 and raises an error outside the range, so the loop runs
    // from 1 to n inclusive.
    for (qint32 i = 1; i <= n; ++i)
        inserirOrdenado(m_bio, textoItem(m_worker->NumDoUsuario(i)));
    emit listaMudou(ListaBio);
    setNumUsuariosZarvo(n);
    ExibirProgresso(false);
    AdicionarLog(texto(kListaAtualizada));
}

// --- the selection ---------------------------------------------------------------

bool ManutencaoTemplatesBio::MarcarItem(Lista lista, int indice, bool marcado)
{
    std::vector<Item> &itens = lista == ListaLocal ? m_local : m_bio;
    if (indice < 0 || indice >= int(itens.size()))
        return false;
    if (ocupadoComAviso(true)) {
        // The view may already show the new tick; this makes it draw the unchanged state again.
        emit listaMudou(lista);
        return false;
    }
    itens[size_t(indice)].marcado = marcado;
    return true;
}

void ManutencaoTemplatesBio::SelecionarTodos(Lista lista)
{
    marcarTodos(lista, [](bool) { return true; });
}

void ManutencaoTemplatesBio::RemoverSelecao(Lista lista)
{
    marcarTodos(lista, [](bool) { return false; });
}

void ManutencaoTemplatesBio::InverterSelecao(Lista lista)
{
    marcarTodos(lista, [](bool marcado) { return !marcado; });
}

// The function receives the present mark and returns the new one, so setting, clearing and
// inverting share the busy test and the single signal.
void ManutencaoTemplatesBio::marcarTodos(Lista lista, bool (*marca)(bool))
{
    if (ocupadoComAviso(true))
        return;
    for (Item &i : lista == ListaLocal ? m_local : m_bio)
        i.marcado = marca(i.marcado);
    emit listaMudou(lista);
}

void ManutencaoTemplatesBio::SelecionarDiferentes(Lista lista)
{
    emit ocupado(true);
    const std::vector<Item> &outra = lista == ListaLocal ? m_bio : m_local;
    // Replaces earlier marks: an item is marked exactly when its text is absent from the other
    // list. With A and B here and B and C there, only A is marked.
    for (Item &i : lista == ListaLocal ? m_local : m_bio)
        i.marcado = ListBoxFindStringExact(outra, i.texto) < 0;
    emit listaMudou(lista);
    emit ocupado(false);
}

bool ManutencaoTemplatesBio::PodeFechar()
{
    return !ocupadoComAviso(true);
}

// --- small state ------------------------------------------------------------------

bool ManutencaoTemplatesBio::ocupadoComAviso(bool avisar)
{
    // Before Iniciar() and after FinalizarConexoes() there is no worker, which counts as not busy.
    const bool ocupado = m_worker && m_worker->IsBusy();
    if (ocupado && avisar)
        mensagem(kOperacaoEmAndamento, modGlobal::vbCritical);
    return ocupado;
}

void ManutencaoTemplatesBio::setBotoesHabilitados(bool habilitados)
{
    m_botoes = habilitados;
    mudou();
}

// Called by the worker, whose step waits until this returns. Without a display function the lines
// are dropped.
void ManutencaoTemplatesBio::ExibirUsuariosFalharam(const QStringList &linhas)
{
    if (m_listaErro.exibir)
        m_listaErro.exibir(linhas);
}

void ManutencaoTemplatesBio::AdicionarLog(const QString &t)
{
    const QString linha
        = m_contexto.transporte.Relogio().agora().toString(QStringLiteral("hh:mm:ss"))
        + QStringLiteral(" - ") + t;
    // Newest line first, so cutting the end loses the oldest. If the last break up to position
    // 32000 is at 31960, the first 31960 characters stay and no line is split.
    m_log = m_log.isEmpty() ? linha : linha + QLatin1Char('\n') + m_log;
    // The text box holds so much: the oldest lines go.
    if (m_log.size() > kLimiteLog)
        m_log = m_log.left(m_log.lastIndexOf(QLatin1Char('\n'), kLimiteLog));
    mudou();
}

void ManutencaoTemplatesBio::logEMensagem(qint32 id, qint32 icone)
{
    AdicionarLog(texto(id));
    mensagem(id, icone);
}

// With value 5 and maximum 120 the status text is followed by "5/120...".
QString ManutencaoTemplatesBio::LinhaStatus() const
{
    return QStringLiteral("%1 %2/%3...").arg(m_textoStatus).arg(m_valor).arg(m_maximo);
}

void ManutencaoTemplatesBio::setTextoStatus(const QString &t)
{
    m_textoStatus = t;
    mudou();
}

void ManutencaoTemplatesBio::setValorProgresso(qint32 valor)
{
    // A value outside the bar's range is not taken, as the bar does.
    if (valor >= 0 && valor <= m_maximo)
        m_valor = valor;
    mudou();
}

void ManutencaoTemplatesBio::setMaximoProgresso(qint32 maximo)
{
    // Zero or less is ignored, and the value is pulled down to stay in range: value 80 with a new
    // maximum of 50 becomes 50.
    if (maximo > 0) {
        m_maximo = maximo;
        m_valor = std::min(m_valor, maximo);
    }
    mudou();
}

void ManutencaoTemplatesBio::ExibirProgresso(bool visivel)
{
    m_progressoVisivel = visivel;
    mudou();
}

void ManutencaoTemplatesBio::setNumUsuariosZarvo(qint32 n)
{
    // Besides the label, this count is the bar's maximum when the list is next refreshed.
    m_numUsuariosZarvo = n;
    m_rotuloZarvo
        = QStringLiteral("%1 %2 %3").arg(n).arg(texto(kUsuarios), texto(kAproximadamente));
    mudou();
}

void ManutencaoTemplatesBio::setNumUsuariosLocal(qint32 n)
{
    m_numUsuariosLocal = n;
    m_rotuloLocal = QStringLiteral("%1 %2").arg(n).arg(texto(kUsuarios));
    mudou();
}

// Sets the four flags together, so mudou() is called once and no mixed state is shown.
void ManutencaoTemplatesBio::habilitar(bool botoes, bool ok, bool bioLocal, bool comboZarvo)
{
    m_botoes = botoes;
    m_ok = ok;
    m_bioLocal = bioLocal;
    m_comboZarvo = comboZarvo;
    mudou();
}
